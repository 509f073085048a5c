// The performance goals in one run: each figure measured here, printed beside its goal.
//   start-up to the first frame and peak memory, headless (the game binary, started afresh),
//   and in the game's window when there is a display
//   the headless campaign with --autoplay (the game binary; speed against real time)
//   instructions per logic step at wave 65 (bench/callgrind_waves.sh under valgrind)
//   heap allocations per battle step (counted by this program's own operator new)
//   a bus post to one observer against a virtual call
//   the renderer's frame against a bare SDL loop drawing the same frame (bench/window_bench)
//   saving both save files
//   the longest battle step and the step that loads the battle
//   instructions per battle step against 0, 100, 400 and 1000 extra objects (zombies that walk,
//   touch, listen on the bus and die, and still colliders), counted by callgrind
// Options: --runs N (repetitions of each timed figure, default 5), --seconds S (game seconds of
// each autoplay run; by default a new player's campaign runs until the game is lost, and the
// in-process battle for 300 s), --seeds N (autoplay runs, seeds 1..N, default 3),
// --quick (leaves out the slow rows: callgrind's instruction counts and the renderer),
// --scaling (only the rows of instructions against extra objects), --alloc-sites (only the
// battle's steps, then the call stacks of their allocations; links with -rdynamic for names).
// The machine is shared: CPU times (user + system) are printed beside the wall times, and
// medians are taken over the repetitions.
#include <execinfo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "battle/game_ctrl.hpp"
#include "core/bus/notification_center.hpp"
#include "core/save/record_store.hpp"
#include "core/settings/settings.hpp"
#include "game/game_classes.hpp"
#include "platform/anim/controller.hpp"
#include "platform/base/log.hpp"
#include "platform/device/device.hpp"
#include "platform/engine/physics.hpp"
#include "platform/engine/world.hpp"
#include "platform/gfx/sprite_bank.hpp"
#include "platform/render/draw.hpp"
#include "platform/scene/engine_classes.hpp"
#include "platform/scene/json_scene_source.hpp"
#include "platform/sound/audio_service.hpp"
#include "player/autoplay.hpp"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define WD_HAVE_CALLGRIND 1
#endif

extern char** environ;

// Heap allocations of this process so far (bench/counting_new.cpp).
extern std::atomic<long> g_allocations;
extern void (*g_onAllocation)();

namespace wd {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
  int runs = 5;
  double seconds = 0;  // 0: campaigns until the game is lost, the in-process battle 300 s
  int seeds = 3;
  bool quick = false;
  bool scalingOnly = false;
  bool allocationSites = false;
} g_options;

// --alloc-sites: the call stacks of the steady battle steps' allocations, recorded in place
// (a fixed table, so recording allocates nothing) and printed by count at the end.
struct AllocationSites {
  static constexpr int kDepth = 10, kMost = 20000;
  void* frames[kMost][kDepth];
  int depth[kMost];
  int count = 0;
  bool on = false;
};
AllocationSites* g_sites = nullptr;
void recordAllocation() {
  AllocationSites& s = *g_sites;
  if (!s.on || s.count >= AllocationSites::kMost) return;
  s.on = false;  // backtrace itself must not recurse here
  s.depth[s.count] = ::backtrace(s.frames[s.count], AllocationSites::kDepth);
  ++s.count;
  s.on = true;
}
void printAllocationSites() {
  AllocationSites& s = *g_sites;
  std::vector<std::pair<int, std::string>> stacks;
  std::vector<std::string> keys;
  for (int i = 0; i < s.count; ++i) {
    char** names = ::backtrace_symbols(s.frames[i], s.depth[i]);
    std::string key;
    for (int f = 2; f < s.depth[i] && f < 9; ++f) key += std::string("\n      ") + (names ? names[f] : "?");
    std::free(names);
    keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end());
  for (size_t i = 0; i < keys.size();) {
    size_t j = i;
    while (j < keys.size() && keys[j] == keys[i]) ++j;
    stacks.emplace_back(static_cast<int>(j - i), keys[i]);
    i = j;
  }
  std::sort(stacks.begin(), stacks.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::printf("  allocations of the steady steps by call stack (%d recorded):\n", s.count);
  for (size_t i = 0; i < stacks.size() && i < 12; ++i)
    std::printf("    %d:%s\n", stacks[i].first, stacks[i].second.c_str());
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double threadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

void row(const char* what, const std::string& measured, const char* goal, bool met) {
  std::printf("%-46s %-44s %-22s %s\n", what, measured.c_str(), goal, met ? "met" : "NOT MET");
}

std::string format(const char* fmt, double a, double b = 0, double c = 0, double d = 0) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
  return buf;
}

// One run of the game binary: its standard output, wall time, CPU time and peak memory.
struct Child {
  std::string out;
  double wallS = 0, cpuS = 0;
  long peakKiB = 0;
  bool ok = false;
};

// Any program: its arguments (the first is the program), the folder it runs in (empty: ours).
Child runProgram(std::vector<std::string> args, const std::string& workDir, bool withLog) {
  Child c;
  const fs::path outFile = fs::temp_directory_path() / ("wd-figures-" + std::to_string(::getpid()) + ".out");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (withLog) posix_spawn_file_actions_adddup2(&actions, 1, 2);  // the log lines too
  else posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  pid_t pid = 0;
  const auto t0 = Clock::now();
  const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) {
    std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(err));
    return c;
  }
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return c;
  c.wallS = std::chrono::duration<double>(Clock::now() - t0).count();
  c.cpuS = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  c.peakKiB = usage.ru_maxrss;
  c.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (std::FILE* f = std::fopen(outFile.c_str(), "rb")) {
    char buf[4096];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) c.out.append(buf, n);
    std::fclose(f);
  }
  std::error_code ec;
  fs::remove(outFile, ec);
  return c;
}

