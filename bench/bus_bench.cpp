// The cost of a post on the message bus against calling the same handlers directly, for
// 1, 10 and 100 observers (a battle has a few dozen on its busiest names). After the runs
// it prints, for each observer count, how many times slower a post is than the plain loop.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/bus/notification_center.hpp"
#include "platform/base/log.hpp"
#include "platform/engine/world.hpp"

namespace wd {
namespace {

class BusListener : public Component {
 public:
  WD_CLASS(BusListener)
  int hits = 0;
  static void reflect(Reflect<BusListener>& r) { r.op("zombieMuerto", &BusListener::zombieMuerto); }
  // Out of line so that the direct loop pays a real call, as the bus does.
  [[gnu::noinline]] void zombieMuerto() { benchmark::DoNotOptimize(++hits); }
};

// One observer per scene object, as in the game.
struct Scene {
  World world{7};
  std::vector<BusListener*> listeners;
  explicit Scene(int observers) {
    NotificationCenter::defaultCenter.reset();
    for (int i = 0; i < observers; ++i) {
      auto& l = world.createObject(std::string("z").append(std::to_string(i))).addComponent<BusListener>();
      NotificationCenter::DefaultCenter(world)->AddObserver(&l, "zombieMuerto");
      listeners.push_back(&l);
    }
    world.step(1.f / 60.f);
  }
  [[nodiscard]] long total() const {
    long sum = 0;
    for (const auto* l : listeners) sum += l->hits;
    return sum;
  }
};

void BM_Post(benchmark::State& state) {
  const int observers = static_cast<int>(state.range(0));
  Scene scene(observers);
  static const Name zombieMuerto("zombieMuerto");  // as a post site keeps its name
  for (auto _ : state)
    NotificationCenter::DefaultCenter(scene.world)->PostNotification(scene.listeners.front(), zombieMuerto);
  if (scene.total() != static_cast<long>(state.iterations()) * observers)
    state.SkipWithError("a post missed an observer");
  state.SetItemsProcessed(state.iterations() * observers);
}
BENCHMARK(BM_Post)->Arg(1)->Arg(10)->Arg(100);

void BM_DirectCalls(benchmark::State& state) {
  const int observers = static_cast<int>(state.range(0));
  Scene scene(observers);
  for (auto _ : state) {
    for (BusListener* l : scene.listeners) l->zombieMuerto();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * observers);
}
BENCHMARK(BM_DirectCalls)->Arg(1)->Arg(10)->Arg(100);

// Passes every run on to the console and keeps the time per iteration by name.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
        nanos_[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void printRatios() const {
    for (const char* n : {"1", "10", "100"}) {
      const auto post = nanos_.find(std::string("BM_Post/") + n);
      const auto direct = nanos_.find(std::string("BM_DirectCalls/") + n);
      if (post == nanos_.end() || direct == nanos_.end() || direct->second <= 0) continue;
      std::printf("post / direct calls, %3s observer(s): %.1fx (%.1f ns vs %.1f ns)\n", n,
                  post->second / direct->second, post->second, direct->second);
    }
  }

 private:
  std::map<std::string, double> nanos_;
};

}  // namespace
}  // namespace wd

int main(int argc, char** argv) {
  wd::log::setThreshold(wd::log::Level::warn);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  wd::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printRatios();
  benchmark::Shutdown();
  return 0;
}
