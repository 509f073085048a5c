// `cmake --install` into a temporary prefix whose path holds a space, then the installed game
// played headless from an unrelated folder: it finds its installed data and saves in the data
// folder of the (scratch) home. The menu entry, icons and AppStream file are where desktops and
// Debian's tools look for them.
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/shell.hpp"

namespace {

namespace fs = std::filesystem;
using wd::testing::runShell;
using wd::testing::shellQuote;

// An unreadable file gives an empty string instead of an error, so a missing file shows up when a
// caller's search finds nothing.
std::string readText(const fs::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Width and height from a PNG's IHDR; {0, 0} when the file is not a PNG.
std::pair<int, int> pngSize(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Twenty-four bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk
  // type, then the width at 16 and the height at 20. A shorter or missing file puts the stream in
  // its fail state and gives {0, 0}.
  std::array<unsigned char, 24> h{};
  in.read(reinterpret_cast<char*>(h.data()), h.size());
  if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  // PNG stores numbers with the highest byte first: the bytes 0, 0, 1, 0 give 1 << 8, which is
  // 256.
  auto be32 = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
  return {be32(16), be32(20)};
}

// The install runs once for the whole suite, and its result and folders are shared through static
// members. A test here must therefore leave the installed tree as it found it, or the tests after
// it see the change.
class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("wd install " + std::to_string(::getpid()));
    fs::remove_all(root_);
    prefix_ = root_ / "pre fix";
    // The outcome is only stored here. SetUp asserts it, and a fatal failure there keeps each
    // test's body from running against a half-made prefix. The install takes its files from
    // WD_BUILD_DIR, so that build has to be finished first.
    install_ = runShell(shellQuote(WD_CMAKE_COMMAND) + " --install " + shellQuote(WD_BUILD_DIR) + " --prefix " +
                        shellQuote(prefix_));
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }
  void SetUp() override { ASSERT_EQ(install_.code, 0) << install_.out << install_.err; }

  static fs::path bin() { return prefix_ / WD_INSTALL_BINDIR / "westerndefense"; }
  static fs::path data() { return prefix_ / WD_INSTALL_DATADIR / "assets"; }

  static inline fs::path root_, prefix_;
  static inline wd::testing::ShellRun install_;
};

TEST_F(Installed, TheWholeDataTreeIsInstalled) {
  ASSERT_TRUE(fs::is_regular_file(bin()));
  EXPECT_NE(fs::status(bin()).permissions() & fs::perms::owner_exec, fs::perms::none);
  size_t files = 0;
  const fs::path source = fs::path(WD_SOURCE_DIR) / "assets";
  for (const auto& e : fs::recursive_directory_iterator(source)) {
    if (!e.is_regular_file()) continue;
    ++files;
    // The path below the source folder must be the same below the installed one:
    // assets/scenes/a.json is looked for at data()/scenes/a.json. The check goes one way, so an
    // extra installed file is not noticed.
    EXPECT_TRUE(fs::is_regular_file(data() / fs::relative(e.path(), source))) << fs::relative(e.path(), source);
  }
  // A source folder with no files would pass the loop without a single check; the count keeps that
  // from looking like success.
  EXPECT_GT(files, 100u) << "the source data folder looks empty";
}

