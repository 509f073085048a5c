// The only file that talks to SDL's audio.
#include <SDL.h>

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

}  // namespace

std::unique_ptr<AudioDevice> openSpeakers(Mixer& mixer) {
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
