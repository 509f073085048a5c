// One copy of the game per data folder: the lock, what a second copy gets, and the clean-up of
// temporaries an interrupted save left.
#include "core/save/folder_lock.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "core/save/save_file.hpp"
#include "platform/base/log.hpp"

namespace wd::save {
namespace {

namespace fs = std::filesystem;

// Shared by all tests in the process, so SetUp has to empty it.
std::vector<std::string>& lines() {
  static std::vector<std::string> captured;
  return captured;
}
void capture(log::Level, std::string_view line) { lines().emplace_back(line); }

class FolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test name and process id keep test processes running at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() /
           ("wd_lock_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    lines().clear();
    log::setSink(capture);
  }
  void TearDown() override {
    log::setSink(nullptr);
    // A refusal outlives the FolderLock that caused it, so it is reset here or later tests in this
    // process could not write.
    refuseWrites("");
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

// flock locks belong to each open of the file, so a second acquire in this process stands for
// a second copy of the game.
TEST_F(FolderLockTest, ASecondCopyFindsTheFolderTakenAndRunsWithoutSaving) {
  const FolderLock first = claimDataFolder(dir_);
  ASSERT_TRUE(first.held()) << first.error();
  EXPECT_TRUE(writesRefusedBecause().empty());
  EXPECT_TRUE(writeFileAtomic(dir_ / "datos.dat", std::vector<std::uint8_t>{1, 2, 3}));

  // `first` is still in scope and holds the lock. The refusal covers the whole process, so the
  // write below fails even though `first` is held.
  const FolderLock second = claimDataFolder(dir_);
  EXPECT_EQ(second.state(), FolderLock::State::heldByAnother);
  // SetUp emptied the list, so a single line also shows that the first claim logged nothing.
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_NE(lines()[0].find("another copy of the game is using the data folder"), std::string::npos) << lines()[0];
  EXPECT_NE(lines()[0].find("WITHOUT SAVING"), std::string::npos) << lines()[0];
  EXPECT_FALSE(writeFileAtomic(dir_ / "datos.dat", std::vector<std::uint8_t>{9}));
  std::ifstream in(dir_ / "datos.dat", std::ios::binary);
  // The first byte is still 1; a 9 would mean the refused write had replaced the file.
  EXPECT_EQ(in.get(), 1) << "the first copy's file is untouched";
}

TEST_F(FolderLockTest, TheLockIsFreedWithItsHolder) {
  {
    const FolderLock first = FolderLock::acquire(dir_);
    ASSERT_TRUE(first.held());
  }
  // The block above has ended and destroyed `first`; the folder itself was not touched in between.
  const FolderLock again = FolderLock::acquire(dir_);
  EXPECT_TRUE(again.held()) << again.error();
}

TEST_F(FolderLockTest, ALinkPlantedAtTheLockNameIsRefusedNotFollowed) {
  const auto target = dir_ / "elsewhere.txt";
  // The target does not exist, so an open that followed the link and created the file would make
  // elsewhere.txt appear.
  fs::create_symlink(target, dir_ / kLockFileName);
  const FolderLock lock = FolderLock::acquire(dir_);
  EXPECT_EQ(lock.state(), FolderLock::State::failed);
  EXPECT_FALSE(fs::exists(target));
}

TEST_F(FolderLockTest, TheHolderRemovesOnlyTheTemporariesOfInterruptedSaves) {
  // Only the first two names have `.dat.tmp.` followed by exactly six characters. The others each
  // miss part of that: `notes.tmp.abcdef` has no `.dat`, and `toolongname` has eleven characters.
  for (const char* name : {"datos.dat.tmp.Ab12Cd", "quest.dat.tmp.x9Y8z7", "datos.dat", "datos.dat.bad",
                           "datos.dat.tmp", "notes.tmp.abcdef", "quest.dat.tmp.toolongname"})
    std::ofstream(dir_ / name) << "x";
  const auto outside = dir_ / "keep.txt";
  std::ofstream(outside) << "keep";
  // The link's own name fits the temporary pattern, so the clean-up has to pick it up.
  fs::create_symlink(outside, dir_ / "datos.dat.tmp.LinkIt");
  const FolderLock lock = claimDataFolder(dir_);
  ASSERT_TRUE(lock.held());
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir_)) left.push_back(e.path().filename().string());
  // Directory iteration has no set order. The expected list is in byte order and includes the lock
  // file, which the claim leaves in the folder.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"datos.dat", "datos.dat.bad", "datos.dat.tmp", "keep.txt",
                                            "notes.tmp.abcdef", "quest.dat.tmp.toolongname", kLockFileName}));
  EXPECT_TRUE(fs::exists(outside)) << "a link is removed, never what it points to";
}

}  // namespace
}  // namespace wd::save
