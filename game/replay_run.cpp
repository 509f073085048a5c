/*
 * Installs process-wide hooks that let a run be written down as it goes, or fed back from a
 * recording and compared with it. While recording, wrappers around the real time service client
 * and device clock pass values through and write them, and the notification watch feeds a running
 * hash. In a replay the same hooks hand out the recorded values, and applyDue plays inputs before
 * a step while afterStep compares hashes after it. Events are matched by the world's frame count,
 * and the first mismatch is kept as the drift that ends the replay. Each hook is a single slot, so
 * two of these objects must not be alive together.
 */
#include "game/replay_run.hpp"

#include <algorithm>

#include "platform/ads/advert_service.hpp"
#include "platform/base/log.hpp"
#include "platform/console/console.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/trace.hpp"
#include "platform/engine/world.hpp"
#include "platform/net/http_client.hpp"

namespace wd::game {

namespace {

using K = RecordedEvent::Kind;

// Fractions of a millisecond are dropped by the cast, so 1.9 ms after the epoch becomes 1.
std::int64_t millisOf(std::chrono::system_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// What a recorded or replayed run installed goes back to the game's own: no watches, the system's
// time service client and clock, the system's time zone.
void uninstallHooks() {
  g_postRecord = nullptr;
  ads::g_outcomeWatch = nullptr;
  net::HttpClient::install(nullptr);
  // The device is copied and put back with just its clock changed, so its other fields keep
  // whatever the run left in them.
  device::Device d = device::current();
  d.clock = std::make_shared<device::SystemClock>();
  device::configure(std::move(d));
  device::fixUtcOffset(std::nullopt);
}

// Names a frame for drift messages, counting 60 frames to the second: frame 150 gives "frame 150
// (2.50 s of game time)". Even the largest 64-bit count needs about 65 characters, so the buffer
// does not cut it.
std::string atFrame(std::uint64_t frame) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "frame %llu (%.2f s of game time)", static_cast<unsigned long long>(frame),
                static_cast<double>(frame) / 60.0);
  return buf;
}

}  // namespace

// ---- recording ----

// The time service's client of a recorded run: the real one, its answers written down as the
// game takes them.
class GameRecording::Http final : public net::HttpClient {
 public:
  // The current client is captured here, so this must be built before it is installed itself;
  // otherwise get would forward to itself without end.
  explicit Http(GameRecording& owner) : owner_(owner), inner_(net::HttpClient::current()) {}
  std::unique_ptr<net::HttpRequest> get(const net::HttpGet& request) override {
    return std::make_unique<Request>(owner_, inner_.get(request));
  }

 private:
  class Request final : public net::HttpRequest {
   public:
    Request(GameRecording& owner, std::unique_ptr<net::HttpRequest> inner) : owner_(owner), inner_(std::move(inner)) {}
    [[nodiscard]] bool done() const noexcept override { return inner_->done(); }
    // The answer is stamped with the frame at which the game takes it, not the one at which it
    // arrived, because the taking is what the game can react to. The replay holds its answer back
    // until that same frame.
    [[nodiscard]] net::HttpResult take() override {
      net::HttpResult r = inner_->take();
      RecordedEvent e;
      e.kind = K::time;
      e.frame = owner_.frame();
      e.ok = r.ok;
      e.status = r.status;
      e.text = r.body;
      e.detail = r.error;
      owner_.write(e);
      return r;
    }

   private:
    GameRecording& owner_;
    std::unique_ptr<net::HttpRequest> inner_;
  };
  GameRecording& owner_;
  net::HttpClient& inner_;
};

// The device clock of a recorded run: the real one to the millisecond, every reading written.
class GameRecording::Clock final : public device::Clock {
 public:
  Clock(GameRecording& owner, std::shared_ptr<const device::Clock> inner) : owner_(owner), inner_(std::move(inner)) {}
  [[nodiscard]] std::chrono::system_clock::time_point now() const override {
    const std::int64_t ms = millisOf(inner_->now());
    RecordedEvent e;
    e.kind = K::clock;
    e.frame = owner_.frame();
    e.millis = ms;
    owner_.write(e);
    // The game gets the rounded value that was written, not the finer original, so a replay
    // returns exactly the same time.
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
  }

 private:
  GameRecording& owner_;
  std::shared_ptr<const device::Clock> inner_;
};