// The game binary with the source tree's assets.
Child runGame(std::vector<std::string> args, bool withLog = false) {
  args.insert(args.begin(), {WD_GAME_BINARY, "--assets", std::string(WD_SOURCE_DIR) + "/assets"});
  return runProgram(std::move(args), "", withLog);
}

fs::path freshFolder(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("wd-figures-" + std::to_string(::getpid())) / name;
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir, ec);
  return dir;
}

double field(const std::string& line, const char* key) {
  const auto at = line.find(key);
  return at == std::string::npos ? -1 : std::atof(line.c_str() + at + std::strlen(key));
}

void startUpAndCampaign() {
  std::vector<double> wall, cpu, peak;
  for (int i = 0; i < g_options.runs; ++i) {
    const Child c =
        runGame({"--headless", "--frames", "1", "--data-dir", freshFolder("start").string(), "--log-level", "off"});
    if (!c.ok) std::fprintf(stderr, "the start-up run failed\n");
    wall.push_back(c.wallS * 1e3);
    cpu.push_back(c.cpuS * 1e3);
    peak.push_back(static_cast<double>(c.peakKiB) / 1024);
  }
  row("start-up to first frame, headless",
      format("%.0f ms CPU (wall %.0f ms), median of %.0f", median(cpu), median(wall), g_options.runs), "<= 200 ms",
      median(cpu) <= 200);
  row("peak memory, start-up headless", format("%.1f MiB", median(peak)), "<= 15 MB", median(peak) * 1.048576 <= 15);

  std::vector<double> speedWall, speedCpu, peakRun, privateRun, stepMax, stepMaxUnsaved;
  for (int seed = 1; seed <= g_options.seeds; ++seed) {
    std::vector<std::string> args{"--headless",         "--autoplay", "--seed",
                                  std::to_string(seed), "--data-dir", freshFolder("auto").string(),
                                  "--log-level",        "off"};
    if (g_options.seconds > 0) args.insert(args.end(), {"--seconds", std::to_string(g_options.seconds)});
    const Child c = runGame(args);
    const double gameS = field(c.out, "game_s=");
    if (!c.ok || gameS <= 0) {
      std::fprintf(stderr, "the autoplay run of seed %d failed: %s\n", seed, c.out.c_str());
      continue;
    }
    speedWall.push_back(gameS / c.wallS);
    speedCpu.push_back(gameS / c.cpuS);
    peakRun.push_back(static_cast<double>(c.peakKiB) / 1024);
    privateRun.push_back(field(c.out, "private_kib=") / 1024);
    stepMax.push_back(field(c.out, "step_ms_max="));
    stepMaxUnsaved.push_back(field(c.out, "step_ms_max_unsaved="));
    std::printf("  autoplay seed %d: %.0f game s, wave %.0f, %.0fx real time by wall clock, %.0fx by CPU time\n", seed,
                gameS, field(c.out, "wave="), gameS / c.wallS, gameS / c.cpuS);
  }
  // The whole campaign: the regression run's player (every upgrade) from wave 1 to 65.
  const fs::path upgraded = freshFolder("upgraded");
  runGame({"--headless", "--data-dir", upgraded.string(), "--log-level", "off", "--script",
           std::string(WD_SOURCE_DIR) + "/bench/upgrades.console"});
  const Child full = runGame({"--headless", "--autoplay", "--seed", "4", "--until-wave", "65", "--data-dir",
                              upgraded.string(), "--log-level", "off"});
  if (const double gameS = field(full.out, "game_s="); full.ok && gameS > 0)
    std::printf(
        "  every upgrade, seed 4, waves 1 to %.0f: %.0f game s, %.0fx real time by wall clock, %.0fx by CPU time\n",
        field(full.out, "wave="), gameS, gameS / full.wallS, gameS / full.cpuS);
  row("headless campaign with --autoplay",
      format("%.0fx real time by CPU (wall %.0fx), median", median(speedCpu), median(speedWall)), ">= 5000x",
      median(speedCpu) >= 5000);
  row("peak memory, autoplay run headless",
      format("%.1f MiB, median (%.1f MiB private)", median(peakRun), median(privateRun)), "<= 15 MB",
      median(peakRun) * 1.048576 <= 15);
  // A save's fsync is the disk's time, not loading or synthesis: both figures are shown.
  row("longest step of the campaigns (wall)",
      format("%.1f ms without a save (%.1f ms with), median of maxima", median(stepMaxUnsaved), median(stepMax)),
      "<= 4 ms", median(stepMaxUnsaved) <= 4);
}

