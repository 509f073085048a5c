// The web build's sound output: Web Audio. Each frame pump hands the mix of the next few
// tens of milliseconds to the browser as a buffer scheduled right after the previous one, so
// the mixer's play heads follow the audio clock as they do under SDL's callback. Browsers keep
// audio suspended until the player first touches the page (the page's script resumes it then,
// web/page.js); until then, and while the page is hidden, the mix advances silently at game time.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/device.hpp"
#include "platform/base/log.hpp"

namespace wd::audio {
namespace {

// The browser's audio context is made at the first touch, click or key (page_glue.js calls
// Module.wdAudio.start()), when sound may start anyway: making it costs the page's start a
// good part of a frame on a slow phone, for a context that would stay suspended until then.
// The JavaScript of EM_JS and EM_ASM stays as written (a C++ formatter would break it).
// clang-format off
EM_JS(int, wd_audio_open, (int rate), {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  const a = {context: null, next: 0, loudest: 0};
  a.start = function () {
    if (a.context) return a.context;
    try {
      a.context = new Context({sampleRate: rate, latencyHint: "interactive"});
    } catch (e) {
      a.context = new Context();
    }
    return a.context;
  };
  Module.wdAudio = a;
  return 1;
});

// Seconds already queued ahead of what plays now; -1 while the browser keeps audio suspended
// (or before the first touch made the context).
EM_JS(double, wd_audio_ahead, (), {
  const a = Module.wdAudio;
  if (!a.context || a.context.state !== "running") return -1;
  return Math.max(0, a.next - a.context.currentTime);
});

EM_JS(void, wd_audio_queue, (const float* samples, int frames, int rate), {
  const a = Module.wdAudio;
  const buffer = a.context.createBuffer(2, frames, rate);
  const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
  const base = samples >> 2;
  let loudest = a.loudest;
  for (let i = 0; i < frames; i++) {
    left[i] = HEAPF32[base + 2 * i];
    right[i] = HEAPF32[base + 2 * i + 1];
    loudest = Math.max(loudest, Math.abs(left[i]), Math.abs(right[i]));
  }
  a.loudest = loudest;  // the loudest sample handed to Web Audio so far (the browser test hears with it)
  const source = a.context.createBufferSource();
  source.buffer = buffer;
  source.connect(a.context.destination);
  const at = Math.max(a.next, a.context.currentTime + 0.005);
  source.start(at);
  a.next = at + frames / rate;
});
// clang-format on

// Queued ahead of the audio clock: enough for a late frame or two, little enough for taps.
constexpr double kLeadSeconds = 0.06;
constexpr double kMaxBlockSeconds = 0.2;

class WebAudioDevice final : public AudioDevice {
 public:
  explicit WebAudioDevice(Mixer& mixer) : mixer_(mixer), silent_(makeSilentDevice(mixer)) {}
  [[nodiscard]] bool real() const override { return true; }

  void pump(double dtSeconds) override {
    const double ahead = wd_audio_ahead();
    if (ahead < 0) {
      silent_->pump(dtSeconds);
      return;
    }
    const double rate = mixer_.sampleRate();
    const double missing = std::min(kLeadSeconds - ahead, kMaxBlockSeconds);
    if (missing <= 0) return;
    // Whole blocks of 128 frames (Web Audio's own quantum).
    const int frames = static_cast<int>(std::ceil(missing * rate / 128.0)) * 128;
    block_.resize(static_cast<size_t>(frames) * 2);
    mixer_.render(block_.data(), frames);
    wd_audio_queue(block_.data(), frames, mixer_.sampleRate());
  }

 private:
  Mixer& mixer_;
  std::unique_ptr<AudioDevice> silent_;
  std::vector<float> block_;
};

}  // namespace

std::unique_ptr<AudioDevice> openSpeakers(Mixer& mixer) {
  if (wd_audio_open(mixer.sampleRate()) == 0) {
    log::info("audio: this browser has no Web Audio; running silent");
    return nullptr;
  }
  log::info("audio: Web Audio output at " + std::to_string(mixer.sampleRate()) + " Hz, started by the first touch");
  return std::make_unique<WebAudioDevice>(mixer);
}

}  // namespace wd::audio
