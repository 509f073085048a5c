/*
 * Turns a table of sources, each with one main voice and a list of one-shots, into blocks of
 * limited stereo. Setters and getters hold mutex_ alone and touch only the table. render takes
 * renderMutex_ first and mutex_ inside it, has advance move the play heads and queue a Job per
 * audible voice, then releases mutex_ before mixJob sums the jobs into a mono buffer and limitInto
 * writes that to both channels. Each Job holds its own clip pointer, so a source may be changed or
 * destroyed while its last block is still being mixed.
 */
#include "platform/audio/mixer.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/log.hpp"

namespace wd::audio {
namespace {

// One source never keeps more than this many one-shots; the oldest gives way.
constexpr std::size_t kMaxOneShots = 48;
// The limiter holds peaks at about -1 dB and lets go over a tenth of a second.
constexpr float kLimitThreshold = 0.89f;
constexpr double kLimitReleaseSeconds = 0.1;

bool finite(float v) noexcept { return std::isfinite(v); }

}  // namespace

// A rate of zero or below is replaced because advance divides by sampleRate_ to find each voice's
// step.
Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : kSampleRate) {
  if (sampleRate <= 0) log::warn("audio: mixer asked for a sample rate <= 0; using 44100");
  // Room for 64 audible voices before push_back must allocate, which would happen while render
  // holds mutex_.
  jobs_.reserve(64);
}

Mixer::Source* Mixer::find(SourceId id) {
  auto it = sources_.find(static_cast<std::uint32_t>(id));
  return it == sources_.end() ? nullptr : &it->second;
}

const Mixer::Source* Mixer::find(SourceId id) const {
  auto it = sources_.find(static_cast<std::uint32_t>(id));
  return it == sources_.end() ? nullptr : &it->second;
}

// Called with mutex_ held, since warned_ is shared. The set is keyed by id alone, so after a
// warning about play a later stop on the same id is silent.
void Mixer::warnUnknown(SourceId id, const char* operation) const {
  // Once per id: a stale id polled every frame must not flood the log.
  if (!warned_.insert(static_cast<std::uint32_t>(id)).second) return;
  std::string line = "audio: ";
  line += operation;
  line += " on unknown source ";
  line += std::to_string(static_cast<std::uint32_t>(id));
  line += "; ignored";
  log::warn(line);
}

SourceId Mixer::createSource() {
  std::lock_guard lock(mutex_);
  // The counter wraps to 0 after the largest 32-bit id, and 0 is SourceId::none, so it starts
  // again from 1.
  if (nextId_ == 0) nextId_ = 1;
  std::uint32_t id = nextId_++;
  sources_.emplace(id, Source{});
  return static_cast<SourceId>(id);
}

void Mixer::destroySource(SourceId id) {
  std::lock_guard lock(mutex_);
  if (sources_.erase(static_cast<std::uint32_t>(id)) == 0) warnUnknown(id, "destroySource");
}

void Mixer::setClip(SourceId id, ClipPtr clip) {
  std::lock_guard lock(mutex_);
  Source* s = find(id);
  if (!s) return warnUnknown(id, "setClip");
  s->main = Voice{std::move(clip), 0, 1.f};
  s->playing = false;
}

void Mixer::play(SourceId id) {
  std::lock_guard lock(mutex_);
  Source* s = find(id);
  if (!s) return warnUnknown(id, "play");
  s->main.position = 0;
  s->playing = s->main.clip && s->main.clip->frames() > 0;
  if (!s->main.clip) log::debug("audio: play on a source without a clip");
}

void Mixer::stop(SourceId id) {
  std::lock_guard lock(mutex_);
  Source* s = find(id);
  if (!s) return warnUnknown(id, "stop");
  s->playing = false;
  s->main.position = 0;
  s->oneShots.clear();
}

void Mixer::setLoop(SourceId id, bool loop) {
  std::lock_guard lock(mutex_);
  Source* s = find(id);
  if (!s) return warnUnknown(id, "setLoop");
  s->loop = loop;
}

void Mixer::setVolume(SourceId id, float volume) {
  // std::clamp lets a NaN through, and render's base > 0 test would then silence the source.
  // Infinities are refused here too.
  if (!finite(volume)) {
    log::warn("audio: setVolume with a value that is not a number; volume unchanged");
    return;
  }
  std::lock_guard lock(mutex_);
  Source* s = find(id);
  if (!s) return warnUnknown(id, "setVolume");
  s->volume = std::clamp(volume, 0.f, 1.f);
}

