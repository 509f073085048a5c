/*
 * Converts between seconds and frames, mixes one buffer into another and runs the finishing passes
 * that settle a clip's offset, edges and level. finishEffect does this for a one-shot in one go,
 * while finishLoop hands a LoopFinisher an unlimited budget. LoopFinisher keeps its pass,
 * position, filter state and running totals between calls, so it needs the same buffer, not
 * resized or altered in between, until run() returns true.
 */
#include "platform/audio/synth/buffer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio/synth/filter.hpp"

namespace wd::audio::synth {

int toFrames(double seconds) noexcept {
  // Written as a negated test so that NaN also gives 0 frames.
  if (!(seconds > 0)) return 0;
  return static_cast<int>(std::lround(seconds * kSampleRate));
}

double toSeconds(std::size_t frames) noexcept { return static_cast<double>(frames) / kSampleRate; }

Samples silence(double seconds) { return Samples(static_cast<std::size_t>(toFrames(seconds)), 0.f); }

void mixInto(Samples& dst, const Samples& src, long offset, float gain, bool wrap) {
  const long n = static_cast<long>(dst.size());
  if (n == 0) return;
  if (wrap) {
    // The remainder of a negative offset is negative in C++, hence the second step: with n = 100,
    // offset -30 gives -30 + 100 = 70.
    long start = ((offset % n) + n) % n;
    std::size_t i = 0;
    while (i < src.size()) {
      // Each run stops at the end of dst or src, so a source longer than the loop laps it: 250
      // samples from 70 in a loop of 100 go in as 30, 100, 100 and 20.
      long run = std::min<long>(n - start, static_cast<long>(src.size() - i));
      for (long k = 0; k < run; ++k)
        dst[static_cast<std::size_t>(start + k)] += src[i + static_cast<std::size_t>(k)] * gain;
      i += static_cast<std::size_t>(run);
      start = 0;
    }
    return;
  }
  // Without wrap the overhang is cut at both ends: offset -30 begins at src[30], and offset 80 in
  // a dst of 100 takes at most 20 samples. An offset past the end leaves an empty range.
  long from = std::max<long>(0, -offset);
  long to = std::min<long>(static_cast<long>(src.size()), n - offset);
  for (long k = from; k < to; ++k) dst[static_cast<std::size_t>(offset + k)] += src[static_cast<std::size_t>(k)] * gain;
}

float peakOf(const Samples& s) noexcept {
  float p = 0;
  for (float x : s) p = std::max(p, std::fabs(x));
  return p;
}

float rmsOf(const Samples& s) noexcept {
  if (s.empty()) return 0;
  double sum = 0;
  for (float x : s) sum += static_cast<double>(x) * x;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

void normalise(Samples& s, float peak) noexcept {
  float p = peakOf(s);
  // Near silence is left alone, since dividing by its peak would give a huge or infinite gain.
  if (p <= 1e-9f) return;
  float g = peak / p;
  for (float& x : s) x *= g;
}

void fadeEdges(Samples& s, double fadeInSeconds, double fadeOutSeconds) noexcept {
  const std::size_t n = s.size();
  // Both fades are held to the buffer's length; in a short clip they overlap and multiply.
  const std::size_t in = std::min(n, static_cast<std::size_t>(toFrames(fadeInSeconds)));
  const std::size_t out = std::min(n, static_cast<std::size_t>(toFrames(fadeOutSeconds)));
  for (std::size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (std::size_t i = 0; i < out; ++i) s[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

void removeDc(Samples& s) noexcept {
  if (s.empty()) return;
  double sum = 0;
  for (float x : s) sum += x;
  auto mean = static_cast<float>(sum / static_cast<double>(s.size()));
  for (float& x : s) x -= mean;
}

void removeDcLooped(Samples& s, double cutoffHz) noexcept {
  OnePoleHighpass hp(cutoffHz);
  for (float x : s) (void)hp.process(x);  // warm-up lap: the filter enters the seam already settled
  for (float& x : s) x = hp.process(x);
}

void finishEffect(Samples& s, float peak) {
  // The order matters: removing the mean after the fades would lift the edges off zero, and
  // scaling before them could leave the peak below its target. The fade-out is at most a fifth of
  // the clip, so 0.1 s gets 0.02 s.
  OnePoleHighpass hp(20);
  for (float& x : s) x = hp.process(x);
  removeDc(s);
  fadeEdges(s, 0.002, std::min(0.03, toSeconds(s.size()) * 0.2));
  normalise(s, peak);
}

void finishLoop(Samples& s, float peak) {
  LoopFinisher finisher(peak);
  (void)finisher.run(s, std::numeric_limits<std::size_t>::max());
}

// The passes of removeDcLooped (at its 25 Hz), removeDc and normalise.
LoopFinisher::LoopFinisher(float peak) noexcept : peak_(peak), dcBlock_(25) {}

bool LoopFinisher::run(Samples& s, std::size_t frames) noexcept {
  const std::size_t n = s.size();
  while (pass_ != Pass::done && frames > 0) {
    // The budget carries across passes: 1500 frames on a loop of 1000 finish the warm-up and half
    // of the high-pass.
    const std::size_t end = at_ + std::min(frames, n - at_);
    frames -= end - at_;
    switch (pass_) {
      case Pass::warmUp:
        for (std::size_t i = at_; i < end; ++i) (void)dcBlock_.process(s[i]);
        break;
      case Pass::highpass:
        for (std::size_t i = at_; i < end; ++i) s[i] = dcBlock_.process(s[i]);
        break;
      case Pass::sum:
        for (std::size_t i = at_; i < end; ++i) sum_ += s[i];
        break;
      case Pass::subtract:
        for (std::size_t i = at_; i < end; ++i) s[i] -= mean_;
        break;
      case Pass::peak:
        for (std::size_t i = at_; i < end; ++i) loudest_ = std::max(loudest_, std::fabs(s[i]));
        break;
      case Pass::scale:
        for (std::size_t i = at_; i < end; ++i) s[i] *= gain_;
        break;
      case Pass::done: break;
    }
    at_ = end;
    if (at_ < n) continue;
    // This pass is through the loop: set up the next.
    at_ = 0;
    switch (pass_) {
      case Pass::warmUp: pass_ = Pass::highpass; break;
      // An empty buffer ends here, before the mean would be divided by zero.
      case Pass::highpass: pass_ = n > 0 ? Pass::sum : Pass::done; break;
      case Pass::sum:
        mean_ = static_cast<float>(sum_ / static_cast<double>(n));
        pass_ = Pass::subtract;
        break;
      case Pass::subtract: pass_ = Pass::peak; break;
      case Pass::peak:
        // a silent loop stays silent
        if (loudest_ <= 1e-9f) {
          pass_ = Pass::done;
        } else {
          gain_ = peak_ / loudest_;
          pass_ = Pass::scale;
        }
        break;
      case Pass::scale: pass_ = Pass::done; break;
      case Pass::done: break;
    }
  }
  return pass_ == Pass::done;
}

}  // namespace wd::audio::synth
