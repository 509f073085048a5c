#pragma once
// A sound emitter on a scene object: one clip that plays, loops and stops, plus one-shots
// layered on top. Fields may be changed directly; they reach the mixer before the next
// call and at every frame. Muting silences without stopping, so the position is kept.
#include <cstdint>
#include <string_view>

#include "platform/audio/mixer.hpp"
#include "platform/engine/object.hpp"

namespace wd {

class AudioSource : public Component {
 public:
  WD_CLASS(AudioSource)

  SoundRef clip;
  bool loop = false;
  float volume = 1;  // 0..1
  bool mute = false;
  bool playOnAwake = false;  // plays its clip each time it is enabled

  static void reflect(Reflect<AudioSource>& r);

  void onEnable() override;
  void onDisable() override;
  void update() override;
  void onDestroy() override;

  // Starts the clip from its beginning (again, when already playing).
  void play();
  // Stops the clip and every one-shot.
  void stop();
  [[nodiscard]] bool isPlaying() const;
  // Changes the clip; the old one stops.
  void setClip(const SoundRef& c);
  void setClip(std::string_view name);
  // Plays `c` once on top of everything else, at volume x volumeScale and `pitch` times its
  // speed (Mixer::playOneShot). Empty clips do nothing.
  void playOneShot(const SoundRef& c, float volumeScale = 1.f, float pitch = 1.f);
  void playOneShot(std::string_view name, float volumeScale = 1.f, float pitch = 1.f);
  // Pushes changed fields to the mixer now instead of at the next frame.
  void refresh() { sync(); }
  // The mixer source behind this component on the current service, made on first use.
  [[nodiscard]] audio::SourceId mixerSource() const { return sync(); }
  // Seconds into the clip; 0 when stopped.
  [[nodiscard]] double time() const;

 private:
  // Creates the mixer source when needed and pushes changed fields to it.
  audio::SourceId sync() const;
  void release() noexcept;

  mutable audio::SourceId id_ = audio::SourceId::none;
  mutable uint64_t service_ = 0;
  mutable std::string appliedClip_;
  mutable bool appliedLoop_ = false;
  mutable float appliedVolume_ = -1;
  mutable bool appliedMute_ = false;
};

}  // namespace wd
