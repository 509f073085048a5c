/*
 * Ties one mixer and its output device to the frames of a running world. Constructing a service
 * does not make it current: install() does, and current() builds a silent one on first need.
 */
#include "platform/sound/audio_service.hpp"

#include <atomic>

#include "platform/engine/world.hpp"

namespace wd {

namespace {
AudioService* g_installed = nullptr;
// Starts at 1, so the 0 an unused AudioSource holds matches no service.
std::atomic<uint64_t> g_serial{1};
}  // namespace

AudioService::AudioService(Output output) : serial_(g_serial++) {
  if (output == Output::speakers) device_ = audio::openSpeakers(mixer_);
  if (!device_) device_ = audio::makeSilentDevice(mixer_);
}

AudioService::~AudioService() {
  // An older service being destroyed leaves a newer installed one in place.
  if (g_installed == this) g_installed = nullptr;
  device_.reset();  // stops the audio thread before the mixer goes
}

AudioService& AudioService::current() {
  if (g_installed) return *g_installed;
  static AudioService fallback(Output::silent);
  return fallback;
}

void AudioService::install(AudioService* s) noexcept { g_installed = s; }

void AudioService::tick(const World& world) {
  if (&world == lastWorld_ && world.frameCount() == lastFrame_) return;
  lastWorld_ = &world;
  lastFrame_ = world.frameCount();
  if (mixer_.paused() != world.paused()) mixer_.setPaused(world.paused());
  pump(world.deltaTime());
}

void AudioService::pump(double dt) { device_->pump(dt); }

}  // namespace wd