void Mixer::setMute(SourceId id, bool muted) {
  std::lock_guard lock(mutex_);
  Source* s = find(id);
  if (!s) return warnUnknown(id, "setMute");
  s->muted = muted;
}

void Mixer::playOneShot(SourceId id, ClipPtr clip, float volumeScale, float pitch) {
  if (!clip || clip->frames() == 0) {
    log::warn("audio: playOneShot without a clip; nothing played");
    return;
  }
  if (!finite(volumeScale)) {
    log::warn("audio: playOneShot with a volume that is not a number; nothing played");
    return;
  }
  if (!finite(pitch)) {
    log::warn("audio: playOneShot with a pitch that is not a number; played at its own pitch");
    pitch = 1.f;
  }
  std::lock_guard lock(mutex_);
  Source* s = find(id);
  if (!s) return warnUnknown(id, "playOneShot");
  // New one-shots go on the back and render's erase_if keeps their order, so the front is the
  // oldest.
  if (s->oneShots.size() >= kMaxOneShots) s->oneShots.erase(s->oneShots.begin());
  // The lower pitch bound also keeps the voice's step above zero, which advance divides by.
  s->oneShots.push_back(Voice{std::move(clip), 0, std::clamp(volumeScale, 0.f, 4.f), std::clamp(pitch, 0.5f, 2.f)});
}

void Mixer::setMasterVolume(float volume) {
  if (!finite(volume)) {
    log::warn("audio: setMasterVolume with a value that is not a number; volume unchanged");
    return;
  }
  std::lock_guard lock(mutex_);
  master_ = std::clamp(volume, 0.f, 1.f);
}

bool Mixer::isPlaying(SourceId id) const {
  std::lock_guard lock(mutex_);
  const Source* s = find(id);
  if (!s) {
    warnUnknown(id, "isPlaying");
    return false;
  }
  return s->playing || !s->oneShots.empty();
}

ClipPtr Mixer::clip(SourceId id) const {
  std::lock_guard lock(mutex_);
  const Source* s = find(id);
  if (!s) {
    warnUnknown(id, "clip");
    return nullptr;
  }
  return s->main.clip;
}

bool Mixer::loop(SourceId id) const {
  std::lock_guard lock(mutex_);
  const Source* s = find(id);
  return s && s->loop;
}

float Mixer::volume(SourceId id) const {
  std::lock_guard lock(mutex_);
  const Source* s = find(id);
  return s ? s->volume : 0.f;
}

bool Mixer::muted(SourceId id) const {
  std::lock_guard lock(mutex_);
  const Source* s = find(id);
  return s && s->muted;
}

double Mixer::position(SourceId id) const {
  std::lock_guard lock(mutex_);
  const Source* s = find(id);
  // The play head counts clip frames, so it is divided by the clip's own rate, not the mixer's:
  // frame 11025 of a 22050 Hz clip is 0.5 seconds.
  if (!s || !s->playing || !s->main.clip || s->main.clip->sampleRate <= 0) return 0;
  return s->main.position / s->main.clip->sampleRate;
}

int Mixer::oneShotCount(SourceId id) const {
  std::lock_guard lock(mutex_);
  const Source* s = find(id);
  return s ? static_cast<int>(s->oneShots.size()) : 0;
}

void Mixer::setPaused(bool paused) {
  std::lock_guard lock(mutex_);
  paused_ = paused;
}

bool Mixer::paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

float Mixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return master_;
}

std::size_t Mixer::sourceCount() const {
  std::lock_guard lock(mutex_);
  return sources_.size();
}

// Runs under both of render's locks. The step is clip frames per output frame: a 22050 Hz clip in
// a 44100 Hz mix at rate 1 steps by 0.5, so 512 output frames move the head by 256.
bool Mixer::advance(Voice& voice, bool loop, float gain, bool audible, int frames) {
  const Clip* c = voice.clip.get();
  if (!c || c->frames() == 0 || c->sampleRate <= 0) return false;
  const auto length = static_cast<double>(c->frames());
  const double step = static_cast<double>(c->sampleRate) / sampleRate_ * voice.rate;
  const double start = voice.position;
  // A clip whose samples are still being made plays silently meanwhile: its play head moves.
  audible = audible && c->ready();
  if (loop) {
    if (audible) jobs_.push_back({voice.clip, start, step, gain, true, frames});
    // The head wraps here for the next block, while the job keeps the old start and mixJob wraps
    // for itself. With 1000 clip frames, start 900 and 200 steps of 1, the next block starts at
    // 100.
    voice.position = std::fmod(start + frames * step, length);
    return true;
  }
  // Output frames that still fall inside the clip. With length 1000, start 990 and step 1.5, 10 /
  // 1.5 rounds up to 7: the last one reads at 999, and the head ends at 1000.5, so the voice is
  // over.
  const double left = std::ceil((length - start) / step);
  if (left <= 0) return false;
  const int n = left < frames ? static_cast<int>(left) : frames;
  if (audible) jobs_.push_back({voice.clip, start, step, gain, false, n});
  voice.position = start + n * step;
  return voice.position < length;
}

