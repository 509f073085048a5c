#pragma once
// Mixes the game's audio sources into interleaved stereo. The game thread changes sources;
// the audio device's thread calls render. Both take one short lock: render copies what it
// needs and advances the play heads under it, then mixes outside it.
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/audio/clip.hpp"

namespace wd::audio {

enum class SourceId : std::uint32_t { none = 0 };

class Mixer {
 public:
  explicit Mixer(int sampleRate = kSampleRate);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  [[nodiscard]] int sampleRate() const noexcept { return sampleRate_; }

  [[nodiscard]] SourceId createSource();
  void destroySource(SourceId id);

  // Changing the clip stops the old one; one-shots already playing carry on.
  void setClip(SourceId id, ClipPtr clip);
  // Starts the source's clip from its beginning (again, if it was playing).
  void play(SourceId id);
  // Stops the clip and every one-shot on the source.
  void stop(SourceId id);
  void setLoop(SourceId id, bool loop);
  void setVolume(SourceId id, float volume);  // clamped to 0..1
  // Silences without stopping: play heads keep moving, so unmuting resumes mid-track.
  void setMute(SourceId id, bool muted);
  // Plays `clip` once on top of whatever the source plays, at the source's volume times
  // `volumeScale` (0..4) and `pitch` times its speed (0.5..2: higher and shorter above 1);
  // muted with the source, stopped with it.
  void playOneShot(SourceId id, ClipPtr clip, float volumeScale = 1.f, float pitch = 1.f);
  void setMasterVolume(float volume);  // clamped to 0..1
  // Holds everything where it is: a paused mixer renders silence and moves no play head, so
  // every clip and one-shot carries on from the same sample once it is unpaused.
  void setPaused(bool paused);
  [[nodiscard]] bool paused() const;

  // True while the clip plays (a looping clip until stopped) or any one-shot still sounds.
  [[nodiscard]] bool isPlaying(SourceId id) const;
  [[nodiscard]] ClipPtr clip(SourceId id) const;
  [[nodiscard]] bool loop(SourceId id) const;
  [[nodiscard]] float volume(SourceId id) const;
  [[nodiscard]] bool muted(SourceId id) const;
  // Seconds into the source's clip; 0 when stopped.
  [[nodiscard]] double position(SourceId id) const;
  [[nodiscard]] int oneShotCount(SourceId id) const;
  [[nodiscard]] float masterVolume() const;
  [[nodiscard]] std::size_t sourceCount() const;

  // Mixes `frames` frames of interleaved stereo into `out` and advances every play head.
  // A null `out` only advances (the silent device). Output stays inside [-1, 1].
  void render(float* out, int frames);

 private:
  struct Voice {
    ClipPtr clip;
    double position = 0;  // in clip frames
    float gain = 1.f;     // one-shot volume scale
    double rate = 1;      // one-shot pitch: clip frames per frame at the clip's own rate
  };
  struct Source {
    Voice main;
    bool playing = false;
    bool loop = false;
    bool muted = false;
    float volume = 1.f;
    std::vector<Voice> oneShots;
  };
  // What render needs to mix one voice once the lock is released.
  struct Job {
    ClipPtr clip;
    double position;
    double step;
    float gain;
    bool loop;
    int frames;  // may be fewer than asked when the clip ends inside this block
  };

  Source* find(SourceId id);
  const Source* find(SourceId id) const;
  void warnUnknown(SourceId id, const char* operation) const;
  // Advances `voice` by `frames` output frames and queues its mix; false once it has ended.
  bool advance(Voice& voice, bool loop, float gain, bool audible, int frames);
  void mixJob(const Job& job, float* mono) const;
  void limitInto(const float* mono, float* out, int frames);

  const int sampleRate_;
  mutable std::mutex mutex_;  // guards sources_, nextId_, master_, paused_, warned_
  std::unordered_map<std::uint32_t, Source> sources_;
  std::uint32_t nextId_ = 1;
  float master_ = 1.f;
  bool paused_ = false;
  mutable std::unordered_set<std::uint32_t> warned_;

  std::mutex renderMutex_;  // one render at a time; guards the scratch below
  std::vector<Job> jobs_;
  std::vector<float> mono_;
  float limiterGain_ = 1.f;
};

}  // namespace wd::audio
