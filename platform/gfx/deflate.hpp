#pragma once
// The two checksummed pieces a PNG needs: a zlib stream and CRC-32. zlib makes them on the
// desktop (deflate_zlib.cpp); the web build, which has no zlib, stores the bytes uncompressed
// in the same format (deflate_stored.cpp), so its screenshots are valid, only larger.
#include <cstdint>
#include <span>
#include <vector>

namespace wd::gfx {

// A complete zlib stream of `raw`; empty on failure.
[[nodiscard]] std::vector<uint8_t> zlibStream(std::span<const uint8_t> raw);
// CRC-32 (ISO 3309) of `bytes`.
[[nodiscard]] uint32_t crc32Of(std::span<const uint8_t> bytes) noexcept;

}  // namespace wd::gfx