void Mixer::mixJob(const Job& job, float* mono) const {
  const float* samples = job.clip->samples.data();
  const std::size_t length = job.clip->samples.size();
  if (length == 0) return;
  double pos = job.position;
  // A start between two samples needs interpolation even at step 1.
  if (job.step == 1.0 && pos == std::floor(pos)) {
    // The usual case: the clip is at the output rate, so no interpolation.
    auto index = static_cast<std::size_t>(pos);
    for (int i = 0; i < job.frames; ++i) {
      if (index >= length) {
        if (!job.loop) break;
        index = 0;
      }
      mono[i] += samples[index++] * job.gain;
    }
    return;
  }
  const auto len = static_cast<double>(length);
  for (int i = 0; i < job.frames; ++i) {
    if (pos >= len) {
      if (!job.loop) break;
      // fmod keeps the fraction past the end, so the loop stays in time: 1000.5 in a 1000-frame
      // clip becomes 0.5.
      pos = std::fmod(pos, len);
    }
    auto index = static_cast<std::size_t>(pos);
    auto frac = static_cast<float>(pos - static_cast<double>(index));
    float a = samples[index];
    // The last sample blends into the first when looping, and towards silence otherwise.
    float b = index + 1 < length ? samples[index + 1] : (job.loop ? samples[0] : 0.f);
    mono[i] += (a + (b - a) * frac) * job.gain;
    pos += job.step;
  }
}

void Mixer::limitInto(const float* mono, float* out, int frames) {
  // The share of the missing gain won back per frame. At 44100 Hz this is about 1/4410, so after
  // 0.1 seconds some 37% of the reduction remains.
  const auto release = static_cast<float>(1.0 - std::exp(-1.0 / (kLimitReleaseSeconds * sampleRate_)));
  float g = limiterGain_;
  for (int i = 0; i < frames; ++i) {
    float x = mono[i];
    if (!finite(x)) x = 0.f;  // a broken clip must not poison the device
    float a = std::fabs(x);
    // The gain drops at once, on the very sample that is too loud: a peak of 1.78 sets it to 0.5
    // and comes out at 0.89.
    if (a * g > kLimitThreshold) g = kLimitThreshold / a;
    float y = std::clamp(x * g, -1.f, 1.f);
    g += (1.f - g) * release;
    out[2 * i] = y;
    out[2 * i + 1] = y;
  }
  // Carried into the next block, so the gain does not jump at block edges.
  limiterGain_ = g;
}

void Mixer::render(float* out, int frames) {
  if (frames <= 0) return;
  std::lock_guard renderLock(renderMutex_);
  jobs_.clear();
  {
    std::lock_guard lock(mutex_);
    if (paused_) {
      // The buffer is filled even when paused, so the caller does not play what was in it before.
      if (out) std::fill(out, out + 2 * static_cast<std::ptrdiff_t>(frames), 0.f);
      return;
    }
    const bool mixing = out != nullptr;
    for (auto& [id, s] : sources_) {
      const float base = s.volume * master_;
      const bool audible = mixing && !s.muted && base > 0.f;
      if (s.playing && !advance(s.main, s.loop, base, audible, frames)) {
        s.playing = false;
        s.main.position = 0;
      }
      // The test itself advances each one-shot, muted or not, and removes those that end in this
      // block; their last job is already queued.
      std::erase_if(s.oneShots,
                    [&](Voice& v) { return !advance(v, false, base * v.gain, audible && v.gain > 0, frames); });
    }
  }
  if (!out) return;
  // The buffer grows but does not shrink, so later blocks of the same size need no allocation.
  if (mono_.size() < static_cast<std::size_t>(frames)) mono_.resize(static_cast<std::size_t>(frames));
  std::fill(mono_.begin(), mono_.begin() + frames, 0.f);
  for (const Job& job : jobs_) mixJob(job, mono_.data());
  jobs_.clear();  // drop the clip references here rather than hold them until the next block
  limitInto(mono_.data(), out, frames);
}

}  // namespace wd::audio
