#include "platform/gfx/utf8.hpp"

namespace wd::gfx {

char32_t nextCodePoint(std::string_view text, size_t& pos) noexcept {
  if (pos >= text.size()) return 0;
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0;
  char32_t minimum = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
    minimum = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
    minimum = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
    minimum = 0x10000;
  } else {  // stray continuation byte or 0xF8..0xFF
    ++pos;
    return U'?';
  }
  // A broken or truncated sequence reads as a single '?' and resumes at the byte that broke it.
  size_t i = 1;
  for (; i <= static_cast<size_t>(extra); ++i) {
    if (pos + i >= text.size()) break;
    const auto b = static_cast<unsigned char>(text[pos + i]);
    if ((b & 0xC0) != 0x80) break;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (i <= static_cast<size_t>(extra)) {
    pos += i;
    return U'?';
  }
  pos += static_cast<size_t>(extra) + 1;
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return U'?';
  return cp;
}

}  // namespace wd::gfx
