#include "game/app.hpp"

#include <chrono>
#include <csignal>
#include <ctime>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <random>
#include <thread>

#include "core/save/folder_lock.hpp"
#include "core/settings/settings.hpp"
#include "game/autoplay_option.hpp"
#include "game/frame_clock.hpp"
#include "game/game_classes.hpp"
#include "game/game_commands.hpp"
#include "game/web_address.hpp"
#include "platform/anim/anim_commands.hpp"
#include "platform/anim/controller.hpp"
#include "platform/base/threads.hpp"
#include "platform/backend/video.hpp"
#include "platform/console/console.hpp"
#include "platform/base/log.hpp"
#include "platform/engine/world.hpp"
#include "platform/gfx/font.hpp"
#include "platform/gfx/sprite_bank.hpp"
#include "platform/render/draw.hpp"
#include "platform/render/input.hpp"
#include "platform/scene/check_data.hpp"
#include "platform/scene/engine_classes.hpp"
#include "platform/scene/json_scene_source.hpp"
#include "platform/sound/audio_service.hpp"
#include "platform/sound/sound_commands.hpp"

namespace wd::game {

namespace {

// A long headless autoplay run (the soak script) is ended by SIGTERM or SIGINT: it stops at the
// end of the frame and prints its figures, so the sanitizers' exit checks still run.
volatile std::sig_atomic_t g_stopRequested = 0;
void requestStop(int) { g_stopRequested = 1; }

void registerEverything() {
  registerEngineClasses();
  registerGameClasses();
  addGameCommands(CommandRegistry::global());
  addAnimCommands(CommandRegistry::global());
  addSoundCommands(CommandRegistry::global());
}

// Lines typed on standard input, read on their own thread so the window keeps drawing. The
// reader may outlive this object (it stays blocked in getline until the process ends), so
// what it touches is shared with it.
class StdinLines {
 public:
  StdinLines() : shared_(std::make_shared<Shared>()) {
    std::thread([s = shared_] {
      for (std::string line; std::getline(std::cin, line);) {
        std::lock_guard lock(s->m);
        s->lines.push_back(std::move(line));
        s->cv.notify_one();
      }
      std::lock_guard lock(s->m);
      s->eof = true;
      s->cv.notify_one();
    }).detach();
  }
  // A line if one is waiting; with `block`, waits for one (false at the end of input).
  bool next(std::string& out, bool block) {
    Shared& s = *shared_;
    std::unique_lock lock(s.m);
    if (block) s.cv.wait(lock, [&] { return !s.lines.empty() || s.eof; });
    if (s.lines.empty()) return false;
    out = std::move(s.lines.front());
    s.lines.pop_front();
    return true;
  }

