// The only file that talks to SDL's audio.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/audio/device.hpp"
#include "platform/base/log.hpp"

namespace wd::audio {
namespace {

void SDLCALL pullMix(void* userdata, Uint8* stream, int bytes) {
  auto* mixer = static_cast<Mixer*>(userdata);
  const int frames = bytes / static_cast<int>(2 * sizeof(float));
  mixer->render(reinterpret_cast<float*>(stream), frames);
  const int used = frames * static_cast<int>(2 * sizeof(float));
  if (used < bytes) std::memset(stream + used, 0, static_cast<std::size_t>(bytes - used));
}

class SdlDevice final : public AudioDevice {
 public:
  explicit SdlDevice(SDL_AudioDeviceID id) : id_(id) {}
  ~SdlDevice() override {
    SDL_CloseAudioDevice(id_);  // waits for a callback in progress
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

  [[nodiscard]] bool real() const override { return true; }
  void pump(double) override {}

 private:
  SDL_AudioDeviceID id_;
};

void logNoOutput(const std::string& why) { log::info("audio: no sound output (" + why + "); running silent"); }

// ALSA's library writes its own lines to stderr while SDL probes it ("ALSA lib confmisc.c:855:
// cannot find card '0'", eight of them on a machine without a sound card), before the one line
// above says the same. Its messages go to the debug log instead: SDL opens libasound.so.2 by
// that name, so the handler set on our handle of it is the one SDL's copy uses.
void SDLCALL alsaMessage(const char* file, int line, const char* function, int, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  log::debug(std::string("audio: ALSA ") + (file ? file : "") + ":" + std::to_string(line) + " (" +
             (function ? function : "") + "): " + text);
}

void quietAlsa() {
  static const bool done = [] {
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);  // kept open for the handler's sake
    if (!alsa) return false;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto* setHandler = reinterpret_cast<int (*)(Handler)>(::dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler) setHandler(alsaMessage);
    return true;
  }();
  (void)done;
}

}  // namespace

std::unique_ptr<AudioDevice> openSpeakers(Mixer& mixer) {
  quietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logNoOutput(std::string("SDL audio init failed: ") + SDL_GetError());
    return nullptr;
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  const std::string driverName = driver ? driver : "";
  // These drivers accept a device but nobody hears it, and they would run the mix on
  // their own clock; the silent device keeps playback in step with game time instead.
  if (driverName.empty() || driverName == "dummy" || driverName == "disk") {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    logNoOutput("driver '" + driverName + "'");
    return nullptr;
  }

  SDL_AudioSpec want{};
  want.freq = mixer.sampleRate();
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;  // about 23 ms: low enough for taps, safe on slow phones
  want.callback = pullMix;
  want.userdata = &mixer;
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to whatever the hardware wants, so the mixer's format holds.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    std::string why = std::string("opening the device failed: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    logNoOutput(why);
    return nullptr;
  }
  SDL_PauseAudioDevice(id, 0);
  log::info("audio: output open on driver '" + driverName + "' at " + std::to_string(have.freq) + " Hz");
  return std::make_unique<SdlDevice>(id);
}

}  // namespace wd::audio