TEST_F(Installed, MenuEntryIconsAndMetadataAreWhereDesktopsLook) {
  const fs::path share = prefix_ / "share";
  const std::string desktop = readText(share / "applications" / "com.westerndefense.game.desktop");
  EXPECT_NE(desktop.find("\nExec=" + bin().string() + "\n"), std::string::npos) << desktop;
  // The newlines on both sides pin a whole line: Icon=westerndefense-old would not match.
  EXPECT_NE(desktop.find("\nIcon=westerndefense\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("\nCategories=Game;ActionGame;\n"), std::string::npos) << desktop;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string s = std::to_string(size);
    // A missing or damaged icon comes back as {0, 0}, which equals none of these sizes, so it
    // needs no check of its own.
    EXPECT_EQ(pngSize(share / "icons" / "hicolor" / (s + "x" + s) / "apps" / "westerndefense.png"),
              std::make_pair(size, size))
        << size;
  }
  const std::string meta = readText(share / "metainfo" / "com.westerndefense.game.metainfo.xml");
  EXPECT_NE(meta.find("<id>com.westerndefense.game</id>"), std::string::npos) << meta;
  EXPECT_NE(meta.find("<launchable type=\"desktop-id\">com.westerndefense.game.desktop</launchable>"),
            std::string::npos);
  EXPECT_NE(meta.find(std::string("<release version=\"") + WD_PROJECT_VERSION + "\""), std::string::npos) << meta;
  EXPECT_TRUE(fs::is_regular_file(share / "man" / "man6" / "westerndefense.6.gz"));
  // The manual names the data folder of this prefix, not the one the build was configured for.
  const auto man = runShell("gzip -dc " + shellQuote(share / "man" / "man6" / "westerndefense.6.gz"));
  EXPECT_NE(man.out.find(".I " + (prefix_ / WD_INSTALL_DATADIR).string() + "\n"), std::string::npos) << man.out;
  EXPECT_NE(meta.find("<project_license>MIT</project_license>"), std::string::npos) << meta;
  EXPECT_NE(meta.find("<metadata_license>CC0-1.0</metadata_license>"), std::string::npos) << meta;
  const std::string copyright = readText(share / "doc" / "westerndefense" / "copyright");
  EXPECT_NE(copyright.find("\nFiles: *\nCopyright: 2026-2027 The Western Defense developers\nLicense: MIT\n"),
            std::string::npos)
      << copyright;
  // An empty text would pass this line too; the search above for the licence block is what shows
  // that the file was read.
  EXPECT_EQ(copyright.find("All rights reserved"), std::string::npos) << copyright;
}

TEST_F(Installed, TheInstalledGamePlaysFromAnywhereAndSavesInItsDataFolder) {
  const fs::path elsewhere = root_ / "somewhere else";
  fs::create_directories(elsewhere);
  const fs::path xdg = root_ / "xdg data";
  // Both XDG_DATA_HOME and HOME point into the scratch folder, so the run cannot touch the saves
  // of whoever runs the tests. SDL_VIDEODRIVER is unset so that a value inherited from the caller
  // does not help --headless along. The && means the game does not start if the cd fails.
  const auto r = runShell(
      "cd " + shellQuote(elsewhere) + " && env -u SDL_VIDEODRIVER XDG_DATA_HOME=" + shellQuote(xdg) +
      " HOME=" + shellQuote(root_ / "home") + " " + shellQuote(bin()) + " --headless --autoplay --frames 600 --seed 3");
  ASSERT_EQ(r.code, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("autoplay: frames=600 "), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("data: " + data().string() + "\n"), std::string::npos) << "not the installed data: " << r.err;
  EXPECT_TRUE(fs::is_regular_file(xdg / "westerndefense" / "datos.dat")) << r.err;
  EXPECT_TRUE(fs::is_regular_file(xdg / "westerndefense" / "quest.dat")) << r.err;
  EXPECT_TRUE(fs::is_empty(elsewhere)) << "the run wrote into its working folder";

  const auto v = runShell(shellQuote(bin()) + " --version");
  EXPECT_EQ(v.out, std::string("westerndefense ") + WD_PROJECT_VERSION + "\n");
}

// With <prefix>/bin on PATH (~/.local/bin on Debian) the game starts by name.
TEST_F(Installed, TheGameStartsByNameFromThePrefixBinFolder) {
  const fs::path link = prefix_ / "bin" / "westerndefense";
  ASSERT_TRUE(fs::is_symlink(link));
  // equivalent() follows the link and compares the files themselves, so either a relative or an
  // absolute link target passes.
  EXPECT_TRUE(fs::equivalent(link, bin()));
  // The prefix's bin folder comes first on PATH, so a copy in /usr/bin or /bin cannot answer in
  // place of the one just installed.
  const auto v = runShell("cd / && PATH=" + shellQuote((prefix_ / "bin").string() + ":/usr/bin:/bin") +
                          " westerndefense --version");
  EXPECT_EQ(v.code, 0) << v.err;
  EXPECT_EQ(v.out, std::string("westerndefense ") + WD_PROJECT_VERSION + "\n");
}

}  // namespace