// The game's own window, when there is a display (the figures of docs/performance.md: under
// xvfb-run): the game logs when its first frame is shown and its main thread's CPU until then.
void windowStartUp() {
  if (!std::getenv("DISPLAY")) {
    std::printf("  (no display: the window rows need one, e.g. xvfb-run -a build/ci/bench/perf_figures)\n");
    return;
  }
  // The same binary with a sprite folder holding no sprites: what the window, the GL driver and
  // the libraries cost before the game draws anything (the floor the game's own share sits on).
  const fs::path empty = freshFolder("empty-assets");
  fs::create_directories(empty / "sprites");
  for (const char* part : {"anim", "font", "scenes", "templates", "settings.json"}) {
    std::error_code ec;
    fs::create_symlink(fs::path(WD_SOURCE_DIR) / "assets" / part, empty / part, ec);
  }
  struct Figures {
    std::vector<double> wall, cpu, peak;
  } game, bare;
  for (int i = 0; i < g_options.runs; ++i) {
    for (Figures* f : {&game, &bare}) {
      const std::string assets = f == &game ? std::string(WD_SOURCE_DIR) + "/assets" : empty.string();
      const Child c = runProgram({WD_GAME_BINARY, "--assets", assets, "--frames", "120", "--data-dir",
                                  freshFolder("window").string(), "--log-level", "info"},
                                 "", true);
      const double shownMs = field(c.out, "first frame shown "), cpuMs = field(c.out, " ms after start (");
      if (!c.ok || shownMs < 0 || cpuMs < 0) {
        std::fprintf(stderr, "the window run failed\n");
        continue;
      }
      f->wall.push_back(shownMs);
      f->cpu.push_back(cpuMs);
      f->peak.push_back(static_cast<double>(c.peakKiB) / 1024);
    }
  }
  std::printf(
      "  an empty window of the same binary (no sprites): first frame %.0f ms main-thread CPU (wall %.0f ms), "
      "%.1f MiB; the game's share above it %.1f MiB\n",
      median(bare.cpu), median(bare.wall), median(bare.peak), median(game.peak) - median(bare.peak));
  row("start-up to first frame, window",
      format("%.0f ms main-thread CPU (wall %.0f ms), median", median(game.cpu), median(game.wall)), "<= 200 ms",
      !game.cpu.empty() && median(game.cpu) <= 200);
  row("peak memory, window", format("%.1f MiB, median", median(game.peak)), "<= 60 MB",
      !game.peak.empty() && median(game.peak) * 1.048576 <= 60);
}

