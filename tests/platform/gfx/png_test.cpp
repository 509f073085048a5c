// Screenshots must say when they were not written, so a script never trusts a missing file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/gfx/png.hpp"

namespace wd::gfx {
namespace {

Image checker() {
  Image img(8, 8);
  for (size_t i = 0; i < img.pixels.size(); i += 4) img.pixels[i] = img.pixels[i + 3] = (i / 4) % 2 ? 255 : 0;
  return img;
}

TEST(SavePng, WritesAFileThatStartsWithThePngSignature) {
  const auto file = std::filesystem::temp_directory_path() / ("wd_png_" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(savePng(file, checker()));
  std::ifstream in(file, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  std::filesystem::remove(file);
}

TEST(SavePng, AFullDiskIsAFailure) {
  // The small file fits the stdio buffer, so the failure only shows when it is flushed.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  EXPECT_FALSE(savePng("/dev/full", checker()));
}

TEST(SavePng, AnEmptyImageOrAMissingFolderIsAFailure) {
  EXPECT_FALSE(savePng(std::filesystem::temp_directory_path() / "wd_png_empty.png", Image{}));
  EXPECT_FALSE(savePng("/nonexistent-folder/x.png", checker()));
}

}  // namespace
}  // namespace wd::gfx