GameRecording::GameRecording(std::unique_ptr<Recorder> recorder) : recorder_(std::move(recorder)) {
  g_postRecord = [this](Name name, const Component* sender) { hash_.post(name, sender); };
  ads::g_outcomeWatch = [this](std::string_view placement, ads::ShowResult result) {
    RecordedEvent e;
    e.kind = K::advert;
    e.frame = frame();
    e.text = std::string(placement);
    e.detail = std::string(ads::resultName(result));
    write(e);
  };
  http_ = std::make_unique<Http>(*this);
  net::HttpClient::install(http_.get());
  device::Device d = device::current();
  // The old clock goes into the wrapper before the field is overwritten, so the real clock stays
  // alive inside it and readings still come from it.
  d.clock = std::make_shared<Clock>(*this, d.clock);
  device::configure(std::move(d));
}

// The hooks are removed in the destructor's body, before the members go, so the installed client
// pointer is cleared while http_ still exists.
GameRecording::~GameRecording() { uninstallHooks(); }

// Without a world the frame is 0, so clock readings and answers from before it exists are stamped
// 0. The replay counts the same way, and they match.
std::uint64_t GameRecording::frame() const noexcept { return world_ ? world_->frameCount() : 0; }

void GameRecording::input(const InputEvent& in) {
  RecordedEvent e;
  e.frame = frame();
  switch (in.kind) {
    case InputEvent::Kind::pointerDown: e.kind = K::down; break;
    case InputEvent::Kind::pointerMove: e.kind = K::move; break;
    case InputEvent::Kind::pointerUp: e.kind = K::up; break;
    case InputEvent::Kind::back: e.kind = K::back; break;
    case InputEvent::Kind::pause: e.kind = K::pause; break;
    case InputEvent::Kind::resume: e.kind = K::resume; break;
    default: return;
  }
  e.point = in.canvas;
  e.finger = in.finger;
  write(e);
}

void GameRecording::screen(float width, bool portrait, bool motion) {
  // Safe to call with an unchanged shape: a line is written for the first call and then when one
  // of the three values differs. Width is compared exactly.
  if (width_ && *width_ == width && portrait_ == portrait && motion_ == motion) return;
  width_ = width;
  portrait_ = portrait;
  motion_ = motion;
  RecordedEvent e;
  e.kind = K::screen;
  e.frame = frame();
  e.width = width;
  e.portrait = portrait;
  e.motion = motion;
  write(e);
}

void GameRecording::console(const std::string& line) {
  if (!changesTheGame(line)) return;
  RecordedEvent e;
  e.kind = K::console;
  e.frame = frame();
  e.text = line;
  write(e);
}

// The recorder gathers consecutive calls into one line with a count, which stillNext later counts
// down.
void GameRecording::stillFrame() { recorder_->stillFrame(frame()); }

void GameRecording::frameDone() { recorder_->frameDone(frame(), hash_); }

// Call this after the last save has been written, since the final hash covers the save files in
// dataFolder. The frame comes from the caller rather than from world_.
std::uint64_t GameRecording::end(std::uint64_t frame, const EndState& state, const std::filesystem::path& dataFolder) {
  const std::uint64_t h = finalHash(hash_, state, dataFolder);
  recorder_->end(frame, h, hash_.posts());
  return h;
}

// ---- replay ----

// The time service's client of a replay: each request gets the recorded answer at its frame;
// one the recording never saw answered never is.
class GameReplay::Http final : public net::HttpClient {
 public:
  explicit Http(GameReplay& owner) : owner_(owner) {}
  std::unique_ptr<net::HttpRequest> get(const net::HttpGet&) override {
    // With no recorded answer left, the request is still created but its done stays false, as for
    // a request whose answer was never taken while recording.
    if (owner_.answers_.empty()) return std::make_unique<Request>(owner_, std::nullopt);
    RecordedEvent e = std::move(owner_.answers_.front());
    owner_.answers_.pop_front();
    return std::make_unique<Request>(owner_, std::move(e));
  }