// The battle as the binary builds it, played by autoplay; allocations and CPU time per step.
void battleSteps() {
  const std::string root = WD_SOURCE_DIR;
  device::Options dev;
  dev.dataDir = freshFolder("battle");
  dev.language = device::Language::english;
  device::configure(device::detect(dev, device::processEnvironment()));
  gfx::SpriteBank sprites;
  sprites.loadFolder(root + "/assets/sprites");
  const NativeSizesFrom nativeSizes(sprites);
  AudioService audio(AudioService::Output::silent);
  audio.clips().setMaking(audio::ClipBank::Making::lengthsOnly);  // as the headless game
  const AudioService::Installation audioInstalled(audio);
  anim::ControllerLibrary::global().setDirectory(root + "/assets/anim");
  Settings settings = currentSettings();
  settings.timeServiceUrl.clear();  // the menu's daily reward check asks no server from here
  setCurrentSettings(std::move(settings));
  std::vector<double> allocs, cpu;
  // Beside the steady steps: every step of the battle from its load on, and the steady steps
  // that saved the game (the end of a wave, a quest completed), whose files' encoding allocates.
  long battleAllocs = 0, loadAllocs = 0, savingSteps = 0;
  double savingMost = 0, otherMost = 0;
  double loadMs = 0, battleSeconds = 0;
  const double limitSeconds = g_options.seconds > 0 ? g_options.seconds : 300;
  int wave = 0;
  {
    World world(7);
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
    world.loadSceneNow("MainScene");
    world.step(kStep);
    AutoPlay::enable(world);
    int scene = -1;
    Ref<GameCtrl> battle;
    double battleStart = -1;
    for (long frame = 0; frame < 60L * 60 * 30; ++frame) {
      if (world.sceneSerial() != scene) {
        scene = world.sceneSerial();
        battle = nullptr;
        for (Component* c : world.allComponents())
          if (auto* g = dynamic_cast<GameCtrl*>(c)) battle = Ref<GameCtrl>(g);
        if (battle) battleStart = world.time();
      }
      if (battle && (battle->playerDead || world.time() - battleStart > limitSeconds)) break;
      const unsigned long saves0 = save::saveCount();
      if (g_sites) g_sites->on = battle && world.time() - battleStart > 5;
      const long a0 = g_allocations.load();
      const double c0 = threadCpuMs();
      const int serial = world.sceneSerial();
      world.step(kStep);
      audio.tick(world);
      const double ms = threadCpuMs() - c0;
      const long n = g_allocations.load() - a0;
      if (g_sites) g_sites->on = false;
      if (world.sceneSerial() != serial) loadMs = std::max(loadMs, ms);
      if (battle && world.sceneSerial() == serial) battleAllocs += n;
      if (world.sceneSerial() != serial && world.sceneName() == "GameScene") {
        loadAllocs = n;
        battleAllocs = n;  // the battle's count starts with its load
      }
      // Steady state: the battle's own steps, from five seconds after its load.
      if (battle && world.sceneSerial() == serial && world.time() - battleStart > 5) {
        if (save::saveCount() != saves0) {
          ++savingSteps;
          savingMost = std::max(savingMost, static_cast<double>(n));
        } else {
          otherMost = std::max(otherMost, static_cast<double>(n));
        }
        allocs.push_back(static_cast<double>(n));
        cpu.push_back(ms);
        battleSeconds = world.time() - battleStart;
        wave = battle->waveActual;
      }
    }
    world.shutdown();
  }
  double total = 0;
  for (double a : allocs) total += a;
  const double mean = allocs.empty() ? 0 : total / static_cast<double>(allocs.size());
  const double most = allocs.empty() ? 0 : *std::max_element(allocs.begin(), allocs.end());
  const auto zero = std::count(allocs.begin(), allocs.end(), 0.0);
  std::printf("  battle, seed 7: %zu steady steps over %.0f game s to wave %d\n", allocs.size(), battleSeconds, wave);
  row("heap allocations per battle step",
      format("%.3f mean, %.0f most, %.2f%% of steps none", mean, most,
             allocs.empty() ? 0 : 100.0 * static_cast<double>(zero) / static_cast<double>(allocs.size())),
      "0", most == 0);
  std::printf("  of the steady steps: %ld saved the game, %.0f allocations most; the others %.0f most\n", savingSteps,
              savingMost, otherMost);
  std::printf("  every battle step from its load on: %ld allocations, %ld of them in the load step\n", battleAllocs,
              loadAllocs);
  const double maxCpu = cpu.empty() ? 0 : *std::max_element(cpu.begin(), cpu.end());
  row("battle step CPU time (median, longest)", format("%.4f ms, %.2f ms", median(cpu), maxCpu), "longest <= 4 ms",
      maxCpu <= 4);
  row("the step that loads the battle (CPU)", format("%.1f ms", loadMs), "<= 4 ms", loadMs <= 4);
}

