// Saves handed to the worker: written in order, waited for, failures told, nothing left behind.
#include "core/save/save_writer.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/save/save_file.hpp"
#include "platform/base/save_status.hpp"
#include "tests/support/log_capture.hpp"
#include "tests/support/scratch_folder.hpp"

namespace wd::save {
namespace {

namespace fs = std::filesystem;

class SaveWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    save_status::resetForTests();
    forgetFailedSavesForTests();
    dir_ = test::scratchFolder("wd_writer");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    forgetFailedSavesForTests();
    save_status::resetForTests();
  }
  static std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }
  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Only the save files: no temporary left beside them.
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  fs::path dir_;
  gfx::test::LogCapture log_;
};

TEST_F(SaveWriterTest, WithoutAWriterASaveIsOnDiskWhenTheCallReturns) {
  EXPECT_TRUE(writeSaveFile(dir_ / "datos.dat", bytes("now")));
  EXPECT_EQ(read(dir_ / "datos.dat"), "now");
  // With nothing queued there is nothing to wait for or to report, so the answer is true.
  EXPECT_TRUE(waitForSaves());
}

TEST_F(SaveWriterTest, SavesAreWrittenInTheOrderGivenAndTheLastOneStays) {
  SaveWriter writer;
  // Two files are interleaved over 40 rounds. A dropped or reordered save would leave a number
  // below 39 in one of them.
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(writeSaveFile(dir_ / "datos.dat", bytes("game " + std::to_string(i))));
    ASSERT_TRUE(writeSaveFile(dir_ / "quest.dat", bytes("quest " + std::to_string(i))));
  }
  EXPECT_TRUE(waitForSaves());
  EXPECT_EQ(read(dir_ / "datos.dat"), "game 39");
  EXPECT_EQ(read(dir_ / "quest.dat"), "quest 39");
  EXPECT_EQ(entries(), 2u);
  EXPECT_TRUE(gfx::test::LogCapture::lines().empty());
}

TEST_F(SaveWriterTest, AFailedSaveIsToldByTheNextWaitAndLoggedWithItsFile) {
  SaveWriter writer;
  // The parent folder is absent, so the write must fail, but only once the worker gets to it.
  const fs::path nowhere = dir_ / "missing-folder" / "datos.dat";
  EXPECT_TRUE(writeSaveFile(nowhere, bytes("lost")));  // queued: the failure comes later
  EXPECT_TRUE(writeSaveFile(dir_ / "quest.dat", bytes("kept")));
  EXPECT_FALSE(waitForSaves());
  ASSERT_EQ(gfx::test::LogCapture::lines().size(), 1u);
  EXPECT_NE(gfx::test::LogCapture::first().find(nowhere.string()), std::string::npos) << gfx::test::LogCapture::first();
  EXPECT_EQ(read(dir_ / "quest.dat"), "kept");  // one file's failure does not stop the next
  EXPECT_TRUE(writeSaveFile(dir_ / "quest.dat", bytes("again")));
  EXPECT_TRUE(waitForSaves());  // counted once, then forgotten
}

// A save that failed is written again by the next save of any file, the newest bytes of it, with
// a writer and without one (the web page); the status says failing until then.
TEST_F(SaveWriterTest, AFailedSaveIsWrittenAgainByTheNextSaveOfAnyFile) {
  for (const bool withWriter : {true, false}) {
    SCOPED_TRACE(withWriter ? "with a writer" : "without");
    std::optional<SaveWriter> writer;
    if (withWriter) writer.emplace();
    const fs::path folder = dir_ / (withWriter ? "later" : "later2");
    // No folder yet: both fail (queued with a writer, at once without one).
    EXPECT_EQ(writeSaveFile(folder / "datos.dat", bytes("old")), withWriter);
    EXPECT_EQ(writeSaveFile(folder / "datos.dat", bytes("newest")), withWriter);
    EXPECT_EQ(waitForSaves(), !withWriter);
    EXPECT_TRUE(save_status::current().failing);
    fs::create_directories(folder);  // room again
    EXPECT_TRUE(writeSaveFile(folder / "quest.dat", bytes("quest")));
    EXPECT_TRUE(waitForSaves()) << "the retry is not this save's own failure or success";
    EXPECT_EQ(read(folder / "datos.dat"), "newest");
    EXPECT_EQ(read(folder / "quest.dat"), "quest");
    EXPECT_FALSE(save_status::current().failing);
    // Written once: the next save does not write it again.
    fs::remove(folder / "datos.dat");
    EXPECT_TRUE(writeSaveFile(folder / "quest.dat", bytes("quest 2")));
    EXPECT_TRUE(waitForSaves());
    EXPECT_FALSE(fs::exists(folder / "datos.dat"));
  }
}

// A newer save of the failed file itself replaces the one waiting to be tried again.
TEST_F(SaveWriterTest, ANewSaveOfTheFailedFileSupersedesItsRetry) {
  SaveWriter writer;
  const fs::path folder = dir_ / "later";
  EXPECT_TRUE(writeSaveFile(folder / "datos.dat", bytes("lost")));
  EXPECT_FALSE(waitForSaves());
  fs::create_directories(folder);
  EXPECT_TRUE(writeSaveFile(folder / "datos.dat", bytes("newer")));
  EXPECT_TRUE(writeSaveFile(folder / "quest.dat", bytes("quest")));
  EXPECT_TRUE(waitForSaves());
  EXPECT_EQ(read(folder / "datos.dat"), "newer");
  EXPECT_FALSE(save_status::current().failing);
}

TEST_F(SaveWriterTest, AWriterGoingAwayWritesWhatIsStillWaiting) {
  {
    SaveWriter writer;
    for (int i = 0; i < 20; ++i)
      ASSERT_TRUE(writeSaveFile(dir_ / "datos.dat", bytes(std::string(1, 'v').append(std::to_string(i)))));
  }
  EXPECT_EQ(read(dir_ / "datos.dat"), "v19");
  EXPECT_EQ(entries(), 1u);
  // Uninstalled: saves are written at once again.
  EXPECT_TRUE(writeSaveFile(dir_ / "datos.dat", bytes("after")));
  EXPECT_EQ(read(dir_ / "datos.dat"), "after");
}

TEST_F(SaveWriterTest, ASecondWriterIsRefusedAndTheFirstKeepsWorking) {
  SaveWriter first;
  {
    // The refused writer logs one line. Its destruction at the end of the block must not uninstall
    // or stop the first one, which the save and wait that follow rely on.
    SaveWriter second;
    EXPECT_EQ(gfx::test::LogCapture::lines().size(), 1u);
  }
  EXPECT_TRUE(writeSaveFile(dir_ / "datos.dat", bytes("first")));
  EXPECT_TRUE(waitForSaves());
  EXPECT_EQ(read(dir_ / "datos.dat"), "first");
}

}  // namespace
}  // namespace wd::save
