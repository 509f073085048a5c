#pragma once
// UTF-8 decoding for on-screen text: every invalid or truncated sequence reads as '?'.
#include <string_view>

namespace wd::gfx {

// Decodes the code point at text[pos] and moves pos past it (at least one byte).
[[nodiscard]] char32_t nextCodePoint(std::string_view text, size_t& pos) noexcept;

}  // namespace wd::gfx
