#pragma once
// Where the mix goes: the sound card (SDL on the desktop, Web Audio in the browser), or
// nowhere at game-time speed.
#include <memory>

#include "platform/audio/mixer.hpp"

namespace wd::audio {

class AudioDevice {
 public:
  virtual ~AudioDevice();
  // True when sound really comes out of a speaker.
  [[nodiscard]] virtual bool real() const = 0;
  // Called once per frame with the frame's game time.
  virtual void pump(double dtSeconds) = 0;
};

// Opens the default output. On the desktop (sdl_device.cpp) SDL's audio thread pulls the mix
// from `mixer` and pump does nothing; in the browser (web_device.cpp) pump hands the mix of the
// next moments to Web Audio. Returns null (one log line) when there is no usable output,
// including SDL's dummy and disk drivers; the caller then uses makeSilentDevice. The mixer must
// outlive it.
[[nodiscard]] std::unique_ptr<AudioDevice> openSpeakers(Mixer& mixer);

// Renders nothing but advances `mixer` by the game time given to pump, so is-playing
// behaves the same with and without a sound card.
[[nodiscard]] std::unique_ptr<AudioDevice> makeSilentDevice(Mixer& mixer);

}  // namespace wd::audio