// A bus post to one observer against a virtual call to the same handler.
class Listener : public Component {
 public:
  WD_CLASS(Listener)
  long hits = 0;
  static void reflect(Reflect<Listener>& r) { r.op("zombieMuerto", &Listener::zombieMuerto); }
  [[gnu::noinline]] void zombieMuerto() { ++hits; }
};
struct Handler {
  virtual ~Handler() = default;
  virtual void zombieMuerto() = 0;
};
struct ListenerHandler final : Handler {
  Listener* l = nullptr;
  void zombieMuerto() override { l->zombieMuerto(); }
};
Handler* volatile g_handler = nullptr;  // volatile: the call stays virtual

void busPost() {
  World world(3);
  NotificationCenter::defaultCenter.reset();
  auto& listener = world.createObject("listener").addComponent<Listener>();
  NotificationCenter* centre = NotificationCenter::DefaultCenter(world);
  const Name zombieMuerto("zombieMuerto");  // as a post site keeps its name
  centre->AddObserver(&listener, "zombieMuerto");
  world.step(1.f / 60);
  ListenerHandler direct;
  direct.l = &listener;
  g_handler = &direct;
  constexpr int kCalls = 200000;
  std::vector<double> post, call;
  long postAllocs = 0;
  for (int r = 0; r < g_options.runs; ++r) {
    const long a0 = g_allocations.load();
    double c0 = threadCpuMs();
    for (int i = 0; i < kCalls; ++i) centre->PostNotification(&listener, zombieMuerto);
    post.push_back((threadCpuMs() - c0) * 1e6 / kCalls);
    postAllocs = g_allocations.load() - a0;
    c0 = threadCpuMs();
    for (int i = 0; i < kCalls; ++i) g_handler->zombieMuerto();
    call.push_back((threadCpuMs() - c0) * 1e6 / kCalls);
  }
  if (listener.hits != 2L * kCalls * g_options.runs) std::fprintf(stderr, "a post or a call went missing\n");
  const double ratio = median(post) / std::max(median(call), 1e-3);
  row("bus post to one observer / virtual call",
      format("%.1fx (%.1f ns vs %.1f ns), %.2f allocations a post", ratio, median(post), median(call),
             static_cast<double>(postAllocs) / kCalls),
      "<= 3x, 0 allocations", ratio <= 3 && postAllocs == 0);
  world.shutdown();
}

// Instructions per step of wave 65, the regression run's player (bench/callgrind_waves.sh:
// callgrind over two frame counts, so start-up and the waves before cancel out). Slow: the
// game runs to wave 65 twice under valgrind, a few minutes.
void instructionsPerStep() {
  if (g_options.quick) return;
  const std::string build = fs::path(WD_GAME_BINARY).parent_path().parent_path().string();
  std::printf("  (callgrind: the regression player to wave 65, twice; a few minutes)\n");
  std::fflush(stdout);
  const Child c =
      runProgram({"sh", "bench/callgrind_waves.sh", build, "4", "65", "300", "900", "2"}, WD_SOURCE_DIR, false);
  const double perStep = field(c.out, "wave=65 instructions_per_step=");
  if (!c.ok || perStep <= 0) {
    std::printf("  (instructions per step not measured: bench/callgrind_waves.sh failed; is valgrind installed?)\n%s",
                c.out.c_str());
    row("instructions per step, wave 65, autoplay", "not measured", "<= 50,000", false);
    return;
  }
  row("instructions per step, wave 65, autoplay", format("%.0f (callgrind, seed 4, every upgrade)", perStep),
      "<= 50,000", perStep <= 50000);
}

