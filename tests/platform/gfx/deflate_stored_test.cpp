// The web build's PNG compressor (stored deflate blocks) read back by zlib: every byte comes
// back, across block boundaries, and its CRC-32 is zlib's.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "platform/gfx/deflate.hpp"

namespace wd::gfx {
namespace {

std::vector<uint8_t> bytes(size_t n) {
  std::vector<uint8_t> v(n);
  uint32_t x = 12345;
  for (auto& b : v) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  return v;
}

TEST(StoredDeflate, ZlibReadsBackEveryByte) {
  for (const size_t n : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{200000}}) {
    const std::vector<uint8_t> raw = bytes(n);
    const std::vector<uint8_t> packed = zlibStream(raw);
    ASSERT_FALSE(packed.empty()) << n;
    std::vector<uint8_t> back(n + 1);
    uLongf size = static_cast<uLongf>(back.size());
    ASSERT_EQ(uncompress(back.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK) << n << " bytes";
    back.resize(size);
    EXPECT_EQ(back, raw) << n << " bytes";
  }
}

TEST(StoredDeflate, Crc32IsZlibs) {
  for (const size_t n : {size_t{0}, size_t{4}, size_t{1000}}) {
    const std::vector<uint8_t> raw = bytes(n);
    EXPECT_EQ(crc32Of(raw), static_cast<uint32_t>(crc32(0L, raw.data(), static_cast<uInt>(raw.size())))) << n;
  }
}

}  // namespace
}  // namespace wd::gfx
