#include "game/app.hpp"

#include <signal.h>

#include <chrono>
#include <csignal>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <deque>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/save/folder_lock.hpp"
#include "core/save/save_writer.hpp"
#include "core/settings/settings.hpp"
#include "game/autoplay_option.hpp"
#include "game/frame_clock.hpp"
#include "game/game_classes.hpp"
#include "game/game_commands.hpp"
#include "game/replay_run.hpp"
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
#include "platform/render/screen_feedback.hpp"
#include "platform/scene/check_data.hpp"
#include "platform/scene/engine_classes.hpp"
#include "platform/scene/json_scene_source.hpp"
#include "platform/sound/audio_service.hpp"
#include "platform/sound/sound_commands.hpp"

namespace wd::game {

namespace {

// SIGTERM or SIGINT ends a headless run as `quit` does: at the end of the frame, with the saves
// still waiting written and the exit status of a normal end (an autoplay run prints its figures,
// so the sanitizers' exit checks still run). A window gets them as SDL's quit event.
volatile std::sig_atomic_t g_stopRequested = 0;
extern "C" void requestStop(int signal) { g_stopRequested = signal; }

bool stopRequested() { return g_stopRequested != 0; }

void stopOnSignals() {
  struct sigaction action {};
  action.sa_handler = requestStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the threads' reads go on; the main thread polls the flag
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

void sayStopped() {
  if (g_stopRequested)
    log::info(std::string("stopped by ") + (g_stopRequested == SIGINT ? "SIGINT" : "SIGTERM") +
              "; ending as quit does (saves written)");
}

// Where clips are made between frames (a build without threads), the time a frame gives to it:
// with the page's own ~1 ms of a battle frame, 2 ms keeps most frames near 3 ms, a fifth of a
// 60 Hz frame, and the whole catalogue is still made in the first seconds of the title (a piece
// can run past the budget: an effect or a music note is made whole, docs/audio.md).
constexpr double kClipMakingPerFrame = 0.002;
// The time a window's frame gives to the work done ahead on the game's own thread, so that the
// battle's first load only builds its objects: without threads the scene and template files,
// the animator controllers and the atlas's sprites; on the desktop (whose workers parse the
// files and make the sprites) the controllers alone. 3 ms, beside the clips' 2, keeps the
// title's frames under half of a 60 Hz frame, and most of the work is done in the title's first
// seconds (a file, a controller or a sprite is made whole).
constexpr double kWorkAheadPerFrame = 0.003;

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
  // A line if one is waiting; with `block`, waits for one (false at the end of input, or once
  // a stop signal came).
  bool next(std::string& out, bool block) {
    Shared& s = *shared_;
    std::unique_lock lock(s.m);
    if (block)
      while (!s.cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return !s.lines.empty() || s.eof; }))
        if (stopRequested()) return false;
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

// Everything one run holds, made in this order and ended in the reverse one: the hooks it
// installs (native image sizes, the audio service, the store page opener) go with it, however
// the run ends.
class Game {
 public:
  // Null, with a log line, when the window the options ask for cannot be opened. A recorded
  // run hands its recording (game/replay_run.hpp), a replay its recording to play.
  static std::unique_ptr<Game> open(const Options& options, std::chrono::steady_clock::time_point started,
                                    GameRecording* recording = nullptr, GameReplay* replay = nullptr);

  int play();
  // What the run ended on (score, coins, the state store), taken before its world ended.
  [[nodiscard]] const EndState& endState() const noexcept { return endState_; }

 private:
  Game(const Options& options, std::chrono::steady_clock::time_point started);

  void startFirstScene();
  [[nodiscard]] std::string firstSceneName() const;
  void oneFrame();
  [[nodiscard]] bool limitReached() const;
  void limitedFrame();
  [[nodiscard]] bool screenshot(const std::filesystem::path& file, std::string& error);
  void followScreen();
  // A slice of the work done ahead where there are no threads; true once nothing is left.
  bool workAhead(double budgetSeconds);

  void autoplayHeadless();
  void headlessUntilLimit();
  void headlessScript();
  void windowLoop();
  // One pass of the window loop: events, due steps, one picture. False once the run is over.
  bool windowFrame();
  // A replay: headless as fast as it goes, or in a window at --speed with pause and step keys.
  void replayHeadless();
  void replayStep();
  bool replayWindowFrame();
  [[nodiscard]] GameReplay::Handlers replayHandlers();