// The renderer's whole frame (world step, draw list, paint) against a bare SDL loop copying
// the same pixels (bench/window_bench): in the window when there is a display, else offscreen.
void rendererAgainstBareSdl() {
  if (g_options.quick) return;
  const bool window = std::getenv("DISPLAY") != nullptr;
  const std::string filter = window ? "^BM_(OursWindow|BareSdlWindow)/" : "^BM_(OursOffscreen/0|BareSdlOffscreen/0)/";
  const Child c = runProgram({WD_WINDOW_BENCH, "--benchmark_filter=" + filter}, "", false);
  const std::string key = window ? "window: ours / bare = " : "offscreen: ours / bare = ";
  const double ratio = field(c.out, key.c_str());
  if (!c.ok || ratio <= 0) {
    std::printf("  (renderer not measured: window_bench failed)\n%s", c.out.c_str());
    row("renderer frame / bare SDL loop", "not measured", "<= 1.5x", false);
    return;
  }
  const auto line = [&](const char* what) {
    const auto at = c.out.find(what);
    return at == std::string::npos ? std::string() : c.out.substr(at, c.out.find('\n', at) - at);
  };
  std::printf("  %s\n  %s\n", line(window ? "window ours" : "offscreen ours").c_str(),
              line(window ? "window bare" : "offscreen bare").c_str());
  row(window ? "renderer frame / bare SDL loop (window)" : "renderer frame / bare SDL loop (offscreen)",
      format("%.2fx wall, 300 sprites, 40 labels, 2 bursts", ratio), "<= 1.5x", ratio <= 1.5);
}

// The engine's scaling: the battle played by autoplay with K extra objects in it. Half are
// walking zombies (a trigger collider, a rigid body, a listener on the bus, an update), each
// living two seconds before it is destroyed and a new one takes its place, so K/240 die and as
// many are made every step; the other half are still trigger colliders (the zone kind). They
// spread over a strip of screens (a level that scrolls), 25 to a screen's width, about what the
// busiest wave shows at once, so that each object has as many neighbours at any count and the
// figure is the engine's cost of an object, not of a crowd that grows denser. Run under callgrind by the parent, which
// reads the instructions of the measured steps only (the child starts and stops callgrind's counting around them).
class ExtraSpawner;
class ExtraZombie : public Component {
 public:
  WD_CLASS(ExtraZombie)
  int life = 120;
  long heard = 0;
  int* deaths = nullptr;  // the spawner's count of those to replace
  static void reflect(Reflect<ExtraZombie>& r) { r.op("extraZombieCalled", &ExtraZombie::extraZombieCalled); }
  void extraZombieCalled() { ++heard; }
  void start() override { NotificationCenter::DefaultCenter(world())->AddObserver(this, "extraZombieCalled"); }
  void update() override {
    if (--life != 0) return;
    world().destroy(gameObject());
    if (deaths) ++*deaths;
  }
};

// Makes the zombies and replaces each one that dies (told by the zombie itself, so the
// bench's own bookkeeping costs nothing per living zombie).
class ExtraSpawner : public Component {
 public:
  WD_CLASS(ExtraSpawner)
  int deaths = 0;
  float width = 17;  // of the strip they are spread over
  uint32_t seed = 12345;
  static void reflect(Reflect<ExtraSpawner>&) {}
  float next() {  // its own numbers: the game's random stream stays the game's
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.f;
  }
  void spawn(int life) {
    GameObject& o = world().createObject("ExtraZombie");
    o.setPosition({next() * width - 8.5f, next() * 9 - 4.5f});
    auto& c = o.addComponent<Collider2D>();
    c.size = {0.8f, 1.7f};
    o.addComponent<Rigidbody2D>().velocity = {-0.5f - next(), 0};
    auto& z = o.addComponent<ExtraZombie>();
    z.life = life;
    z.deaths = &deaths;
  }
  void update() override {
    for (; deaths > 0; --deaths) spawn(240);
  }
};

