// How fast the battle simulates headless: the game as the binary builds it (menu, then the
// battle), played by autoplay at the fixed 1/60 s step through waves 1 to 9. Prints a table of
// game seconds per wall second and step times per wave, then Google Benchmark's line with the
// same figures as counters. Options after `--`: `--seed N`, `--last-wave W` (default 9),
// `--draw` (also builds the frame's draw list each step, as the window does), `--paint` (and
// paints it offscreen at 1920 x 1080 with the software renderer, as a screenshot would),
// `--preload-audio` (makes every synthesised clip before the first frame; without it the clips
// are lengths only, as in the headless game).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "battle/game_ctrl.hpp"
#include "core/bus/notification_center.hpp"
#include "battle/wave_table.hpp"
#include "game/game_classes.hpp"
#include "platform/anim/controller.hpp"
#include "platform/backend/offscreen.hpp"
#include "platform/device/device.hpp"
#include "platform/base/log.hpp"
#include "platform/engine/world.hpp"
#include "platform/gfx/font.hpp"
#include "platform/gfx/sprite_bank.hpp"
#include "platform/render/draw.hpp"
#include "platform/scene/engine_classes.hpp"
#include "platform/scene/json_scene_source.hpp"
#include "platform/sound/audio_service.hpp"
#include "player/autoplay.hpp"

