/*
 * Turns an RGBA picture into PNG bytes and, when asked, writes them to disk. encodePng filters the
 * rows, compresses them in one go and wraps the result in chunks. savePng runs it before opening
 * the file, so a picture that cannot be encoded leaves an existing file untouched. An empty byte
 * vector is the failure signal between the two.
 */
#include "platform/gfx/png.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/base/log.hpp"
#include "platform/gfx/deflate.hpp"

namespace wd::gfx {
namespace {

// PNG integers are big-endian, and shifting gives that order on any host: 0x01020304 is stored as
// 01 02 03 04.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// The length counts only the data, but the checksum covers type and data, hence typeAt is taken
// after the length is written. The span is made after the inserts because they may move the
// buffer.
void chunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
  put32(out, static_cast<uint32_t>(size));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  if (size > 0) out.insert(out.end(), data, data + size);
  put32(out, crc32Of(std::span(out.data() + typeAt, size + 4)));
}

}  // namespace

std::vector<uint8_t> encodePng(const Image& image) {
  if (image.empty() ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    log::error("png: refusing to encode an empty or inconsistent image");
    return {};
  }
  // Each row in raw is one byte longer than its pixels, for the filter number: 2 pixels wide means
  // a stride of 8 and rows starting at 0, 9, 18.
  const size_t stride = static_cast<size_t>(image.width) * 4;
  // Filter "up" on every row but the first: screenshots have long vertical runs.
  std::vector<uint8_t> raw((stride + 1) * static_cast<size_t>(image.height));
  for (size_t y = 0; y < static_cast<size_t>(image.height); ++y) {
    uint8_t* dst = &raw[y * (stride + 1)];
    const uint8_t* row = &image.pixels[y * stride];
    if (y == 0) {
      dst[0] = 0;
      std::memcpy(dst + 1, row, stride);
    } else {
      dst[0] = 2;
      const uint8_t* above = row - stride;
      // The difference wraps modulo 256 and the decoder's addition undoes it: 10 below 250 is
      // stored as 16, and 250 + 16 wraps back to 10.
      for (size_t i = 0; i < stride; ++i) dst[1 + i] = static_cast<uint8_t>(row[i] - above[i]);
    }
  }
  const std::vector<uint8_t> packed = zlibStream(raw);
  if (packed.empty()) {
    log::error("png: zlib compression failed");
    return {};
  }
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  uint8_t header[13];
  const auto w = static_cast<uint32_t>(image.width), h = static_cast<uint32_t>(image.height);
  const uint8_t fields[13] = {static_cast<uint8_t>(w >> 24),
                              static_cast<uint8_t>(w >> 16),
                              static_cast<uint8_t>(w >> 8),
                              static_cast<uint8_t>(w),
                              static_cast<uint8_t>(h >> 24),
                              static_cast<uint8_t>(h >> 16),
                              static_cast<uint8_t>(h >> 8),
                              static_cast<uint8_t>(h),
                              8,  // bit depth
                              6,  // colour type RGBA
                              0,
                              0,
                              0};
  std::memcpy(header, fields, sizeof header);
  chunk(out, "IHDR", header, sizeof header);
  chunk(out, "IDAT", packed.data(), packed.size());
  chunk(out, "IEND", nullptr, 0);
  return out;
}

bool savePng(const std::filesystem::path& file, const Image& image) {
  const std::vector<uint8_t> bytes = encodePng(image);
  if (bytes.empty()) return false;
  // The deleter closes the file on the early returns; the last step releases it first, so it is
  // closed once and the result of fclose can be checked.
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(file.string().c_str(), "wb"), &std::fclose);
  if (!f) {
    log::error("png: cannot write " + file.string());
    return false;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
    log::error("png: short write to " + file.string());
    return false;
  }
  // A full disk often shows only when the buffered bytes are flushed at close.
  if (std::fclose(f.release()) != 0) {
    log::error("png: cannot finish writing " + file.string());
    return false;
  }
  return true;
}

}  // namespace wd::gfx
