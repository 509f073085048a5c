/*
 * Mirrors a component's sound fields onto a mixer source that is created on demand. Calls that
 * need the source go through sync(), which makes it if necessary, pushes the fields that differ
 * from the last applied values, and returns the id to act on. An id means something only to the
 * service that made it, so it is kept together with that service's serial.
 */
#include "platform/sound/audio_source.hpp"

#include "platform/engine/world.hpp"
#include "platform/sound/audio_service.hpp"

namespace wd {

void AudioSource::reflect(Reflect<AudioSource>& r) {
  r.field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("volume", &AudioSource::volume)
      .field("mute", &AudioSource::mute)
      .field("playOnAwake", &AudioSource::playOnAwake);
  r.op("play", &AudioSource::play).op("stop", &AudioSource::stop);
}

// Destroys the source only on the service that made it; on a later service the same id could
// belong to someone else.
void AudioSource::release() noexcept {
  if (id_ == audio::SourceId::none) return;
  AudioService& s = AudioService::current();
  if (s.serial() == service_) s.mixer().destroySource(id_);
  id_ = audio::SourceId::none;
}

audio::SourceId AudioSource::sync() const {
  AudioService& s = AudioService::current();
  audio::Mixer& m = s.mixer();
  if (id_ == audio::SourceId::none || service_ != s.serial()) {
    // First use, or the service changed under us: start over on the current one.
    id_ = m.createSource();
    service_ = s.serial();
    appliedClip_.clear();
    appliedLoop_ = false;
    // -1 lies outside the volume range, so the first sync pushes the volume. The other resets rely
    // on a new source having no clip, loop or mute.
    appliedVolume_ = -1;
    appliedMute_ = false;
  }
  // Compared by name: setting the same clip again changes nothing in the mixer.
  if (appliedClip_ != clip.name) {
    appliedClip_ = clip.name;
    m.setClip(id_, clip.empty() ? nullptr : s.clip(clip.name));
  }
  if (appliedLoop_ != loop) m.setLoop(id_, appliedLoop_ = loop);
  if (appliedVolume_ != volume) m.setVolume(id_, appliedVolume_ = volume);
  if (appliedMute_ != mute) m.setMute(id_, appliedMute_ = mute);
  return id_;
}

void AudioSource::onEnable() {
  if (playOnAwake && !clip.empty()) play();
}

void AudioSource::onDisable() {
  // Without this check stop() would create a source just to silence it.
  if (id_ != audio::SourceId::none) stop();
}

void AudioSource::update() {
  // Changed fields go in before the tick, so this frame already plays with them.
  sync();
  AudioService::current().tick(world());
}

void AudioSource::onDestroy() { release(); }

void AudioSource::play() {
  audio::SourceId id = sync();
  // Checked after sync(), so a clip that was just emptied still reaches the mixer.
  if (clip.empty()) return;
  AudioService::current().mixer().play(id);
}

void AudioSource::stop() { AudioService::current().mixer().stop(sync()); }

bool AudioSource::isPlaying() const {
  if (id_ == audio::SourceId::none) return false;
  return AudioService::current().mixer().isPlaying(sync());
}

void AudioSource::setClip(const SoundRef& c) {
  clip = c;
  sync();
}

void AudioSource::setClip(std::string_view name) { setClip(SoundRef{std::string(name)}); }

void AudioSource::playOneShot(const SoundRef& c, float volumeScale, float pitch) {
  playOneShot(std::string_view(c.name), volumeScale, pitch);
}

void AudioSource::playOneShot(std::string_view name, float volumeScale, float pitch) {
  if (name.empty()) return;
  audio::SourceId id = sync();
  AudioService& s = AudioService::current();
  s.mixer().playOneShot(id, s.clip(name), volumeScale, pitch);
}

double AudioSource::time() const {
  if (id_ == audio::SourceId::none) return 0;
  return AudioService::current().mixer().position(sync());
}

}  // namespace wd
