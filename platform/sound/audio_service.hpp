#pragma once
// The game's audio: the mixer, the output device and the bank of synthesised clips.
// The application creates one and installs it; until then (and in tests) a silent service
// stands in, so audio sources behave the same with or without a sound card.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/audio/clip_bank.hpp"
#include "platform/audio/device.hpp"
#include "platform/audio/mixer.hpp"

namespace wd {

class World;

class AudioService {
 public:
  enum class Output { speakers, silent };

  // `speakers` tries the sound card and falls back to silence (one log line) without one.
  explicit AudioService(Output output = Output::silent);
  ~AudioService();
  AudioService(const AudioService&) = delete;
  AudioService& operator=(const AudioService&) = delete;

  // The installed service, or the silent stand-in.
  [[nodiscard]] static AudioService& current();
  // Makes `s` the current service (null: back to the stand-in). A service uninstalls itself
  // when destroyed.
  static void install(AudioService* s) noexcept;
  // Installs a service for as long as it lives, then goes back to the stand-in.
  class Installation {
   public:
    explicit Installation(AudioService& s) noexcept { install(&s); }
    ~Installation() { install(nullptr); }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;
  };

  [[nodiscard]] audio::Mixer& mixer() noexcept { return mixer_; }
  [[nodiscard]] audio::ClipBank& clips() noexcept { return clips_; }
  // Never null: unknown names get a short silent clip and one warning.
  [[nodiscard]] audio::ClipPtr clip(std::string_view name) { return clips_.get(name); }
  [[nodiscard]] static bool knows(std::string_view name) noexcept { return audio::ClipBank::known(name); }
  // True when sound really comes out of a speaker.
  [[nodiscard]] bool real() const noexcept { return device_ && device_->real(); }
  // Distinguishes services, so a source made on an older one knows to start again.
  [[nodiscard]] uint64_t serial() const noexcept { return serial_; }

  // Advances playback by one frame of the world's game time, and holds it while the world
  // is paused. Audio sources call it every frame; only the first call per world frame
  // counts, so the application need not.
  void tick(const World& world);
  // Advances by `dt` seconds now (tools and tests that run no world).
  void pump(double dt);

 private:
  audio::Mixer mixer_;
  audio::ClipBank clips_;
  std::unique_ptr<audio::AudioDevice> device_;
  uint64_t serial_;
  const World* lastWorld_ = nullptr;
  uint64_t lastFrame_ = 0;
};

}  // namespace wd
