/*
 * Both functions hand their work to zlib, compressing in one call.
 */
#include <zlib.h>

#include "platform/gfx/deflate.hpp"

namespace wd::gfx {

std::vector<uint8_t> zlibStream(std::span<const uint8_t> raw) {
  // The worst-case size; compress2 replaces it with the number of bytes written, to which the
  // buffer is then cut.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return {};
  packed.resize(packedSize);
  return packed;
}

uint32_t crc32Of(std::span<const uint8_t> bytes) noexcept {
  return static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

}  // namespace wd::gfx