  // A copy: in the browser the frame loop outlives the frames of the calls that made the game.
  const Options options_;
  const std::chrono::steady_clock::time_point started_;  // when the process began the run
  gfx::SpriteBank sprites_;
  const gfx::Font font_;
  const NativeSizesFrom nativeSizes_{sprites_};
  AudioService audio_;
  const AudioService::Installation audioInstalled_{audio_};
  std::unique_ptr<VideoBackend> video_;
  std::optional<WebAddressOpener> storePage_;
  // Saves are written on a worker where there are threads; declared before the world, so it is
  // uninstalled (after writing what is left) once the world's last saves are handed to it.
  std::optional<save::SaveWriter> saves_;
  World world_;
  JsonSceneSource source_;
  Renderer renderer_{sprites_};
  gfx::DrawList frame_;
  PointerInput pointer_;
  ConsoleHost host_;
  ConsoleSession session_{world_, host_};
  std::unique_ptr<StdinLines> stdinLines_;

  // --frames / --seconds end every kind of run; counted from the first frame on.
  long framesRun_ = 0;
  double startTime_ = 0;
  // The window loop's clock and state.
  FrameClock clock_{kStep, kMaxCatchUp};
  std::chrono::steady_clock::time_point last_;
  std::vector<InputEvent> events_;
  bool paused_ = false;
  bool firstFrameShown_ = false;
  int sceneShown_ = -1;  // the scene serial the window was last told of
  bool aheadDone_ = false;
  int aheadFrames_ = 0;

