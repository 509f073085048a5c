// Atomic replacement, quarantine of undecodable files and the store-facing load/save calls,
// on real files in a scratch folder.
#include "core/save/save_file.hpp"
#include "platform/base/save_status.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/save/record_codec.hpp"
#include "core/save/record_store.hpp"
#include "platform/base/log.hpp"
#include "tests/support/no_file_handles.hpp"

namespace wd::save {
namespace {

namespace fs = std::filesystem;

// Checks the save functions against real files in a folder made anew for each test, looking at
// three things: the result returned, what is left on disk and what was logged. The list of log
// lines is shared by the whole process: a sink adds to it, and the fixture empties it and resets
// the save status before each test, so exact line counts are meaningful. Writing and quarantining
// are tested first by themselves, then through the record calls, which decode, move undecodable
// files aside and clamp values.
std::vector<std::string>& captured() {
  static std::vector<std::string> lines;
  return lines;
}

void captureLine(log::Level, std::string_view line) { captured().emplace_back(line); }

class SaveFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name keeps tests of one run apart and the process id keeps parallel runs apart. A
    // leftover folder from an earlier process with the same id is still possible, hence the
    // removal before it is created.
    dir_ = fs::temp_directory_path() / ("wd_save_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    captured().clear();
    log::setSink(captureLine);
    save_status::resetForTests();  // each test's failures are its own first ones
  }
  void TearDown() override {
    log::setSink(nullptr);
    std::error_code ec;
    // One test takes away the folder's write permission, without which its entries cannot be
    // deleted. It is given back first, and both calls take an error code so that a failed cleanup
    // does not throw.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  static void writeText(const fs::path& file, const std::string& text) {
    // The stream is an unnamed temporary, destroyed at the end of this statement. That flushes and
    // closes the file, so a caller can read or replace it as soon as this returns.
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

  // The names in the folder, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
    // A directory iterator promises no order. Sorting lets tests compare the complete list, so an
    // unexpected extra file fails them just as a missing one does.
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path dir_;
};

TEST_F(SaveFileTest, WriteReplacesTheFileAndLeavesNoTemporary) {
  const auto file = dir_ / "datos.dat";
  // The old text is longer than the new on purpose: writing "new" over it in place without
  // truncating would leave a tail behind, and the exact comparison below would show it.
  writeText(file, "old contents that are longer than the new ones");
  ASSERT_TRUE(writeFileAtomic(file, bytesOf("new")));
  EXPECT_EQ(readText(file), "new");
  EXPECT_EQ(names(), std::vector<std::string>{"datos.dat"});
  EXPECT_TRUE(captured().empty());
}

// Whatever sits at the old fixed temporary name, or at any other name beside the file, is
// never written through: a link planted there keeps its target untouched.
TEST_F(SaveFileTest, PlantedLinksAndFoldersAtTemporaryNamesAreNeverWrittenThrough) {
  const auto outside = dir_ / "outside";
  fs::create_directory(outside);
  const auto victim = outside / "victim.txt";
  writeText(victim, "not yours");
  const auto file = dir_ / "datos.dat";
  writeText(file, "precious");
  fs::create_symlink(victim, dir_ / "datos.dat.tmp");
  // A hard link is the same file under a second name, so no check for symbolic links would notice
  // it. Opening this name for writing would change the victim itself.
  fs::create_hard_link(victim, dir_ / "datos.dat.tmp2");
  fs::create_directory(dir_ / "datos.dat.tmp.folder");
  // Repeated saves give a clash of temporary names more chances to show. The counter runs from 0
  // to 19, so the last contents must be "save 19".
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(writeFileAtomic(file, bytesOf("save " + std::to_string(i))));
  EXPECT_EQ(readText(file), "save 19");
  EXPECT_EQ(readText(victim), "not yours");
  EXPECT_TRUE(fs::is_symlink(dir_ / "datos.dat.tmp"));
  EXPECT_EQ(names(), (std::vector<std::string>{"datos.dat", "datos.dat.tmp", "datos.dat.tmp.folder", "datos.dat.tmp2",
                                               "outside"}));
  EXPECT_TRUE(captured().empty());
}

TEST_F(SaveFileTest, AFailedRenameLogsItsRealError) {
  const auto target = dir_ / "datos.dat";
  fs::create_directories(target / "inside");  // renaming a file over a folder fails with EISDIR
  EXPECT_FALSE(writeFileAtomic(target, bytesOf("x")));
  // A fatal check, since the next line reads the first element and must not run on an empty list.
  ASSERT_EQ(captured().size(), 1u);
  EXPECT_NE(captured()[0].find("cannot replace it (Is a directory)"), std::string::npos) << captured()[0];
}

TEST_F(SaveFileTest, AFailureSaysWhetherAPreviousFileIsKept) {
  // The parent folder does not exist, so there is no earlier file to keep. The log line must say
  // that nothing was saved and must not promise that an old copy survives.
  EXPECT_FALSE(writeFileAtomic(dir_ / "no" / "datos.dat", bytesOf("x")));
  ASSERT_EQ(captured().size(), 1u);
  EXPECT_NE(captured()[0].find("nothing was saved"), std::string::npos) << captured()[0];
  EXPECT_EQ(captured()[0].find("previous file is kept"), std::string::npos) << captured()[0];
}

TEST_F(SaveFileTest, RefusedWritesTouchNothing) {
  const auto file = dir_ / "datos.dat";
  writeText(file, "first copy's");
  refuseWrites("another copy of the game owns it");
  // Both results are stored and judged only after the refusal is withdrawn. The refusal is state
  // that lasts beyond the call that set it, so leaving it in place would also make the later
  // writes of this process fail.
  const bool wrote = writeFileAtomic(file, bytesOf("second copy's"));
  const auto moved = quarantineFile(file, "test");
  refuseWrites("");
  EXPECT_FALSE(wrote);
  EXPECT_FALSE(moved);
  EXPECT_EQ(readText(file), "first copy's");
  EXPECT_EQ(names(), std::vector<std::string>{"datos.dat"});
  EXPECT_TRUE(writeFileAtomic(file, bytesOf("allowed again")));
}

TEST_F(SaveFileTest, FailedWriteInAReadOnlyFolderKeepsTheOldFile) {
  const auto file = dir_ / "datos.dat";
  writeText(file, "precious");
  // Read and execute still allow listing the folder and reaching files in it, but no entry can be
  // created or renamed. The old file's own permissions stay as they were, so it can still be read
  // below.
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  {
    // A privileged user can create files here in spite of the permissions, and then the write
    // under test would succeed. The probe finds that out and skips the test; the teardown still
    // runs after a skip.
    std::ofstream probe(dir_ / "probe");
    if (probe) GTEST_SKIP() << "permissions are not enforced for this user";
  }
  EXPECT_FALSE(writeFileAtomic(file, bytesOf("replacement")));
  EXPECT_EQ(readText(file), "precious");
  EXPECT_EQ(captured().size(), 1u);
}

TEST_F(SaveFileTest, FailedWriteWhenTheTargetIsAFolderRemovesTheTemporary) {
  const auto target = dir_ / "datos.dat";
  fs::create_directories(target / "inside");
  EXPECT_FALSE(writeFileAtomic(target, bytesOf("x")));
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  // The folder at the target makes the final replacement fail, after the new bytes have had
  // somewhere to go. Finding only the target's name shows that the failed attempt cleaned up after
  // itself.
  EXPECT_EQ(names(), std::vector<std::string>{"datos.dat"});
  EXPECT_EQ(captured().size(), 1u);
}

TEST_F(SaveFileTest, BothSaveFilesAreWrittenTogether) {
  writeText(dir_ / "datos.dat", "old game");
  const auto game = bytesOf("new game"), quest = bytesOf("new quest");
  FileWrite files[] = {{dir_ / "datos.dat", game}, {dir_ / "quest.dat", quest}};
  ASSERT_TRUE(writeFilesAtomic(files));
  // Besides the overall result, each entry carries its own flag, filled in by the call. The next
  // test depends on that to tell which of two files failed.
  EXPECT_TRUE(files[0].written && files[1].written);
  EXPECT_EQ(readText(dir_ / "datos.dat"), "new game");
  EXPECT_EQ(readText(dir_ / "quest.dat"), "new quest");
  EXPECT_EQ(names(), (std::vector<std::string>{"datos.dat", "quest.dat"}));
  EXPECT_TRUE(captured().empty());
}

// One file that cannot be replaced costs only that file: the other is written, the failing
// one keeps what it was, and no temporary stays behind.
TEST_F(SaveFileTest, OneFileFailingLeavesTheOtherWrittenAndItselfAsItWas) {
  fs::create_directories(dir_ / "datos.dat" / "inside");
  writeText(dir_ / "quest.dat", "old quest");
  const auto game = bytesOf("new game"), quest = bytesOf("new quest");
  FileWrite files[] = {{dir_ / "datos.dat", game}, {dir_ / "quest.dat", quest}};
  EXPECT_FALSE(writeFilesAtomic(files));
  EXPECT_FALSE(files[0].written);
  EXPECT_TRUE(files[1].written);
  EXPECT_TRUE(fs::is_directory(dir_ / "datos.dat" / "inside"));
  EXPECT_EQ(readText(dir_ / "quest.dat"), "new quest");
  EXPECT_EQ(names(), (std::vector<std::string>{"datos.dat", "quest.dat"}));
  EXPECT_EQ(captured().size(), 1u);
}

TEST_F(SaveFileTest, WriteWithoutAFileNameFailsAndCreatesNothing) {
  const auto before = fs::current_path();
  // The working folder belongs to the whole process. It is moved into the scratch folder so that a
  // stray file made from a relative path would be seen by the emptiness check, and put back before
  // the teardown deletes that folder.
  fs::current_path(dir_);
  // Neither path has a file name: the first is empty and the second ends in a separator, which
  // gives an empty last component.
  for (const fs::path& target : {fs::path(), fs::path("sub/")}) {
    EXPECT_FALSE(writeFileAtomic(target, bytesOf("x"))) << target;
  }
  fs::current_path(before);
  EXPECT_TRUE(fs::is_empty(dir_));
  // The first failure says why; the second, while saves still fail, is a debug line.
  EXPECT_EQ(captured().size(), 1u);
  EXPECT_TRUE(save_status::current().failing);
}

TEST_F(SaveFileTest, WriteIntoAMissingFolderFails) {
  EXPECT_FALSE(writeFileAtomic(dir_ / "no" / "such" / "datos.dat", bytesOf("x")));
  EXPECT_EQ(captured().size(), 1u);
}

TEST_F(SaveFileTest, ReadTellsMissingFromDamagedAndUnreadable) {
  EXPECT_EQ(readWholeFile(dir_ / "absent").outcome, ReadOutcome::missing);
  fs::create_directory(dir_ / "folder");
  EXPECT_EQ(readWholeFile(dir_ / "folder").outcome, ReadOutcome::damaged);
  // Following this link finds nothing, which could pass for a missing file. It must count as
  // damaged because something does occupy the name, and a load then has to move it aside.
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
  EXPECT_EQ(readWholeFile(dir_ / "dangling").outcome, ReadOutcome::damaged);
  writeText(dir_ / "big", std::string(11, 'x'));
  // The limit is inclusive: 11 bytes against a limit of 10 are refused, while the same 11 bytes
  // against a limit of 11 are read in full.
  EXPECT_EQ(readWholeFile(dir_ / "big", 10).outcome, ReadOutcome::damaged);
  const auto exact = readWholeFile(dir_ / "big", 11);
  EXPECT_EQ(exact.outcome, ReadOutcome::read);
  EXPECT_EQ(exact.bytes.size(), 11u);
  writeText(dir_ / "empty", "");
  // An empty file was still read successfully. Whether no bytes make a valid record is left to the
  // decoder, not to the reader.
  EXPECT_EQ(readWholeFile(dir_ / "empty").outcome, ReadOutcome::read);
}

TEST_F(SaveFileTest, QuarantineKeepsEveryEarlierCopy) {
  const auto file = dir_ / "datos.dat";
  // None of these texts decodes as a record, so each load moves the file away and frees the name
  // for the next round. The copies are numbered from the second one on: "first" goes to .bad,
  // "second" to .bad2 and "third" to .bad3, with .bad1 never used.
  for (const char* text : {"first", "second", "third"}) {
    writeText(file, text);
    const auto loaded = loadRecord<GameRecord>(file);
    EXPECT_EQ(loaded.status, LoadStatus::quarantined);
    EXPECT_EQ(loaded.record, GameRecord{});
    EXPECT_FALSE(fs::exists(file));
  }
  EXPECT_EQ(readText(dir_ / "datos.dat.bad"), "first");
  EXPECT_EQ(readText(dir_ / "datos.dat.bad2"), "second");
  EXPECT_EQ(readText(dir_ / "datos.dat.bad3"), "third");
  EXPECT_FALSE(fs::exists(dir_ / "datos.dat.bad1"));
  EXPECT_EQ(captured().size(), 3u);  // one line per quarantined file
}

TEST_F(SaveFileTest, QuarantineFillsTheFirstFreeName) {
  const auto file = dir_ / "quest.dat";
  writeText(dir_ / "quest.dat.bad", "old");
  writeText(file, "broken");
  const auto moved = quarantineFile(file, "test");
  ASSERT_TRUE(moved);
  EXPECT_EQ(*moved, dir_ / "quest.dat.bad2");
  EXPECT_EQ(readText(dir_ / "quest.dat.bad"), "old");
}

TEST_F(SaveFileTest, LoadOfAMissingFileGivesFirstRunValuesWithoutLogging) {
  const auto game = loadRecord<GameRecord>(dir_ / "datos.dat");
  EXPECT_EQ(game.status, LoadStatus::missing);
  EXPECT_EQ(game.record, GameRecord{});
  const auto quest = loadRecord<QuestRecord>(dir_ / "quest.dat");
  EXPECT_EQ(quest.status, LoadStatus::missing);
  EXPECT_EQ(quest.record.currentQuestPoint2, 2);
  EXPECT_TRUE(captured().empty());
}

TEST_F(SaveFileTest, SavedRecordsLoadBack) {
  GameRecord game;
  game.coinsState = 777;
  game.fechaUltimoReward = "24/12/2026";
  QuestRecord quest;
  quest.partidasJugadas = 31;
  // The values differ from a fresh record's. A load that quietly fell back to defaults would
  // therefore fail the comparisons below.
  ASSERT_TRUE(saveRecord(dir_ / "datos.dat", game));
  ASSERT_TRUE(saveRecord(dir_ / "quest.dat", quest));
  const auto loadedGame = loadRecord<GameRecord>(dir_ / "datos.dat");
  ASSERT_EQ(loadedGame.status, LoadStatus::loaded);
  EXPECT_EQ(loadedGame.record, game);
  const auto loadedQuest = loadRecord<QuestRecord>(dir_ / "quest.dat");
  ASSERT_EQ(loadedQuest.status, LoadStatus::loaded);
  EXPECT_EQ(loadedQuest.record, quest);
}

TEST_F(SaveFileTest, AFileOfTheOtherStoreIsQuarantined) {
  ASSERT_TRUE(saveRecord(dir_ / "quest.dat", QuestRecord{}));
  // The rename leaves the bytes a perfectly valid record, only of the other type. Quarantine here
  // shows that the loader checks which record it was given, not just whether the file can be
  // parsed.
  fs::rename(dir_ / "quest.dat", dir_ / "datos.dat");
  const auto loaded = loadRecord<GameRecord>(dir_ / "datos.dat");
  EXPECT_EQ(loaded.status, LoadStatus::quarantined);
  EXPECT_EQ(loaded.quarantinedTo, dir_ / "datos.dat.bad");
  ASSERT_EQ(captured().size(), 1u);
  EXPECT_NE(captured()[0].find("EstadoQuest+DatosAGuardar"), std::string::npos) << captured()[0];
}

// Anything at a save's name that is no regular file, whatever it is and however the system
// refuses it (a socket cannot even be opened), is moved aside the same way, and saving works.
TEST_F(SaveFileTest, EveryKindOfNonRegularFileAtTheNameIsMovedAside) {
  const fs::path file = dir_ / "datos.dat";
  const fs::path elsewhere = dir_ / "elsewhere";
  struct Case {
    const char* what;
    std::function<bool()> plant;  // false: cannot be made here (skipped)
  };
  const auto makeSocket = [](const fs::path& at) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The address has a fixed-size path field. The bounded print cannot write past it and leaves
    // it terminated.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", at.c_str());
    const bool ok = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (fd >= 0) ::close(fd);  // the socket file stays behind
    return ok;
  };
  // Creating a link returns nothing, so the comma expressions supply the true that the case needs;
  // a failure throws instead. The device case asks for root first, since making a device node
  // needs privileges.
  const Case cases[] = {
      {"a socket", [&] { return makeSocket(file); }},
      {"a FIFO", [&] { return ::mkfifo(file.c_str(), 0644) == 0; }},
      {"a folder", [&] { return fs::create_directory(file); }},
      {"a device", [&] { return ::geteuid() == 0 && ::mknod(file.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0; }},
      {"a link to a socket", [&] { return makeSocket(elsewhere) && (fs::create_symlink(elsewhere, file), true); }},
      {"a link to a FIFO",
       [&] { return ::mkfifo(elsewhere.c_str(), 0644) == 0 && (fs::create_symlink(elsewhere, file), true); }},
      {"a link to a device", [&] { return fs::create_symlink("/dev/null", file), true; }},
      {"a link to nothing", [&] { return fs::create_symlink(dir_ / "nowhere", file), true; }},
      {"a loop of links", [&] { return fs::create_symlink(file, file), true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from an empty folder keeps the first quarantine name free, so each case can expect
    // .bad exactly. Removal deletes links themselves and does not follow them, so a link's target
    // outside the folder is not touched.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (!c.plant()) {
      std::printf("(skipped: cannot make %s here)\n", c.what);
      continue;
    }
    const auto loaded = loadRecord<GameRecord>(file);
    EXPECT_EQ(loaded.status, LoadStatus::quarantined) << loaded.error;
    EXPECT_EQ(loaded.record, GameRecord{});
    std::error_code ec;
    // The status is taken without following links. A plain existence test follows them and would
    // call a dangling link absent even if it still sat at the name.
    EXPECT_FALSE(fs::exists(fs::symlink_status(file, ec)));
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir_ / "datos.dat.bad", ec)));
    GameRecord rich;
    rich.coinsState = 77;
    EXPECT_TRUE(saveRecord(file, rich));
    EXPECT_EQ(loadRecord<GameRecord>(file).record.coinsState, 77);
  }
}