void scalingChild(int extra, int steps) {
  const std::string root = WD_SOURCE_DIR;
  device::Options dev;
  dev.dataDir = freshFolder("scaling");
  dev.language = device::Language::english;
  device::configure(device::detect(dev, device::processEnvironment()));
  gfx::SpriteBank sprites;
  sprites.loadFolder(root + "/assets/sprites");
  const NativeSizesFrom nativeSizes(sprites);
  AudioService audio(AudioService::Output::silent);
  audio.clips().setMaking(audio::ClipBank::Making::lengthsOnly);
  const AudioService::Installation audioInstalled(audio);
  anim::ControllerLibrary::global().setDirectory(root + "/assets/anim");
  Settings settings = currentSettings();
  settings.timeServiceUrl.clear();
  setCurrentSettings(std::move(settings));
  World world(7);
  JsonSceneSource source(root + "/assets");
  source.parseAll();
  anim::ControllerLibrary::global().readAll();
  world.setSceneSource(&source);
  AssetLookup assets;
  assets.sprite = [&sprites](std::string_view n) { return sprites.find(n); };
  assets.sound = [](std::string_view n) { return AudioService::knows(n); };
  world.setAssets(assets);
  constexpr float kStep = 1.f / 60;
  world.setFixedDeltaTime(kStep);
  world.loadSceneNow("MainScene");
  world.step(kStep);
  AutoPlay::enable(world);
  // Into the battle, and ten seconds of it.
  for (int i = 0; i < 60 * 60 && world.sceneName() != "GameScene"; ++i) world.step(kStep);
  for (int i = 0; i < 600; ++i) world.step(kStep);
  GameObject& home = world.createObject("ExtraObjects");
  world.dontDestroyOnLoad(home);
  auto& spawner = home.addComponent<ExtraSpawner>();
  const int zombies = extra / 2;
  spawner.width = std::max(17.f, 17.f * static_cast<float>(extra) / 25);
  for (int i = 0; i < extra - extra / 2; ++i) {
    GameObject& o = world.createObject("ExtraCollider");
    o.setPosition({spawner.next() * spawner.width - 8.5f, spawner.next() * 9 - 4.5f});
    o.addComponent<Collider2D>().size = {1.2f, 1.2f};
  }
  // The first zombies die over two seconds, not all at once.
  for (int i = 0; i < zombies; ++i) spawner.spawn(1 + i * 240 / std::max(1, zombies));
  for (int i = 0; i < 480; ++i) world.step(kStep);  // every zombie replaced at least once
#ifdef WD_HAVE_CALLGRIND
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_TOGGLE_COLLECT;
#endif
  for (int i = 0; i < steps; ++i) {
    world.step(kStep);
    audio.tick(world);
  }
#ifdef WD_HAVE_CALLGRIND
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_STOP_INSTRUMENTATION;
#endif
  std::printf(
      "scene=%s wave=%d objects=%zu components=%zu\n", world.sceneName().c_str(),
      [&] {
        for (Component* c : world.allComponents())
          if (auto* g = dynamic_cast<GameCtrl*>(c)) return g->waveActual;
        return -1;
      }(),
      world.objectCount(), world.allComponents().size());
  world.shutdown();
}

void scaling() {
  if (g_options.quick) return;
#ifndef WD_HAVE_CALLGRIND
  std::printf("  (scaling not measured: built without valgrind's callgrind.h)\n");
  return;
#else
  constexpr int kSteps = 600;
  const int extras[] = {0, 100, 400, 1000};
  double perStep[4] = {};
  std::printf("  (callgrind: the battle with 0, 100, 400 and 1000 extra objects, %d steps each)\n", kSteps);
  std::fflush(stdout);
  char self[4096] = {};
  const ssize_t len = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (len <= 0) return;
  for (int i = 0; i < 4; ++i) {
    const fs::path out = freshFolder("callgrind") / "scaling.out";
    const Child c = runProgram({"valgrind", "--tool=callgrind", "--instr-atstart=no", "--collect-atstart=no",
                                "--callgrind-out-file=" + out.string(), self, "--scaling-child",
                                std::to_string(extras[i]), std::to_string(kSteps)},
                               "", false);
    std::string text;
    if (std::FILE* f = std::fopen(out.c_str(), "rb")) {
      char buf[4096];
      size_t n = 0;
      while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
      std::fclose(f);
    }
    const auto at = text.find("\ntotals: ");
    if (!c.ok || at == std::string::npos) {
      std::printf("  (scaling not measured: callgrind failed; is valgrind installed?)\n%s", c.out.c_str());
      return;
    }
    perStep[i] = std::atof(text.c_str() + at + 9) / kSteps;
    std::string about = c.out;
    while (!about.empty() && about.back() == '\n') about.pop_back();
    std::printf("  %4d extra objects: %9.0f instructions a step (%s)\n", extras[i], perStep[i], about.c_str());
  }
  // The cost of one more object, fitted over 100..1000 (least squares), and each span's own.
  double mx = 0, my = 0;
  for (int i = 1; i < 4; ++i) mx += extras[i] / 3.0, my += perStep[i] / 3.0;
  double sxy = 0, sxx = 0;
  for (int i = 1; i < 4; ++i) sxy += (extras[i] - mx) * (perStep[i] - my), sxx += (extras[i] - mx) * (extras[i] - mx);
  const double slope = sxy / sxx;
  double most = 0;
  for (int i = 1; i < 4; ++i) most = std::max(most, (perStep[i] - perStep[i - 1]) / (extras[i] - extras[i - 1]));
  std::printf("  per extra object: 0-100 %.0f, 100-400 %.0f, 400-1000 %.0f instructions\n",
              (perStep[1] - perStep[0]) / 100, (perStep[2] - perStep[1]) / 300, (perStep[3] - perStep[2]) / 600);
  row("instructions per extra object (fit 100..1000)", format("%.0f a step, the costliest span %.0f", slope, most),
      "<= 500, flat", slope <= 500 && most <= 500);
#endif
}

