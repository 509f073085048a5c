#pragma once
// A run that is recorded, or replayed from a recording (game/replay.hpp, docs/replay.md): the
// hooks each installs for as long as it lives (the bus's post watch, the advert outcome watch,
// the time service's client and the device clock), and, for a replay, the recorded inputs
// handed to the game at their frames with the checks made after every frame.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/replay.hpp"

namespace wd::game {

class GameRecording {
 public:
  explicit GameRecording(std::unique_ptr<Recorder> recorder);
  ~GameRecording();
  GameRecording(const GameRecording&) = delete;
  GameRecording& operator=(const GameRecording&) = delete;

  void setWorld(const World* world) noexcept { world_ = world; }
  [[nodiscard]] std::uint64_t frame() const noexcept;

  // What reached the game between frames: a pointer event, back, pause, resume.
  void input(const InputEvent& e);
  void screen(float width, bool portrait, bool motion);
  void console(const std::string& line);
  // The next step has no game time (an upright screen).
  void stillFrame();
  // After every step.
  void frameDone();
  // Writes the end line; the final hash.
  std::uint64_t end(std::uint64_t frame, const EndState& state, const std::filesystem::path& dataFolder);

  [[nodiscard]] const RunHash& hash() const noexcept { return hash_; }
  [[nodiscard]] Recorder& recorder() noexcept { return *recorder_; }
  // Called by the hooks.
  void write(const RecordedEvent& e) { recorder_->write(e); }

 private:
  class Http;
  class Clock;
  std::unique_ptr<Recorder> recorder_;
  const World* world_ = nullptr;
  RunHash hash_;
  std::unique_ptr<Http> http_;
  std::optional<float> width_;
  bool portrait_ = false, motion_ = true;
};

class GameReplay {
 public:
  explicit GameReplay(Recording recording);
  ~GameReplay();
  GameReplay(const GameReplay&) = delete;
  GameReplay& operator=(const GameReplay&) = delete;

  void setWorld(const World* world) noexcept { world_ = world; }
  [[nodiscard]] std::uint64_t frame() const noexcept;
  [[nodiscard]] const Recording& recording() const noexcept { return rec_; }

  struct Handlers {
    std::function<void(const InputEvent&)> pointer;  // down, move, up
    std::function<void()> back, pause, resume;
    std::function<void(float width, bool portrait, bool motion)> screen;
    std::function<void(const std::string&)> console;
  };
  // Hands the game what came at the current frame, in the order it came.
  void applyDue(const Handlers& h);
  // The next step has no game time.
  [[nodiscard]] bool stillNext() noexcept;
  // After every step: compares this frame's notifications with the recording's.
  void afterStep();
  // Every input played and the recorded end reached (or a drift found).
  [[nodiscard]] bool over() const noexcept;
  [[nodiscard]] const std::optional<std::string>& drift() const noexcept { return drift_; }
  [[nodiscard]] const RunHash& hash() const noexcept { return hash_; }
  // The last frame the replay runs to.
  [[nodiscard]] std::uint64_t lastFrame() const noexcept;
  // Records the first place the replay parts from the recording (later ones are not news).
  void drifted(std::string why);

 private:
  class Http;
  class Clock;
  Recording rec_;
  const World* world_ = nullptr;
  RunHash hash_;
  std::size_t next_ = 0;
  std::uint64_t checkedPosts_ = 0;
  std::uint64_t postsThisFrame_ = 0;
  std::vector<std::string> namesThisFrame_;
  long stillLeft_ = 0;
  bool pastCut_ = false;  // the recording stopped at its size cap: nothing after it to check
  std::deque<RecordedEvent> adverts_, answers_, clocks_;
  std::optional<std::string> drift_;
  std::unique_ptr<Http> http_;
};

}  // namespace wd::game
