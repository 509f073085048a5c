// How much of a phone's 16 ms frame the engine itself takes: a frame of a busy battle-sized
// scene, an operation call by name against a direct call, a message send, and routine resumes.
#include <benchmark/benchmark.h>

#include "platform/base/log.hpp"
#include "platform/engine/world.hpp"

namespace wd {
namespace {

class Ticker : public Component {
 public:
  WD_CLASS(Ticker)
  int hits = 0;
  static void reflect(Reflect<Ticker>& r) {
    r.op<void()>("ping", &Ticker::ping);
    r.op("loop", &Ticker::loop);
  }
  void ping() { ++hits; }
  void update() override { ++hits; }
  Routine loop() {
    for (;;) {
      ++hits;
      co_await wait(0.05);
    }
  }
};

// 500 objects, each with a component that updates every frame and a routine that wakes
// every 50 ms, about what the battle has with its pooled zombies, slots and effects.
void BM_FrameStep500Objects(benchmark::State& state) {
  World world(7);
  for (int i = 0; i < 500; ++i) {
    GameObject& o = world.createObject("obj" + std::to_string(i));
    auto& t = o.addComponent<Ticker>();
    if (i % 2 == 0) t.startRoutine(Name("loop"));
  }
  world.step(1.f / 60.f);
  for (auto _ : state) world.step(1.f / 60.f);
  state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_FrameStep500Objects)->Unit(benchmark::kMicrosecond);

void BM_CallByName(benchmark::State& state) {
  World world(7);
  auto& t = world.createObject("a").addComponent<Ticker>();
  const Name ping("ping");
  for (auto _ : state) benchmark::DoNotOptimize(t.call(ping));
}
BENCHMARK(BM_CallByName);

void BM_DirectCall(benchmark::State& state) {
  World world(7);
  auto& t = world.createObject("a").addComponent<Ticker>();
  Ticker* volatile p = &t;
  for (auto _ : state) {
    p->ping();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DirectCall);

// The scene message send reaches every component of the object.
void BM_SendMessageFourComponents(benchmark::State& state) {
  World world(7);
  GameObject& o = world.createObject("a");
  for (int i = 0; i < 4; ++i) o.addComponent<Ticker>();
  const Name ping("ping");
  for (auto _ : state) o.sendMessage(ping);
}
BENCHMARK(BM_SendMessageFourComponents);

// 1000 routines all due in the same frame: the cost of resuming one.
void BM_RoutineResume(benchmark::State& state) {
  World world(7);
  for (int i = 0; i < 1000; ++i) world.createObject("r").addComponent<Ticker>().startRoutine(Name("loop"));
  world.step(1.f / 60.f);
  for (auto _ : state) world.step(0.05f);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RoutineResume)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wd

int main(int argc, char** argv) {
  wd::log::setThreshold(wd::log::Level::warn);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