// Out of file handles: the system refuses to open the save, which says nothing about the file.
// It stays where it is, untouched, and the load reports it unreadable with the real error.
TEST_F(SaveFileTest, AFileTheSystemWillNotOpenIsUnreadableAndStaysInPlace) {
  const auto file = dir_ / "datos.dat";
  GameRecord rich;
  rich.coinsState = 5000;
  ASSERT_TRUE(saveRecord(file, rich));
  LoadedRecord<GameRecord> loaded;
  // Only the load runs without handles. The checks come afterwards, because listing the folder and
  // loading again need handles themselves.
  test::withoutFileHandles([&] { loaded = loadRecord<GameRecord>(file); });
  EXPECT_EQ(loaded.status, LoadStatus::unreadable);
  EXPECT_NE(loaded.error.find("Too many open files"), std::string::npos) << loaded.error;
  EXPECT_EQ(names(), std::vector<std::string>{"datos.dat"});
  EXPECT_EQ(loadRecord<GameRecord>(file).record.coinsState, 5000);
}

TEST_F(SaveFileTest, ValuesOutOfRangeAreClampedAtLoadWithOneLine) {
  GameRecord game;
  game.bossActual = INT32_MIN;
  game.coinsState = -5;
  game.gatlingState = 99;
  game.countDownRate = -1000;  // in range: the rating prompt was answered
  QuestRecord quest;
  quest.currentQuestPoint1 = INT32_MAX;
  quest.partidasJugadas = INT32_MAX;
  // Saving does not clamp: the values go to disk as they are, which is why the load can report the
  // originals.
  ASSERT_TRUE(saveRecord(dir_ / "datos.dat", game));
  ASSERT_TRUE(saveRecord(dir_ / "quest.dat", quest));
  const auto g = loadRecord<GameRecord>(dir_ / "datos.dat");
  EXPECT_EQ(g.status, LoadStatus::loaded);
  EXPECT_EQ(g.record.bossActual, 1);
  EXPECT_EQ(g.record.coinsState, 0);
  EXPECT_EQ(g.record.gatlingState, 5);
  EXPECT_EQ(g.record.countDownRate, -1000);
  const auto q = loadRecord<QuestRecord>(dir_ / "quest.dat");
  EXPECT_EQ(q.record.currentQuestPoint1, kLastQuest + 2);
  EXPECT_EQ(q.record.partidasJugadas, kMaxCount);
  // One line per file, however many values were clamped: the first file has three and the second
  // has two. The line lists them in sequence as old and new value, such as 99 -> 5.
  ASSERT_EQ(captured().size(), 2u);
  EXPECT_NE(captured()[0].find("bossActual -2147483648 -> 1, coinsState -5 -> 0, gatlingState 99 -> 5"),
            std::string::npos)
      << captured()[0];
}

}  // namespace
}  // namespace wd::save