 private:
  struct Shared {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::string> lines;
    bool eof = false;
  };
  std::shared_ptr<Shared> shared_;
};

// Esc and the phone's back button: every active component with an `onBack` operation gets it.
void pressBack(World& world) {
  static const Name onBack("onBack");
  std::vector<Ref<Component>> listeners;
  for (Component* c : world.allComponents())
    if (c && c->isActiveAndEnabled() && c->classInfo().findOp(onBack)) listeners.emplace_back(c);
  for (auto& r : listeners)
    if (Component* c = r.get()) c->call(onBack);
}

// The command line's time service address and certificates replace the settings' ones.
void applyTimeServiceOptions(const Options& options) {
  if (!options.timeServiceUrl && !options.timeServiceCaFile) return;
  Settings s = currentSettings();
  if (options.timeServiceUrl) s.timeServiceUrl = *options.timeServiceUrl;
  if (options.timeServiceCaFile) s.timeServiceCaFile = options.timeServiceCaFile->string();
  setCurrentSettings(std::move(s));
}

}  // namespace

int checkData(const Options& options) {
  registerEverything();
  gfx::SpriteBank sprites;
  sprites.loadFolder(options.assets / "sprites");
  AssetLookup assets;
  assets.sprite = [&](std::string_view n) { return sprites.find(n); };
  assets.sound = [](std::string_view n) { return AudioService::knows(n); };
  std::string report;
  const bool ok = checkAllData(options.assets, report, &assets);
  std::fputs(report.c_str(), stdout);
  return ok ? 0 : 1;
}

int run(const Options& options) noexcept {
  const auto started = std::chrono::steady_clock::now();
  device::Options dev;
  dev.dataDir = options.dataDir;
  dev.language = options.language;
  device::configure(device::detect(dev, device::processEnvironment()));
  log::info(std::string("device: data folder ") + device::dataFolder().string() + ", language " +
            device::languageCode(device::language()));
  log::info("data: " + options.assets.string());
  // The settings travel with the data folder (--assets), wherever the game was started from.
  setCurrentSettings(loadSettings(options.assets / kSettingsFile));
  // Held until the game ends: a second copy on the same folder runs without saving.
  const save::FolderLock dataFolderLock = save::claimDataFolder(device::dataFolder());

  registerEverything();
  applyTimeServiceOptions(options);

  gfx::SpriteBank sprites;
  sprites.loadFolder(options.assets / "sprites");
  const gfx::Font font = gfx::Font::load(options.assets / "font" / "western.font");
  UiImage::nativeSizeOf = [&sprites](gfx::FrameId id) {
    const auto& i = sprites.info(id);
    return Vec2{i.targetWidth(), i.targetHeight()};
  };

  AudioService audio(options.headless ? AudioService::Output::silent : AudioService::Output::speakers);
  AudioService::install(&audio);
  // With speakers every clip is made on a worker thread from the start, the ones the game asks
  // for first, so no frame stalls to synthesise a music track the first time it plays (the
  // battle's load did, for up to 0.8 s). A silent output (headless, or no sound card) needs
  // only each clip's length: sources play for exactly as long, and nothing is synthesised.
  // A build without threads of its own (the web page) makes each clip at its first play.
  audio.clips().setMaking(!audio.real()         ? audio::ClipBank::Making::lengthsOnly
                          : kBackgroundThreads ? audio::ClipBank::Making::ahead
                                               : audio::ClipBank::Making::now);
  // Animators read their controllers from the same assets folder.
  anim::ControllerLibrary::global().setDirectory((options.assets / "anim").string());

  std::unique_ptr<VideoBackend> video;
  if (!options.headless) {
    WindowOptions w;
    w.width = options.width;
    w.height = options.height;
    w.fullscreen = options.fullscreen;
    video = makeWindowBackend(sprites, font, w);
    if (!video) {
      // An invisible game at full speed helps nobody: say how to run without a window.
      log::error("no window could be opened: start the game from a graphical session, under xvfb-run, or "
                 "with --headless (and --script, --console, --autoplay or --frames; docs/automation.md)");
      UiImage::nativeSizeOf = nullptr;
      AudioService::install(nullptr);
      return 1;
    }
  }
  const bool headless = options.headless;
  if (!video) video = makeHeadlessBackend(sprites, font, options.width, options.height);
  installWebAddressOpener(!headless);

  const uint64_t seed = options.seed ? *options.seed : std::random_device{}();
  World world(seed);
  JsonSceneSource source(options.assets);
  // In the window the menu shows for seconds: time enough to parse every file, so the battle's
  // first load only builds. A headless run reaches the battle in milliseconds, and would only
  // pay for the files it never loads.
  if (!headless) source.parseAhead();
  world.setSceneSource(&source);
  AssetLookup assets;
  assets.sprite = [&sprites](std::string_view n) { return sprites.find(n); };
  assets.sound = [](std::string_view n) { return AudioService::knows(n); };
  world.setAssets(assets);
  world.setFixedDeltaTime(static_cast<float>(kStep));
  const auto followScreen = [&world, &video] {
    const ScreenShape shape = video->screenShape();
    world.setDisplay(Display{shape.width, shape.portrait});
  };
  followScreen();

  Renderer renderer(sprites);
  gfx::DrawList frame;
  PointerInput pointer;

  ConsoleHost host;
  host.sprites = &sprites;
  host.hasScene = [&source](std::string_view n) { return source.hasScene(n); };
  host.back = [&world] { pressBack(world); };
  host.screenshot = [&](const std::filesystem::path& file, std::string& error) {
    // A relative name stays inside --out-dir (or the working folder): "../x.png" is refused.
    // An absolute one is the caller's choice.
    if (file.is_relative()) {
      const auto inside = file.lexically_normal();
      if (inside.empty() || *inside.begin() == "..") {
        error = "a relative screenshot path must stay inside " +
                (options.outDir.empty() ? std::string("the working folder") : "--out-dir " + options.outDir.string());
        return false;
      }
    }
    const auto target = file.is_relative() && !options.outDir.empty() ? options.outDir / file : file;
    if (!target.parent_path().empty() && !device::ensureFolder(target.parent_path())) {
      error = "cannot create the folder of " + target.string();
      return false;
    }
    renderer.build(world, frame);
    if (!video->screenshot(frame, target)) {
      error = "could not write " + target.string();
      return false;
    }
    return true;
  };
  ConsoleSession session(world, host);
  // A page hosting the game (the web build) takes the answers to the lines it typed.
  session.output = [&video, toStdout = session.output](const std::string& line) {
    if (!video->consoleAnswer(line)) toStdout(line);
  };
  // "--script -" reads the script from standard input, as the console does.
  const bool scriptFromStdin = options.script && *options.script == "-";
  if (options.script && !scriptFromStdin) {
    std::string err;
    if (!session.loadScriptFile(*options.script, err)) {
      log::error(err);
      AudioService::install(nullptr);
      return 1;
    }
  }
  std::unique_ptr<StdinLines> stdinLines;
  if (options.console || scriptFromStdin) stdinLines = std::make_unique<StdinLines>();
  world.onSceneLoaded = [&pointer] { pointer.cancelAll(); };

  // The first scene; a missing or broken one falls back to the demo so the game still opens.
  std::string first = options.scene;
  if (!source.hasScene(first)) {
    log::warn("no scene named '" + first + "' in " + options.assets.string() + ": starting the Demo scene");
    first = "Demo";
  }
  if (!world.loadSceneNow(first) && first != "Demo") {
    log::warn("the scene '" + first + "' could not be built: starting the Demo scene");
    world.loadSceneNow("Demo");
  }

  bool paused = false;
  auto oneFrame = [&] {
    world.step(static_cast<float>(kStep));
    audio.tick(world);
    session.afterFrame();
  };

  // One frame before any command, so the scene's objects have started when the first one runs.
  oneFrame();
  if (options.autoplay) startAutoplay(world, options);
  // --frames / --seconds end every kind of run; counted from here, as the autoplay run counts.
  long framesRun = 0;
  const double startTime = world.time();
  auto limitReached = [&] {
    return (options.maxFrames > 0 && framesRun >= options.maxFrames) ||
           (options.maxSeconds > 0 && world.time() - startTime >= options.maxSeconds - 1e-9);
  };
  auto limitedFrame = [&] {
    oneFrame();
    ++framesRun;
  };
  const bool limited = options.maxFrames > 0 || options.maxSeconds > 0;
  if (headless && options.autoplay && !options.script && !options.console) {
    const auto eachGame = [&options](const AutoplayGame& game) {
      if (options.autoplayGames > 1) {
        std::puts(game.line().c_str());
        std::fflush(stdout);
      }
    };
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    const AutoplayRun played = runAutoplay(
        world, options, oneFrame,
        [&] { return world.quitRequested() || session.quitRequested() || g_stopRequested != 0; }, eachGame);
    std::puts(played.line().c_str());
  } else if (headless && !options.script && !options.console) {
    if (!limited) log::warn("headless: nothing to run (give --script FILE, --console, --autoplay or --frames N); quitting");
    while (limited && !limitReached() && !world.quitRequested()) limitedFrame();
  } else if (headless) {
    while (true) {
      session.pump();
      if (session.quitRequested() || world.quitRequested() || limitReached()) break;
      if (session.idle()) {
        std::string line;
        if (stdinLines && stdinLines->next(line, true)) {
          session.push(std::move(line));
          continue;
        }
        break;  // the script is done and no console is listening
      }
      limitedFrame();
    }
  } else {
    std::vector<InputEvent> events;
    auto last = std::chrono::steady_clock::now();
    FrameClock clock(kStep, kMaxCatchUp);
    bool firstFrameShown = false;
    const auto windowFrame = [&] {
      if (world.quitRequested() || session.quitRequested() || limitReached()) return false;
      events.clear();
      video->pollEvents(events);
      for (const InputEvent& e : events) {
        switch (e.kind) {
          case InputEvent::Kind::quit: world.quit(); break;
          case InputEvent::Kind::pause:
            paused = true;
            pointer.cancelAll();
            break;
          case InputEvent::Kind::resume: paused = false; break;
          case InputEvent::Kind::back:
            if (!paused && !world.display().portrait) pressBack(world);
            break;
          default:
            if (!paused) pointer.handle(world, e);
        }
      }
      if (stdinLines)
        for (std::string line; stdinLines->next(line, false);) session.push(std::move(line));
      for (std::string line; video->nextConsoleLine(line);) session.push(std::move(line));

      const auto now = std::chrono::steady_clock::now();
      const double elapsed = std::chrono::duration<double>(now - last).count();
      last = now;
      // Time spent paused is not game time, nor time with the phone upright: then frames of no
      // game time keep the "turn your phone" notice up and let its panel take the taps.
      const int due = paused ? 0 : clock.advance(elapsed);
      const bool upright = world.display().portrait;
      const int steps = upright ? 0 : due;
      if (upright && !paused) world.step(0.f);
      for (int i = 0; i < steps && !world.quitRequested() && !session.quitRequested() && !limitReached(); ++i) {
        session.pump();
        limitedFrame();
      }
      session.pump();
      followScreen();  // the window may have been resized or turned
      renderer.build(world, frame);
      video->present(frame);
      if (!firstFrameShown) {
        firstFrameShown = true;
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        const long wallMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        log::info("window: first frame shown " + std::to_string(wallMs) + " ms after start (" +
                  std::to_string(cpu.tv_sec * 1000 + cpu.tv_nsec / 1000000) + " ms of this thread's CPU)");
      }
      if (paused) std::this_thread::sleep_for(std::chrono::milliseconds(30));
      return true;
    };
    video->runFrames(windowFrame);
  }

  if (limited && limitReached())
    log::info("stopped after " + std::to_string(framesRun) + " frames (" + std::to_string(world.time() - startTime) +
              " s of game time), as --frames / --seconds asked");
  const int code = session.failed() ? 1 : 0;
  world.shutdown();
  UiImage::nativeSizeOf = nullptr;  // it reads the sprite bank, which ends with this function
  AudioService::install(nullptr);
  return code;
}

}  // namespace wd::game