 private:
  class Request final : public net::HttpRequest {
   public:
    Request(GameReplay& owner, std::optional<RecordedEvent> answer) : owner_(owner), answer_(std::move(answer)) {}
    // Ready from the recorded frame onwards, not just on it: a game that asks late still gets its
    // answer, and take then reports the difference as drift.
    [[nodiscard]] bool done() const noexcept override { return answer_ && owner_.frame() >= answer_->frame; }
    [[nodiscard]] net::HttpResult take() override {
      net::HttpResult r;
      if (!answer_) return r;
      if (owner_.frame() != answer_->frame)
        owner_.drifted("the time service's answer was taken at " + atFrame(owner_.frame()) + ", recorded at " +
                       atFrame(answer_->frame));
      r.ok = answer_->ok;
      r.status = answer_->status;
      r.body = answer_->text;
      r.error = answer_->detail;
      return r;
    }

   private:
    GameReplay& owner_;
    std::optional<RecordedEvent> answer_;
  };
  GameReplay& owner_;
};

// The device clock of a replay: the recorded readings, in order.
class GameReplay::Clock final : public device::Clock {
 public:
  explicit Clock(GameReplay& owner) : owner_(owner) {}
  [[nodiscard]] std::chrono::system_clock::time_point now() const override {
    auto& q = owner_.clocks_;
    if (!q.empty()) {
      last_ = q.front().millis;
      if (q.front().frame != owner_.frame())
        owner_.drifted("the device clock was read at " + atFrame(owner_.frame()) + ", recorded at " +
                       atFrame(q.front().frame));
      q.pop_front();
    } else {
      // When the readings run out, the last one is repeated, or 1970 if there was none, so the
      // caller still gets a time while the drift ends the replay.
      owner_.drifted("the device clock was read at " + atFrame(owner_.frame()) + " more often than recorded");
    }
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(last_));
  }

 private:
  GameReplay& owner_;
  mutable std::int64_t last_ = 0;
};

GameReplay::GameReplay(Recording recording) : rec_(std::move(recording)) {
  // The answers, readings and outcomes are taken when the game asks; the rest at their frames.
  std::vector<RecordedEvent> inputs;
  // Each queue keeps the recording's order, as the values are handed out from the front. What
  // stays in rec_.events, including checks, still frames and the cut, is walked by next_ alone.
  for (RecordedEvent& e : rec_.events) {
    if (e.kind == K::time) answers_.push_back(std::move(e));
    else if (e.kind == K::clock) clocks_.push_back(std::move(e));
    else if (e.kind == K::advert) adverts_.push_back(std::move(e));
    else inputs.push_back(std::move(e));
  }
  rec_.events = std::move(inputs);
  g_postRecord = [this](Name name, const Component* sender) {
    hash_.post(name, sender);
    ++postsThisFrame_;
    // Eight names are enough for a drift message; postsThisFrame_ counts the rest, so a busy frame
    // does not grow the list.
    if (namesThisFrame_.size() < 8) namesThisFrame_.push_back(name.str());
  };
  ads::g_outcomeWatch = [this](std::string_view placement, ads::ShowResult result) {
    const std::string outcome = std::string(placement) + " " + std::string(ads::resultName(result));
    if (adverts_.empty()) {
      drifted("an advert ended (" + outcome + ") at " + atFrame(frame()) + " where the recording has none");
      return;
    }
    // Moved out before the pop, which destroys the queue's element; the message below still needs
    // its text.
    const RecordedEvent e = std::move(adverts_.front());
    adverts_.pop_front();
    if (e.frame != frame() || e.text + " " + e.detail != outcome)
      drifted("an advert ended " + outcome + " at " + atFrame(frame()) + "; the recording has " + e.text + " " +
              e.detail + " at " + atFrame(e.frame));
  };
  http_ = std::make_unique<Http>(*this);
  net::HttpClient::install(http_.get());
  device::Device d = device::current();
  d.clock = std::make_shared<Clock>(*this);
  device::configure(std::move(d));
  device::fixUtcOffset(rec_.start.utcOffset);
}

GameReplay::~GameReplay() { uninstallHooks(); }

std::uint64_t GameReplay::frame() const noexcept { return world_ ? world_->frameCount() : 0; }

void GameReplay::drifted(std::string why) {
  // Later differences usually follow from the first, so just the first is kept.
  if (!drift_) drift_ = std::move(why);
}

// With an end record the run lasts until its frame, even when the last input came earlier: an end
// at 600 after an input at 540 means 60 more frames. Without one, as after a crash, the last event
// left in rec_.events decides.
std::uint64_t GameReplay::lastFrame() const noexcept {
  if (rec_.end) return rec_.end->frame;
  return rec_.events.empty() ? 0 : rec_.events.back().frame;
}