void saves() {
  const fs::path dir = freshFolder("saves");
  const save::GameRecord game{};
  const save::QuestRecord quest{};
  std::vector<double> wall, apart;
  for (int r = 0; r < std::max(g_options.runs, 10); ++r) {
    auto t0 = Clock::now();
    bool ok = save::saveRecords(dir / "game.dat", game, dir / "quest.dat", quest);
    wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    // As two stores saving one after the other: a folder sync each.
    t0 = Clock::now();
    ok = save::saveRecord(dir / "game.dat", game) && save::saveRecord(dir / "quest.dat", quest) && ok;
    apart.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    if (!ok) std::fprintf(stderr, "a save failed in %s\n", dir.c_str());
  }
  std::printf("  saves: both files one after the other %.2f ms (median)\n", median(apart));
  row("both save files, atomic with fsync (wall)",
      format("%.2f ms, median of %.0f", median(wall), static_cast<double>(wall.size())), "<= 2 ms", median(wall) <= 2);
}

}  // namespace
}  // namespace wd

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--scaling-child" && i + 2 < argc) {
      wd::log::setThreshold(wd::log::Level::warn);
      wd::registerEngineClasses();
      wd::registerGameClasses();
      wd::registerClasses<wd::ExtraZombie, wd::ExtraSpawner>();
      wd::scalingChild(std::atoi(argv[i + 1]), std::atoi(argv[i + 2]));
      return 0;
    }
    if (a == "--quick") wd::g_options.quick = true;
    else if (a == "--scaling") wd::g_options.scalingOnly = true;
    else if (a == "--alloc-sites") wd::g_options.allocationSites = true;
    else if (a == "--runs" && hasValue) wd::g_options.runs = std::max(1, std::atoi(argv[++i]));
    else if (a == "--seconds" && hasValue) wd::g_options.seconds = std::max(1.0, std::atof(argv[++i]));
    else if (a == "--seeds" && hasValue) wd::g_options.seeds = std::max(1, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr, "usage: %s [--runs N] [--seconds S] [--seeds N] [--quick] [--scaling] [--alloc-sites]\n",
                   argv[0]);
      return 2;
    }
  }
  wd::log::setThreshold(wd::log::Level::warn);
  wd::registerEngineClasses();
  wd::registerGameClasses();
  wd::registerClasses<wd::Listener>();
  std::printf("%-46s %-44s %-22s %s\n", "what", "measured", "goal", "");
  if (wd::g_options.scalingOnly) {
    wd::scaling();
    return 0;
  }
  if (wd::g_options.allocationSites) {
    static wd::AllocationSites sites;
    void* warm[4];
    ::backtrace(warm, 4);  // its first call loads the unwinder, which allocates
    wd::g_sites = &sites;
    g_onAllocation = wd::recordAllocation;
    wd::battleSteps();
    g_onAllocation = nullptr;
    wd::printAllocationSites();
    return 0;
  }
  wd::startUpAndCampaign();
  wd::windowStartUp();
  wd::instructionsPerStep();
  wd::scaling();
  wd::battleSteps();
  wd::busPost();
  wd::rendererAgainstBareSdl();
  wd::saves();
  std::error_code ec;
  std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("wd-figures-" + std::to_string(::getpid())),
                              ec);
  return 0;
}