  GameRecording* rec_ = nullptr;
  GameReplay* replay_ = nullptr;
  GameReplay::Handlers replayHandlers_;
  // What the window's loop calls each pass, kept here for the same reason as options_: the page
  // keeps calling it after the stack it was handed from is gone.
  std::function<bool()> frameLoop_ = [this] { return replay_ ? replayWindowFrame() : windowFrame(); };
  EndState endState_;
  // The replay viewer: paused, a frame step asked for, speed.
  bool viewerPaused_ = false;
  bool viewerStep_ = false;
  double viewerSpeed_ = 1;
};

Game::Game(const Options& options, std::chrono::steady_clock::time_point started)
    : options_(options),
      started_(started),
      font_(gfx::Font::load(options.assets / "font" / "western.font")),
      audio_(options.headless ? AudioService::Output::silent : AudioService::Output::speakers),
      world_(options.seed ? *options.seed : std::random_device{}()),
      source_(options.assets) {
  if (kBackgroundThreads) saves_.emplace();
  sprites_.loadFolder(options.assets / "sprites");
  // With speakers every clip is made on a worker thread from the start, the ones the game asks
  // for first, so no frame stalls to synthesise a music track the first time it plays (the
  // battle's load did, for up to 0.8 s). A silent output (headless, or no sound card) needs
  // only each clip's length: sources play for exactly as long, and nothing is synthesised.
  // A build without threads of its own (the web page) makes them a slice each frame instead
  // (kClipMakingPerFrame).
  audio_.clips().setMaking(!audio_.real()       ? audio::ClipBank::Making::lengthsOnly
                           : kBackgroundThreads ? audio::ClipBank::Making::ahead
                                                : audio::ClipBank::Making::sliced);
  // Animators read their controllers from the same assets folder.
  anim::ControllerLibrary::global().setDirectory((options.assets / "anim").string());
  // A window reads them between the title's frames (workAhead), so the battle's load, which
  // reads every controller its animators name, finds them read; a headless run reads them all
  // before its first frame (Game::open).
  if (!options.headless) anim::ControllerLibrary::global().readInSlices();
}

std::unique_ptr<Game> Game::open(const Options& options, std::chrono::steady_clock::time_point started,
                                 GameRecording* recording, GameReplay* replay) {
  std::unique_ptr<Game> game(new Game(options, started));
  Game& g = *game;
  g.rec_ = recording;
  g.replay_ = replay;
  g.viewerSpeed_ = options.speed;
  if (recording) {
    recording->setWorld(&g.world_);
    g.session_.onCommand = [recording](const std::string& line) { recording->console(line); };
    g.session_.failureNote = [recording] {
      return "; this game's recording: " + recording->recorder().file().string();
    };
  }
  if (replay) {
    replay->setWorld(&g.world_);
    g.replayHandlers_ = g.replayHandlers();
  }
  if (!options.headless) {
    WindowOptions w;
    w.width = options.width;
    w.height = options.height;
    w.fullscreen = options.fullscreen;
    g.video_ = makeWindowBackend(g.sprites_, g.font_, w);
    if (!g.video_) {
      // An invisible game at full speed helps nobody: say how to run without a window.
      log::error(
          "no window could be opened: start the game from a graphical session, under xvfb-run, or "
          "with --headless (and --script, --console, --autoplay or --frames; docs/automation.md)");
      return nullptr;
    }
  } else {
    g.video_ = makeHeadlessBackend(g.sprites_, g.font_, options.width, options.height);
  }
  g.storePage_.emplace(!options.headless);

  // Every file is parsed before the battle's first load, so a load only builds its objects and
  // no step in the battle reads a template (headless runs read the animators' controllers
  // first too). In the window the menu shows for seconds, time
  // enough to parse them on a worker; a headless run reaches the battle in milliseconds, so it
  // parses them before its first frame.
  if (options.headless) {
    g.source_.parseAll();
    anim::ControllerLibrary::global().readAll();
  } else {
    g.source_.parseAhead();
  }
  g.world_.setSceneSource(&g.source_);
  AssetLookup assets;
  assets.sprite = [&sprites = g.sprites_](std::string_view n) { return sprites.find(n); };
  assets.sound = [](std::string_view n) { return AudioService::knows(n); };
  g.world_.setAssets(assets);
  g.world_.setFixedDeltaTime(static_cast<float>(kStep));
  g.followScreen();
  g.world_.onSceneLoaded = [&pointer = g.pointer_] { pointer.cancelAll(); };

  g.host_.sprites = &g.sprites_;
  g.host_.hasScene = [&source = g.source_](std::string_view n) { return source.hasScene(n); };
  g.host_.back = [&world = g.world_] { pressBack(world); };
  g.host_.screenshot = [&g](const std::filesystem::path& file, std::string& error) {
    return g.screenshot(file, error);
  };
  // A page hosting the game (the web build) takes the answers to the lines it typed.
  g.session_.output = [&video = g.video_, toStdout = g.session_.output](const std::string& line) {
    if (!video->consoleAnswer(line)) toStdout(line);
  };
  // "--script -" reads the script from standard input, as the console does.
  const bool scriptFromStdin = options.script && *options.script == "-";
  if (options.script && !scriptFromStdin) {
    std::string err;
    if (!g.session_.loadScriptFile(*options.script, err)) {
      log::error(err);
      return nullptr;
    }
  }
  if (options.console || scriptFromStdin) g.stdinLines_ = std::make_unique<StdinLines>();
  return game;
}

void Game::followScreen() {
  if (replay_) return;  // a replay's screen is the recording's
  const ScreenShape shape = video_->screenShape();
  world_.setDisplay(Display{shape.width, shape.portrait});
  // Shake and flashes: off by the settings, the command line, or the system's preference.
  ScreenFeedback::motionAllowed =
      !(currentSettings().reduceMotion || options_.reduceMotion || video_->prefersReducedMotion());
  if (rec_) rec_->screen(shape.width, shape.portrait, ScreenFeedback::motionAllowed);
}

bool Game::screenshot(const std::filesystem::path& file, std::string& error) {
  // Screenshots are written only inside --out-dir (or the working folder without one): a
  // relative name goes under it, an absolute one must already lie in it, and neither may leave
  // it ("../x.png", "/etc/x.png", or through a link inside the folder that points out of it).
  std::error_code ec;
  const std::string folderName =
      options_.outDir.empty() ? std::string("the working folder") : "--out-dir " + options_.outDir.string();
  const std::filesystem::path base = std::filesystem::weakly_canonical(
      std::filesystem::absolute(options_.outDir.empty() ? "." : options_.outDir, ec), ec);
  const std::filesystem::path wanted = file.is_relative() ? base / file : file;
  const std::filesystem::path target = std::filesystem::weakly_canonical(wanted.lexically_normal(), ec);
  const auto inside = ec || target.filename().empty() ? std::filesystem::path("..") : target.lexically_relative(base);
  if (inside.empty() || *inside.begin() == ".." || inside == ".") {
    error = "screenshot: " + file.string() + " is outside " + folderName + " (" + base.string() +
            "); screenshots are written only inside it";
    return false;
  }
  if (!target.parent_path().empty() && !device::ensureFolder(target.parent_path())) {
    error = "cannot create the folder of " + target.string();
    return false;
  }
  renderer_.build(world_, frame_);
  if (!video_->screenshot(frame_, target)) {
    error = "could not write " + target.string();
    return false;
  }
  return true;
}

std::string Game::firstSceneName() const {
  if (source_.hasScene(options_.scene)) return options_.scene;
  log::warn("no scene named '" + options_.scene + "' in " + options_.assets.string() + ": starting the Demo scene");
  return "Demo";
}

void Game::startFirstScene() {
  // The first scene; a missing or broken one falls back to the demo so the game still opens.
  const std::string first = firstSceneName();
  if (!world_.loadSceneNow(first) && first != "Demo") {
    log::warn("the scene '" + first + "' could not be built: starting the Demo scene");
    world_.loadSceneNow("Demo");
  }
}

void Game::oneFrame() {
  world_.step(static_cast<float>(kStep));
  audio_.tick(world_);
  if (rec_) rec_->frameDone();
  if (replay_) replay_->afterStep();
  session_.afterFrame();
}

bool Game::limitReached() const {
  return (options_.maxFrames > 0 && framesRun_ >= options_.maxFrames) ||
         (options_.maxSeconds > 0 && world_.time() - startTime_ >= options_.maxSeconds - 1e-9);
}

void Game::limitedFrame() {
  oneFrame();
  ++framesRun_;
}

int Game::play() {
  if (options_.headless) stopOnSignals();
  if (replay_) replay_->applyDue(replayHandlers_);  // the screen it starts on
  startFirstScene();
  // One frame before any command, so the scene's objects have started when the first one runs.
  oneFrame();
  if (options_.autoplay) startAutoplay(world_, options_);
  startTime_ = world_.time();
  const bool scripted = options_.script || options_.console;
  if (replay_ && options_.headless) replayHeadless();
  else if (replay_) {
    last_ = std::chrono::steady_clock::now();
    video_->runFrames(frameLoop_);
  } else if (!options_.headless) windowLoop();
  else if (options_.autoplay && !scripted) autoplayHeadless();
  else if (!scripted) headlessUntilLimit();
  else headlessScript();
  endState_ = EndState::of(world_);

  if (limitReached())
    log::info("stopped after " + std::to_string(framesRun_) + " frames (" + std::to_string(world_.time() - startTime_) +
              " s of game time), as --frames / --seconds asked");
  sayStopped();
  const int code = session_.failed() ? 1 : 0;
  world_.shutdown();
  return code;
}

void Game::autoplayHeadless() {
  const auto eachGame = [this](const AutoplayGame& game) {
    if (options_.autoplayGames > 1) {
      std::puts(game.line().c_str());
      std::fflush(stdout);
    }
  };
  const AutoplayRun played = runAutoplay(
      world_, options_, [this] { oneFrame(); },
      [this] { return world_.quitRequested() || session_.quitRequested() || stopRequested(); }, eachGame);
  std::puts(played.line().c_str());
}

void Game::headlessUntilLimit() {
  const bool limited = options_.maxFrames > 0 || options_.maxSeconds > 0;
  if (!limited)
    log::warn("headless: nothing to run (give --script FILE, --console, --autoplay or --frames N); quitting");
  while (limited && !limitReached() && !world_.quitRequested() && !stopRequested()) limitedFrame();
}

void Game::headlessScript() {
  while (true) {
    session_.pump();
    if (session_.quitRequested() || world_.quitRequested() || limitReached() || stopRequested()) break;
    if (session_.idle()) {
      std::string line;
      if (stdinLines_ && stdinLines_->next(line, true)) {
        session_.push(std::move(line));
        continue;
      }
      break;  // the script is done and no console is listening
    }
    limitedFrame();
  }
}

void Game::windowLoop() {
  last_ = std::chrono::steady_clock::now();
  video_->runFrames(frameLoop_);
}

bool Game::windowFrame() {
  if (world_.quitRequested() && !session_.quitRequested() && !limitReached() && !video_->closeOnQuit()) {
    world_.cancelQuit();
    log::info("quit: the window stays open: back to the first scene");
    world_.loadScene(firstSceneName());
  }
  if (world_.quitRequested() || session_.quitRequested() || limitReached()) return false;
  events_.clear();
  video_->pollEvents(events_);
  for (const InputEvent& e : events_) {
    switch (e.kind) {
      case InputEvent::Kind::quit: world_.quit(); break;
      case InputEvent::Kind::pause:
        paused_ = true;
        if (rec_) rec_->input(e);
        pointer_.cancelAll();
        break;
      case InputEvent::Kind::resume:
        paused_ = false;
        if (rec_) rec_->input(e);
        break;
      case InputEvent::Kind::back:
        if (!paused_ && !world_.display().portrait) {
          if (rec_) rec_->input(e);
          pressBack(world_);
        }
        break;
      case InputEvent::Kind::key: break;  // the replay viewer's keys
      default:
        if (!paused_) {
          if (rec_) rec_->input(e);
          pointer_.handle(world_, e);
        }
    }
  }
  if (stdinLines_)
    for (std::string line; stdinLines_->next(line, false);) session_.push(std::move(line));
  for (std::string line; video_->nextConsoleLine(line);) session_.push(std::move(line));

  const auto now = std::chrono::steady_clock::now();
  const double elapsed = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  // Time spent paused is not game time, nor time with the phone upright: then frames of no
  // game time keep the "turn your phone" notice up and let its panel take the taps.
  const int due = paused_ ? 0 : clock_.advance(elapsed);
  const bool upright = world_.display().portrait;
  const int steps = upright ? 0 : due;
  if (upright && !paused_) {
    if (rec_) rec_->stillFrame();
    world_.step(0.f);
    if (rec_) rec_->frameDone();
  }
  for (int i = 0; i < steps && !world_.quitRequested() && !session_.quitRequested() && !limitReached(); ++i) {
    session_.pump();
    limitedFrame();
  }
  session_.pump();
  followScreen();  // the window may have been resized or turned
  renderer_.build(world_, frame_);
  video_->present(frame_);
  if (world_.sceneSerial() != sceneShown_) {
    sceneShown_ = world_.sceneSerial();
    video_->sceneShown(world_.sceneName());
  }
  const auto making = std::chrono::steady_clock::now();
  audio_.clips().makeSome(kClipMakingPerFrame);
  // A piece of a clip is made whole and may run far past its budget (an effect on a slow
  // phone); then the work ahead waits for the next frame, so no frame pays for two long pieces.
  const bool roomLeft =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - making).count() < 2 * kClipMakingPerFrame;
  if (!aheadDone_ && roomLeft) {
    aheadDone_ = workAhead(kWorkAheadPerFrame);
    ++aheadFrames_;
    if (aheadDone_ && aheadFrames_ > 1) {
      const auto ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count();
      log::info("window: scene files, controllers and sprites made ahead in " + std::to_string(aheadFrames_) +
                " frames, " + std::to_string(ms) + " ms after start");
    }
  }
  if (!firstFrameShown_) {
    firstFrameShown_ = true;
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    const auto wallMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count();
    log::info("window: first frame shown " + std::to_string(wallMs) + " ms after start (" +
              std::to_string(cpu.tv_sec * 1000 + cpu.tv_nsec / 1000000) + " ms of this thread's CPU)");
  }
  if (paused_) std::this_thread::sleep_for(std::chrono::milliseconds(30));
  return true;
}

GameReplay::Handlers Game::replayHandlers() {
  GameReplay::Handlers h;
  h.pointer = [this](const InputEvent& e) { pointer_.handle(world_, e); };
  h.back = [this] { pressBack(world_); };
  h.pause = [this] { pointer_.cancelAll(); };
  h.resume = [] {};
  h.screen = [this](float width, bool portrait, bool motion) {
    world_.setDisplay(Display{width, portrait});
    ScreenFeedback::motionAllowed = motion;  // a shake moves the camera the taps go through
  };
  h.console = [this](const std::string& line) {
    ConsoleContext ctx{world_, host_, &session_};
    (void)CommandRegistry::global().execute(ctx, line);
  };
  return h;
}

void Game::replayStep() {
  if (replay_->stillNext()) {
    world_.step(0.f);
    replay_->afterStep();
  } else {
    oneFrame();
  }
}

void Game::replayHeadless() {
  while (true) {
    replay_->applyDue(replayHandlers_);
    if (replay_->over() || world_.quitRequested() || stopRequested()) break;
    replayStep();
  }
}

bool Game::replayWindowFrame() {
  events_.clear();
  video_->pollEvents(events_);
  for (const InputEvent& e : events_) {
    if (e.kind == InputEvent::Kind::quit) return false;
    if (e.kind != InputEvent::Kind::key) continue;  // the viewer plays the recording's inputs only
    if (e.key == ' ') {
      viewerPaused_ = !viewerPaused_;
      log::info(std::string("replay: ") + (viewerPaused_ ? "paused at frame " : "playing from frame ") +
                std::to_string(world_.frameCount()));
    } else if (e.key == '.') {
      viewerPaused_ = true;
      viewerStep_ = true;
    } else if (e.key == '+' || e.key == '-') {
      viewerSpeed_ = std::clamp(e.key == '+' ? viewerSpeed_ * 2 : viewerSpeed_ / 2, 0.0625, 64.0);
      log::info("replay: speed " + std::to_string(viewerSpeed_));
    }
  }
  const auto now = std::chrono::steady_clock::now();
  const double elapsed = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  int due = viewerPaused_ ? 0 : clock_.advance(elapsed * viewerSpeed_);
  if (viewerStep_) {
    due = 1;
    viewerStep_ = false;
  }
  bool over = false;
  for (int i = 0; i < due; ++i) {
    replay_->applyDue(replayHandlers_);
    if ((over = replay_->over() || world_.quitRequested())) break;
    replayStep();
  }
  renderer_.build(world_, frame_);
  video_->present(frame_);
  audio_.clips().makeSome(kClipMakingPerFrame);
  if (!aheadDone_) aheadDone_ = workAhead(kWorkAheadPerFrame);
  if (viewerPaused_) std::this_thread::sleep_for(std::chrono::milliseconds(15));
  return !over;
}

bool Game::workAhead(double budgetSeconds) {
  // One kind at a time, in the order a load needs them: the files that say what to build, the
  // controllers its animators read as they wake, then the pictures it draws. Each does at least
  // one piece. A desktop window has only the controllers to do here (its files are parsed and
  // its sprites made by workers); a headless run nothing (parseAll, readAll).
  if (!source_.parseSome(budgetSeconds)) return false;
  if (!anim::ControllerLibrary::global().readSome(budgetSeconds)) return false;
  return video_->drawAhead(budgetSeconds);
}

// The device (data folder, language) and the settings, before anything reads them.
void configureDevice(const Options& options) {
  device::Options dev;
  dev.dataDir = options.dataDir;
  dev.language = options.language;
  device::configure(device::detect(dev, device::processEnvironment()));
  log::info(std::string("device: data folder ") + device::dataFolder().string() + ", language " +
            device::languageCode(device::language()));
  log::info("data: " + options.assets.string());
  // The settings travel with the data folder (--assets), wherever the game was started from.
  setCurrentSettings(loadSettings(options.assets / kSettingsFile));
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

namespace {

// Where a crash says this run's recording is: written by the signal handler without allocating.
char g_recordingPath[4096];

void crashed(int sig) {
  const char head[] = "[error] the game crashed (signal ";
  char num[8];
  int n = 0;
  for (int v = sig; v > 0 && n < 6; v /= 10) num[n++] = static_cast<char>('0' + v % 10);
  [[maybe_unused]] ssize_t w = ::write(2, head, sizeof head - 1);
  while (n > 0) w = ::write(2, &num[--n], 1);
  const char mid[] = "); this game's recording, up to its last frame: ";
  w = ::write(2, mid, sizeof mid - 1);
  w = ::write(2, g_recordingPath, std::strlen(g_recordingPath));
  w = ::write(2, "\n", 1);
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

std::optional<std::string> fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

// The file this run records to: --record's, else, in a window or the page, a new one among the
// few kept in the data folder. Empty: this run is not recorded.
std::filesystem::path recordingFile(const Options& options) {
  if (options.record) return *options.record;
  const int keep = currentSettings().keepRecordings;
  if (options.headless || keep <= 0) return {};
  const auto folder = device::dataFolder() / "recordings";
  if (!device::ensureFolder(folder)) return {};
  return nextKeptRecording(folder, keep, std::chrono::system_clock::now());
}

std::unique_ptr<GameRecording> startRecording(Options& options) {
  const auto file = recordingFile(options);
  if (file.empty()) return nullptr;
  // The seed is chosen here when none was given, so the recording can say it.
  if (!options.seed) options.seed = std::random_device{}();
  RecordedStart s;
  s.version = version();
  s.seed = *options.seed;
  s.language = device::language();
  s.scene = options.scene;
  s.width = options.width;
  s.height = options.height;
  s.utcOffset = device::utcOffsetAt(std::chrono::system_clock::now());
  s.settings = settingsJson(currentSettings());
  s.datos = fileBytes(device::dataFolder() / "datos.dat");
  s.quest = fileBytes(device::dataFolder() / "quest.dat");
  s.autoplay = options.autoplay;
  s.autoplayGames = options.autoplayGames;
  std::string error;
  auto recorder = Recorder::open(file, s, error);
  if (!recorder) {
    // A run that cannot be recorded still plays: --record was asked for, so say it loudly.
    (options.record ? log::error : log::warn)(error + "; this run is not recorded");
    return nullptr;
  }
  log::info("recording: " + file.string());
  std::snprintf(g_recordingPath, sizeof g_recordingPath, "%s", file.c_str());
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, crashed);
  return std::make_unique<GameRecording>(std::move(recorder));
}

// A replay's private data folder: --data-dir when it holds no saves (a replay starts from the
// recording's and must not overwrite a player's), else a new temporary folder.
std::optional<std::filesystem::path> replayFolder(const Options& options, bool& temporary, std::string& error) {
  temporary = false;
  if (options.dataDir) {
    std::error_code ec;
    for (const char* name : {"datos.dat", "quest.dat"})
      if (std::filesystem::exists(*options.dataDir / name, ec)) {
        error = "--data-dir " + options.dataDir->string() +
                " holds saves; a replay starts from the recording's own and would overwrite them: give an empty folder";
        return std::nullopt;
      }
    if (!device::ensureFolder(*options.dataDir)) {
      error = "cannot make the folder " + options.dataDir->string();
      return std::nullopt;
    }
    return *options.dataDir;
  }
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / "westerndefense-replay-XXXXXX").string();
  if (ec || !::mkdtemp(pattern.data())) {
    error = "cannot make a temporary folder for the replay's saves";
    return std::nullopt;
  }
  temporary = true;
  return std::filesystem::path(pattern);
}

int replay(const Options& given, std::chrono::steady_clock::time_point started) {
  std::string error;
  auto recording = readRecording(*given.replay, error);
  if (!recording) {
    log::error("replay: " + error);
    return 1;
  }
  const RecordedStart& s = recording->start;
  Options options = given;
  options.seed = s.seed;
  options.language = s.language;
  options.scene = s.scene;
  if (options.headless) {
    options.width = s.width;
    options.height = s.height;
  }
  options.autoplay = s.autoplay;
  options.autoplayGames = s.autoplayGames;
  options.timeServiceUrl.reset();
  options.timeServiceCaFile.reset();
  bool temporary = false;
  const auto folder = replayFolder(options, temporary, error);
  if (!folder) {
    log::error("replay: " + error);
    return 1;
  }
  options.dataDir = *folder;
  for (const auto& [name, bytes] : {std::pair{"datos.dat", &s.datos}, std::pair{"quest.dat", &s.quest}})
    if (*bytes && !writeBytes(*folder / name, **bytes)) {
      log::error("replay: cannot write " + (*folder / name).string());
      return 1;
    }
  configureDevice(options);
  setCurrentSettings(settingsFrom(s.settings));
  log::info("replay: " + given.replay->string() + " (" + std::to_string(recording->events.size()) +
            " records, to frame " + std::to_string(recording->end ? recording->end->frame : 0) + ")");
  int code = 1;
  std::uint64_t hash = 0, posts = 0, frames = 0;
  std::optional<std::string> drift;
  std::optional<RecordedEvent> recorded;
  bool cut = false;
  bool replayReachedEnd = false;
  {
    const save::FolderLock lock = save::claimDataFolder(device::dataFolder());
    registerEverything();
    GameReplay replaying(std::move(*recording));
    std::unique_ptr<Game> game = Game::open(options, started, nullptr, &replaying);
    if (!game) return 1;
    code = game->play();
    frames = replaying.frame();
    replayReachedEnd = replaying.over();
    const EndState end = game->endState();
    replaying.setWorld(nullptr);
    game.reset();  // the last saves are written
    hash = finalHash(replaying.hash(), end, *folder);
    posts = replaying.hash().posts();
    drift = replaying.drift();
    recorded = replaying.recording().end;
    cut = replaying.recording().cut;
  }
  std::string verdict;
  if (drift) {
    verdict = "drift";
    log::error("replay: " + *drift);
  } else if (!recorded) {
    verdict = "unchecked";
    log::warn(std::string("replay: the recording has no end (the run ") +
              (cut ? "outgrew the recording's size cap" : "crashed or is still going") +
              "): played to its last record, nothing to compare the end with");
  } else if (frames < recorded->frame && !replayReachedEnd) {
    verdict = "stopped";
    log::warn("replay: stopped at frame " + std::to_string(frames) + " of " + std::to_string(recorded->frame) +
              " (the window was closed, or a signal): every frame up to there matched; the end is not compared");
  } else if (recorded->hash != hash || recorded->posts != posts || recorded->frame != frames) {
    verdict = "different";
    log::error("replay: the replay ended at frame " + std::to_string(frames) + " with " + std::to_string(posts) +
               " notifications and hash " + hex(hash) + "; the recording ended at frame " +
               std::to_string(recorded->frame) + " with " + std::to_string(recorded->posts) + " and hash " +
               hex(recorded->hash) + " (its score, coins or save files differ)");
  } else {
    verdict = "same";
  }
  std::printf("replay: result=%s frames=%llu posts=%llu hash=%s recorded=%s\n", verdict.c_str(),
              static_cast<unsigned long long>(frames), static_cast<unsigned long long>(posts), hex(hash).c_str(),
              recorded ? hex(recorded->hash).c_str() : "none");
  std::fflush(stdout);
  if (temporary) {
    std::error_code ec;
    std::filesystem::remove_all(*folder, ec);
  }
  return verdict == "same" || verdict == "unchecked" || verdict == "stopped" ? code : 1;
}

}  // namespace

int run(const Options& given) noexcept {
  const auto started = std::chrono::steady_clock::now();
  if (given.replay) return replay(given, started);
  Options options = given;
  configureDevice(options);
  // Held until the game ends: a second copy on the same folder runs without saving.
  const save::FolderLock dataFolderLock = save::claimDataFolder(device::dataFolder());
  registerEverything();
  applyTimeServiceOptions(options);
  const std::unique_ptr<GameRecording> recording = startRecording(options);
  // Held here for the whole run: a browser page's frame loop never returns (runFrames), and
  // nothing unwinds this frame, so the game lives as long as the page.
  std::unique_ptr<Game> game = Game::open(options, started, recording.get());
  if (!game) return 1;
  const int code = game->play();
  if (!recording) return code;
  const EndState end = game->endState();
  const std::uint64_t frames = recording->frame();
  recording->setWorld(nullptr);
  game.reset();  // the last saves are written
  const std::uint64_t hash = recording->end(frames, end, device::dataFolder());
  const std::string line = "record: frames=" + std::to_string(frames) +
                           " posts=" + std::to_string(recording->hash().posts()) + " hash=" + hex(hash) +
                           " file=" + recording->recorder().file().string();
  // --record asked for it: the line goes to standard output, where a replay's own line goes.
  if (options.record) {
    std::puts(line.c_str());
    std::fflush(stdout);
  } else {
    log::info(line);
  }
  return code;
}

}  // namespace wd::game
