#include <cmath>

#include "platform/audio/device.hpp"
#include "platform/base/log.hpp"

namespace wd::audio {

AudioDevice::~AudioDevice() = default;

namespace {

class SilentDevice final : public AudioDevice {
 public:
  explicit SilentDevice(Mixer& mixer) : mixer_(mixer) {}
  [[nodiscard]] bool real() const override { return false; }

  void pump(double dtSeconds) override {
    if (!std::isfinite(dtSeconds) || dtSeconds < 0) {
      log::warn("audio: silent device given a frame time that is negative or not a number; ignored");
      return;
    }
    // Whole frames only; the remainder carries over so long runs do not drift.
    owed_ += dtSeconds * mixer_.sampleRate();
    const double whole = std::floor(owed_);
    owed_ -= whole;
    double left = whole;
    constexpr double kChunk = 1 << 24;  // keeps the count inside an int for absurd frame times
    while (left > 0) {
      const double n = left < kChunk ? left : kChunk;
      mixer_.render(nullptr, static_cast<int>(n));
      left -= n;
    }
  }

 private:
  Mixer& mixer_;
  double owed_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> makeSilentDevice(Mixer& mixer) { return std::make_unique<SilentDevice>(mixer); }

}  // namespace wd::audio
