/*
 * Builds the whole WAV file in memory, header first and then the samples repeated as asked, and
 * writes it with one call. Every number goes through put16 or put32, which emit the low byte first
 * as the format requires, whatever the machine's own byte order.
 */
#include "platform/audio/wav_writer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/base/log.hpp"

namespace wd::audio {
namespace {

void put16(std::vector<unsigned char>& b, std::uint32_t v) {
  b.push_back(static_cast<unsigned char>(v & 0xff));
  b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}
void put32(std::vector<unsigned char>& b, std::uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}
void putTag(std::vector<unsigned char>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

}  // namespace

bool writeWav(const Clip& clip, const std::string& path, int repeats) {
  if (clip.samples.empty() || clip.sampleRate <= 0 || repeats < 1) {
    log::warn("audio: nothing to write for clip '" + clip.name + "'");
    return false;
  }
  const auto frames = static_cast<std::uint32_t>(clip.samples.size() * static_cast<std::size_t>(repeats));
  const std::uint32_t dataBytes = frames * 2;
  std::vector<unsigned char> b;
  b.reserve(44 + dataBytes);
  putTag(b, "RIFF");
  // This size leaves out the tag and itself, 8 of the 44 header bytes, hence 36. For 1000 frames
  // it is 36 + 2000 = 2036.
  put32(b, 36 + dataBytes);
  putTag(b, "WAVE");
  putTag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 1);  // mono
  put32(b, static_cast<std::uint32_t>(clip.sampleRate));
  put32(b, static_cast<std::uint32_t>(clip.sampleRate) * 2);
  put16(b, 2);
  put16(b, 16);
  putTag(b, "data");
  put32(b, dataBytes);
  for (int r = 0; r < repeats; ++r) {
    for (float x : clip.samples) {
      // Clamping would let NaN through to the integer conversion, so non-finite samples become
      // silence first.
      float c = std::isfinite(x) ? std::clamp(x, -1.f, 1.f) : 0.f;
      auto v = static_cast<std::int16_t>(std::lround(c * 32767.f));
      put16(b, static_cast<std::uint16_t>(v));
    }
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    log::error("audio: cannot open '" + path + "' for writing");
    return false;
  }
  bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  // fclose stands first so the file is closed even after a short write; buffered data can also
  // fail only here.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) log::error("audio: failed writing '" + path + "'");
  return ok;
}

}  // namespace wd::audio