namespace wd {
namespace {

struct Config {
  unsigned long long seed = 7;
  int lastWave = 9;
  bool draw = false;
  bool paint = false;
  bool preloadAudio = false;
} g_config;

struct WaveFigures {
  std::vector<float> stepMs;  // wall time of each step while this wave was the battle's
  std::vector<float> cpuMs;   // and this thread's CPU time in it
  double gameSeconds = 0, wallSeconds = 0;
};

float percentile(std::vector<float> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

long peakRssKiB() {
  rusage u{};
  return getrusage(RUSAGE_SELF, &u) == 0 ? u.ru_maxrss : 0;
}

// Of waves 1..last, the ordinary (not boss) one that opens the most spawn slots; the later on a tie.
int busiestOrdinaryWave(int last) {
  int best = 1, most = -1;
  for (int w = 1; w <= last; ++w) {
    const battle::WaveRow& row = battle::waveRow(w);
    if (row.kind == battle::RowKind::boss) continue;
    const int open = std::popcount(static_cast<unsigned>(row.active));
    if (open >= most) best = w, most = open;
  }
  return best;
}

// Counts the battle's "startWave" posts: wave 1 begins when play is pressed, not at the load.
class WaveWatch : public Component {
 public:
  WD_CLASS(WaveWatch)
  int started = 0;
  static void reflect(Reflect<WaveWatch>& r) { r.op("startWave", &WaveWatch::startWave); }
  void start() override { NotificationCenter::DefaultCenter(world())->AddObserver(this, "startWave"); }
  void startWave() { ++started; }
};

GameCtrl* battleOf(World& world) {
  for (Component* c : world.allComponents())
    if (auto* g = dynamic_cast<GameCtrl*>(c)) return g;
  return nullptr;
}

struct Outcome {
  std::map<int, WaveFigures> waves;
  std::vector<float> allSteps, allCpu;
  double menuSeconds = 0;  // game time before the battle's first wave
  float menuMaxMs = 0;     // the longest step before it: the battle scene's load is one of them
  bool lost = false;
  int lastWave = 0;
  long frames = 0;
};

Outcome playWaves(const std::filesystem::path& dataDir) {
  using Clock = std::chrono::steady_clock;
  const std::string root = WD_SOURCE_DIR;
  device::Options dev;
  dev.dataDir = dataDir;
  dev.language = device::Language::english;
  device::configure(device::detect(dev, device::processEnvironment()));

  gfx::SpriteBank sprites;
  sprites.loadFolder(root + "/assets/sprites");
  const gfx::Font font = gfx::Font::load(root + "/assets/font/western.font");
  const NativeSizesFrom nativeSizes(sprites);
  AudioService audio(AudioService::Output::silent);
  const AudioService::Installation audioInstalled(audio);
  // As the headless game: clips are lengths only, unless asked to make them all first.
  if (g_config.preloadAudio) audio.clips().preloadAll();
  else audio.clips().setMaking(audio::ClipBank::Making::lengthsOnly);
  anim::ControllerLibrary::global().setDirectory(root + "/assets/anim");

  Outcome out;
  {
    World world(g_config.seed);
    JsonSceneSource source(root + "/assets");
    source.parseAll();  // as the headless game does before its first frame
    anim::ControllerLibrary::global().readAll();
    world.setSceneSource(&source);
    AssetLookup assets;
    assets.sprite = [&sprites](std::string_view n) { return sprites.find(n); };
    assets.sound = [](std::string_view n) { return AudioService::knows(n); };
    world.setAssets(assets);
    constexpr float kStep = 1.f / 60;
    world.setFixedDeltaTime(kStep);
    Renderer renderer(sprites);
    gfx::DrawList frame;
    OffscreenPainter painter(sprites, font);
    world.loadSceneNow("MainScene");
    world.step(kStep);
    AutoPlay::enable(world);

    // Until the wave after the last one starts, or the game is lost; a cap so a stuck game ends.
    const long maxFrames = 60L * 60 * 60;
    Ref<WaveWatch> watch;
    while (out.frames < maxFrames) {
      GameCtrl* g = battleOf(world);
      if (g && !watch) watch = Ref<WaveWatch>(&world.createObject("WaveWatch").addComponent<WaveWatch>());
      const bool playing = g && watch && watch->started > 0;
      const int wave = g ? g->waveActual : 0;
      if (g && g->playerDead) {
        out.lost = true;
        break;
      }
      if (g && wave > g_config.lastWave) break;
      const double t0 = world.time();
      const double c0 = threadCpuMs();
      const auto w0 = Clock::now();
      world.step(kStep);
      audio.tick(world);
      if (g_config.draw || g_config.paint) renderer.build(world, frame);
      if (g_config.paint) painter.paintOnly(frame);
      const auto w1 = Clock::now();
      const auto cpu = static_cast<float>(threadCpuMs() - c0);
      ++out.frames;
      const float ms = std::chrono::duration<float, std::milli>(w1 - w0).count();
      // Frames count for a wave from its start ("startWave" sets the wave) until the next.
      if (playing) {
        WaveFigures& f = out.waves[wave];
        f.stepMs.push_back(ms);
        f.cpuMs.push_back(cpu);
        f.gameSeconds += world.time() - t0;
        f.wallSeconds += std::chrono::duration<double>(w1 - w0).count();
        out.allSteps.push_back(ms);
        out.allCpu.push_back(cpu);
      } else {
        out.menuSeconds += world.time() - t0;
        out.menuMaxMs = std::max(out.menuMaxMs, ms);
      }
      out.lastWave = std::max(out.lastWave, wave);
    }
    world.shutdown();
  }
  return out;
}

void printTable(const Outcome& o, int busiest) {
  std::printf("\nbattle, seed %llu, fixed step 1/60 s%s\n", g_config.seed,
              g_config.paint  ? ", draw list built and painted offscreen each frame"
              : g_config.draw ? ", draw list built each frame"
                              : "");
  std::printf("%5s %7s %8s %10s %10s %9s %9s %9s %9s %9s %9s\n", "wave", "slots", "game_s", "wall_s", "game/wall",
              "med_ms", "p99_ms", "max_ms", "cpu_med", "cpu_p99", "cpu_max");
  double game = 0, wall = 0;
  for (const auto& [wave, f] : o.waves) {
    game += f.gameSeconds;
    wall += f.wallSeconds;
    std::printf("%5d %7d %8.1f %10.4f %10.0f %9.4f %9.4f %9.3f %9.4f %9.4f %9.3f%s\n", wave,
                std::popcount(static_cast<unsigned>(battle::waveRow(wave).active)), f.gameSeconds, f.wallSeconds,
                f.wallSeconds > 0 ? f.gameSeconds / f.wallSeconds : 0.0, percentile(f.stepMs, 0.5),
                percentile(f.stepMs, 0.99), percentile(f.stepMs, 1.0), percentile(f.cpuMs, 0.5),
                percentile(f.cpuMs, 0.99), percentile(f.cpuMs, 1.0), wave == busiest ? "  <- busiest ordinary" : "");
  }
  std::printf("%5s %7s %8.1f %10.4f %10.0f %9.4f %9.4f %9.3f %9.4f %9.4f %9.3f\n", "all", "", game, wall,
              wall > 0 ? game / wall : 0.0, percentile(o.allSteps, 0.5), percentile(o.allSteps, 0.99),
              percentile(o.allSteps, 1.0), percentile(o.allCpu, 0.5), percentile(o.allCpu, 0.99),
              percentile(o.allCpu, 1.0));
  std::printf(
      "menu and character choice before wave 1: %.1f game s, longest step %.1f ms (the battle's load)%s; %s; "
      "peak RSS %ld KiB\n\n",
      o.menuSeconds, static_cast<double>(o.menuMaxMs), g_config.preloadAudio ? ", clips preloaded" : "",
      o.lost ? "the game was lost" : "the waves were played through", peakRssKiB());
}

void BM_BattleWaves(benchmark::State& state) {
  log::setThreshold(log::Level::error);
  const auto data = std::filesystem::temp_directory_path() / ("wd_battle_bench_" + std::to_string(::getpid()));
  const int busiest = busiestOrdinaryWave(g_config.lastWave);
  Outcome o;
  for (auto _ : state) {
    std::filesystem::remove_all(data);
    o = playWaves(data);
  }
  std::filesystem::remove_all(data);
  printTable(o, busiest);
  double game = 0, wall = 0;
  for (const auto& [wave, f] : o.waves) game += f.gameSeconds, wall += f.wallSeconds;
  state.counters["waves"] = static_cast<double>(o.waves.size());
  state.counters["game_s_per_wall_s"] = wall > 0 ? game / wall : 0;
  const auto it = o.waves.find(busiest);
  if (it != o.waves.end()) {
    state.counters["busiest_wave"] = busiest;
    state.counters["busiest_med_ms"] = percentile(it->second.stepMs, 0.5);
    state.counters["busiest_p99_ms"] = percentile(it->second.stepMs, 0.99);
    state.counters["busiest_cpu_med_ms"] = percentile(it->second.cpuMs, 0.5);
    state.counters["busiest_cpu_p99_ms"] = percentile(it->second.cpuMs, 0.99);
  }
  state.counters["peak_rss_MiB"] = static_cast<double>(peakRssKiB()) / 1024;
  if (o.lost || static_cast<int>(o.waves.size()) < g_config.lastWave)
    state.SkipWithError("autoplay lost before the last wave: figures cover fewer waves");
}
BENCHMARK(BM_BattleWaves)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wd

int main(int argc, char** argv) {
  // Our own options come after "--"; the rest are Google Benchmark's.
  std::vector<char*> bench;
  bool ours = false;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strcmp(argv[i], "--") == 0) {
      ours = true;
      continue;
    }
    if (!ours) {
      bench.push_back(argv[i]);
      continue;
    }
    const std::string a = argv[i];
    if (a == "--seed" && i + 1 < argc) wd::g_config.seed = std::stoull(argv[++i]);
    else if (a == "--last-wave" && i + 1 < argc) wd::g_config.lastWave = std::max(1, std::stoi(argv[++i]));
    else if (a == "--draw") wd::g_config.draw = true;
    else if (a == "--paint") wd::g_config.paint = true;
    else if (a == "--preload-audio") wd::g_config.preloadAudio = true;
    else {
      std::fprintf(
          stderr,
          "battle_bench: unknown option '%s' (after --: --seed N, --last-wave W, --draw, --paint, --preload-audio)\n",
          a.c_str());
      return 2;
    }
  }
  int n = static_cast<int>(bench.size());
  benchmark::Initialize(&n, bench.data());
  wd::registerEngineClasses();
  wd::registerGameClasses();
  wd::registerClasses<wd::WaveWatch>();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
