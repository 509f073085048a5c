// What 500 animators cost per frame: each with four tracks (position and rotation gliding,
// a tint, a sprite swap) on itself and two children, and a looping clip whose two key frames
// call an operation by name.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/anim/animator.hpp"
#include "platform/base/log.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/components.hpp"

namespace wd {
namespace {

// Takes the clip's two events. They are looked up by name, so the names given in `reflect` must
// match the "op" values in `kController`.
class Hittable : public Component {
 public:
  WD_CLASS(Hittable)
  int calls = 0;
  static void reflect(Reflect<Hittable>& r) {
    r.op("onPosition", &Hittable::onPosition);
    r.op("disparoZombie", &Hittable::disparoZombie);
  }
  void onPosition() { ++calls; }
  void disparoZombie() { ++calls; }
};

// At 1/60 s a step the 0.5 s loop takes 30 steps, so each animator makes two event calls per 30
// frames. The paths must match the object names that `build` creates; "" is the animator's own
// object.
constexpr const char* kController = R"({
  "parameters": {"aSalir": true},
  "states": {
    "Aim": {"length": 0.5, "loop": true,
      "tracks": [
        {"path": "", "property": "position", "keys": [[0, [0, 0]], [0.25, [0, 0.3]], [0.5, [0, 0]]]},
        {"path": "Body/Arm", "property": "rotation", "keys": [[0, 0], [0.25, 40], [0.5, 0]]},
        {"path": "Body", "property": "color", "keys": [[0, "#ffffff"], [0.25, "#ff8080"], [0.5, "#ffffff"]]},
        {"path": "Body", "property": "sprite", "keys": [[0, "zombie/basic:walk1"], [0.25, "zombie/basic:walk2"]]}
      ],
      "events": [{"time": 0.1, "op": "onPosition"}, {"time": 0.4, "op": "disparoZombie"}]}
  }})";

void build(World& world, int n) {
  anim::ControllerLibrary::global().add("bench_zombie", kController);
  for (int i = 0; i < n; ++i) {
    GameObject& z = world.createObject("zombie" + std::to_string(i));
    GameObject& body = world.createObject("Body", &z);
    // The "Body" colour and sprite tracks need a renderer here to act on.
    body.addComponent<SpriteRenderer>();
    world.createObject("Arm", &body);
    z.addComponent<Hittable>();
    z.addComponent<Animator>().controller = "bench_zombie";
  }
  // One step before the timing starts keeps the first frame's work out of the figures.
  world.step(1.f / 60.f);
}

// One world frame with 500 animators and nothing else in it.
void BM_Frame500Animators(benchmark::State& state) {
  World world(3);
  build(world, 500);
  for (auto _ : state) world.step(1.f / 60.f);
  // A rate divides the count by the time, and the inversion turns that into seconds per animator
  // and frame: 1000 iterations in 1 s are 500000 updates, shown as 2 us.
  state.counters["per_animator"] = benchmark::Counter(static_cast<double>(state.iterations()) * 500,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame500Animators)->Unit(benchmark::kMicrosecond);

// The animators alone: 500 advances of one frame each.
void BM_Advance500Animators(benchmark::State& state) {
  World world(3);
  build(world, 500);
  std::vector<Animator*> animators;
  // Collected before the timed loop, so that the walk over the components and its casts are not
  // measured.
  for (Component* c : world.allComponents())
    if (auto* a = dynamic_cast<Animator*>(c)) animators.push_back(a);
  // Calls the animators directly without stepping the world, so the difference from the
  // whole-frame figure is the world's own share.
  for (auto _ : state)
    for (Animator* a : animators) a->advance(1.f / 60.f);
  state.counters["per_animator"] = benchmark::Counter(static_cast<double>(state.iterations()) * 500,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Advance500Animators)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wd

int main(int argc, char** argv) {
  // Keeps messages below error level from being written during the timed loops.
  wd::log::setThreshold(wd::log::Level::error);
  benchmark::Initialize(&argc, argv);
  // `Initialize` takes out the flags it knows; anything left is unknown and ends the run before a
  // benchmark starts.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
