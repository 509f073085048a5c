// zlib's format without compression: "stored" deflate blocks of at most 65535 bytes, then the
// Adler-32 of the data (RFC 1950, 1951).
#include <array>

#include "platform/gfx/deflate.hpp"

namespace wd::gfx {

std::vector<uint8_t> zlibStream(std::span<const uint8_t> raw) {
  constexpr size_t kBlock = 65535;
  std::vector<uint8_t> out;
  // Each block adds five header bytes; the 16 covers the last block's five, the two stream bytes
  // and the four of the checksum.
  out.reserve(raw.size() + raw.size() / kBlock * 5 + 16);
  out.push_back(0x78);  // deflate, 32 KB window
  out.push_back(0x01);  // no preset dictionary, fastest level; 0x7801 is a multiple of 31
  size_t at = 0;
  // The body runs once even for empty input, because the stream needs a block marked final; that
  // block then has length 0.
  do {
    const size_t n = std::min(kBlock, raw.size() - at);
    const bool last = at + n == raw.size();
    out.push_back(last ? 1 : 0);
    // The length goes low byte first, then its complement as a check: n = 5 gives 05 00 FA FF.
    const auto len = static_cast<uint16_t>(n);
    const auto nlen = static_cast<uint16_t>(~len);
    out.insert(out.end(), {static_cast<uint8_t>(len), static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(nlen),
                           static_cast<uint8_t>(nlen >> 8)});
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  // Reducing at every byte keeps both sums within 16 bits.
  uint32_t a = 1, b = 0;
  for (const uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  const uint32_t adler = (b << 16) | a;
  // Unlike the block lengths, the checksum goes high byte first.
  out.insert(out.end(), {static_cast<uint8_t>(adler >> 24), static_cast<uint8_t>(adler >> 16),
                         static_cast<uint8_t>(adler >> 8), static_cast<uint8_t>(adler)});
  return out;
}

uint32_t crc32Of(std::span<const uint8_t> bytes) noexcept {
  // Built once, on the first call, so each input byte costs one lookup instead of eight shifts.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (const uint8_t byte : bytes) c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace wd::gfx