// Plays the events stamped with the current frame, in order. At frame 120 an event for 120 is
// played, one for 121 waits, and one for 118 is drift, since its moment has passed. A handler may
// itself cause drift, which stops the loop before the next event.
void GameReplay::applyDue(const Handlers& h) {
  const std::uint64_t now = frame();
  while (next_ < rec_.events.size() && rec_.events[next_].frame <= now && !drift_) {
    const RecordedEvent& e = rec_.events[next_];
    if (e.frame < now) {
      drifted("the recording's input at " + atFrame(e.frame) + " was not played (the replay is at " + atFrame(now) +
              ")");
      return;
    }
    // Advanced before the handler runs, so the event counts as played whatever the handler does.
    ++next_;
    InputEvent in;
    in.canvas = e.point;
    in.finger = e.finger;
    switch (e.kind) {
      case K::down:
        in.kind = InputEvent::Kind::pointerDown;
        h.pointer(in);
        break;
      case K::move:
        in.kind = InputEvent::Kind::pointerMove;
        h.pointer(in);
        break;
      case K::up:
        in.kind = InputEvent::Kind::pointerUp;
        h.pointer(in);
        break;
      case K::back: h.back(); break;
      case K::pause: h.pause(); break;
      case K::resume: h.resume(); break;
      case K::screen: h.screen(e.width, e.portrait, e.motion); break;
      case K::still: stillLeft_ = e.count; break;
      case K::console: h.console(e.text); break;
      case K::check:
        // Checks are made after the step (afterStep); one left here was a frame of no posts.
        drifted("at " + atFrame(e.frame) + " the recording posted notifications and the replay did not");
        return;
      case K::cut: pastCut_ = true; break;
      default: break;
    }
  }
}

// Tells the caller whether the next frame is one of no game time, and uses it up: a recorded count
// of 3 gives true three times, then false.
bool GameReplay::stillNext() noexcept {
  if (stillLeft_ <= 0) return false;
  --stillLeft_;
  return true;
}

// Call once after each step, before the next applyDue, so that a check stamped with the new frame
// is consumed here. The hash runs over the whole game, so a difference in one frame would show in
// later checks too.
void GameReplay::afterStep() {
  const std::uint64_t now = frame();
  const bool posted = hash_.posts() != checkedPosts_;
  // The per-frame counters are reset before the drift test, so they stay bounded to one frame even
  // after the replay has parted.
  checkedPosts_ = hash_.posts();
  const std::size_t count = postsThisFrame_;
  std::vector<std::string> names = std::move(namesThisFrame_);
  namesThisFrame_.clear();
  postsThisFrame_ = 0;
  if (drift_) return;
  auto whatPosted = [&] {
    std::string s;
    for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
    if (count > names.size()) s += ", ...";
    return count == 0 ? std::string("the replay posted none in that frame")
                      : "in that frame the replay posted " + std::to_string(count) + ": " + s;
  };
  // A check counts only if it is the very next event and carries this frame. It is compared even
  // when the replay posted nothing, which catches notifications that went missing.
  const bool recordedCheck =
      next_ < rec_.events.size() && rec_.events[next_].kind == K::check && rec_.events[next_].frame == now;
  if (recordedCheck) {
    const RecordedEvent& e = rec_.events[next_++];
    if (e.hash != hash_.value())
      drifted("the notifications part from the recording at " + atFrame(now) + ": recorded hash " + hex(e.hash) +
              ", replayed " + hex(hash_.value()) + "; " + whatPosted());
  } else if (posted && !pastCut_) {
    // The recorder writes a check for a frame that posted something, so posts without one are a
    // difference. Past the size cap there are no more checks to expect, and posts are let through.
    drifted("the notifications part from the recording at " + atFrame(now) +
            ": the recording posted none in that frame; " + whatPosted());
  }
}

// Drift ends the replay at once. Otherwise the inputs must all be played and the last frame
// reached; both are needed, as the end may lie well after the last input.
bool GameReplay::over() const noexcept {
  if (drift_) return true;
  if (next_ < rec_.events.size()) return false;
  return frame() >= lastFrame();
}

}  // namespace wd::game
