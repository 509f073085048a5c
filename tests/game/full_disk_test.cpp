// A purchase on a full disk, against the game binary: the save fails, the player is told in
// the device's language, the log says why once, and once there is room again the next save
// (of either file) writes the purchase, says so, and the next start has it.
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/save/record_store.hpp"
#include "tests/support/shell.hpp"

namespace {

namespace fs = std::filesystem;
using wd::testing::runShell;
using wd::testing::shellQuote;

class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("wd_full_disk_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "disk");
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root (this run is not)";
    // A file system of its own, 256 KiB, in the test's own folder.
    if (::mount("tmpfs", (dir_ / "disk").c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
    mounted_ = true;
    data_ = dir_ / "disk" / "wd";
  }
  void TearDown() override {
    if (mounted_) ::umount2((dir_ / "disk").c_str(), MNT_DETACH);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Fills the disk to its last byte with a file of our own.
  void fill() {
    const int fd = ::open(pad_().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::vector<char> block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
  }
  fs::path pad_() const { return dir_ / "disk" / "pad"; }
  std::string game(const std::string& lang) const {
    return shellQuote(WD_GAME_BINARY) + " --headless --console --time-service off --seed 3 --lang " + lang +
           " --data-dir " + shellQuote(data_);
  }
  static std::vector<nlohmann::json> answers(const std::string& out) {
    std::vector<nlohmann::json> all;
    std::size_t start = 0;
    for (std::size_t nl; (nl = out.find('\n', start)) != std::string::npos; start = nl + 1)
      all.push_back(nlohmann::json::parse(out.substr(start, nl - start), nullptr, false));
    return all;
  }
  fs::path dir_, data_;
  bool mounted_ = false;
};

TEST_F(FullDisk, APurchaseIsToldNotStoredThenSavedByTheNextSaveOnceThereIsRoom) {
  for (const std::string lang : {"es", "en"}) {
    SCOPED_TRACE(lang);
    fs::remove_all(data_);
    fs::remove(pad_());
    // A first run with room: coins to spend.
    const auto first = runShell("printf 'setstate coins 5000\\nquit\\n' | " + game(lang));
    ASSERT_EQ(first.code, 0) << first.err;
    fill();
    const std::string failing = lang == "es" ? "AvisoGuardado/Fallo" : "AvisoGuardado/FalloEn";
    const std::string recovered = lang == "es" ? "AvisoGuardado/Recuperado" : "AvisoGuardado/RecuperadoEn";
    const fs::path out = dir_ / "out.txt";
    // The shop opens (a save), the bird is bought (a save): both fail. Then, once the test has
    // made room, only the quests are saved: that save writes the purchase too.
    // The start's own save failed too: its notice shows, then goes before the shop opens. (The
    // saves are written on a worker while headless frames run far faster than real ones: a
    // notice is waited for as long as the console allows.)
    const std::string firstPart =
        "waitfor 36000 " + failing +
        " GameObject activeSelf true\\nwaitfor 10 Canvas/Shop GameObject active true\\nwait 7\\nactive " + failing +
        "\\ntap Canvas/Shop\\nstep 1\\ntap Canvas/PanelShop/" +
        std::string(lang == "es" ? "PanelAyuda" : "PanelAyudaEn") +
        "/Board/Ok\\ntap Canvas/PanelShop/List/Rows/Bird/Buy\\n"
        "waitfor 36000 " +
        failing + " GameObject activeSelf true\\nstate\\n";
    const std::string secondPart = "call Estado EstadoQuest Guardar\\nwaitfor 36000 " + recovered +
                                   " GameObject activeSelf true\\nactive " + failing + "\\nwait 7\\nactive " +
                                   recovered + "\\nquit\\n";
    // (The room is made once the game has answered `state`; up to a minute on a loaded machine.)
    const auto run =
        runShell("{ printf '" + firstPart + "'; i=0; while [ $i -lt 1200 ] && ! grep -q '\"cmd\":\"state\"' " +
                 shellQuote(out) + " 2>/dev/null; do sleep 0.05; i=$((i+1)); done; rm -f " + shellQuote(pad_()) +
                 "; printf '" + secondPart + "'; } | " + game(lang) + " > " + shellQuote(out));
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(run.code, 0) << text << run.err;
    const auto lines = answers(text);
    ASSERT_EQ(lines.size(), 16u) << text;
    EXPECT_TRUE(lines[0]["ok"].get<bool>()) << "no notice of the start's failed save: " << text;
    EXPECT_EQ(lines[3]["value"], false) << "the start's notice stayed up";
    for (const int tap : {4, 6, 7}) EXPECT_FALSE(lines[tap]["value"]["clicked"].is_null()) << text;
    EXPECT_TRUE(lines[8]["ok"].get<bool>()) << "no notice of the failed purchase: " << text;
    // In memory the purchase holds, as a saved one would.
    EXPECT_EQ(lines[9]["value"]["birdState"], 1);
    EXPECT_EQ(lines[9]["value"]["coinsState"], 4900);
    EXPECT_TRUE(lines[11]["ok"].get<bool>()) << "no notice of the save that worked again: " << text;
    EXPECT_EQ(lines[12]["value"], false) << "the failure's notice stayed up";
    EXPECT_EQ(lines[14]["value"], false) << "the recovery's notice never went away";
    // One line of why, whatever the number of failed saves.
    std::size_t whys = 0;
    for (std::size_t at = 0; (at = run.err.find("[error] save: cannot write", at)) != std::string::npos; ++at) ++whys;
    EXPECT_EQ(whys, 1u) << run.err;
    EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("saving works again"), std::string::npos) << run.err;
    // The file holds the purchase, and the next start has it.
    const auto loaded = wd::save::loadRecord<wd::save::GameRecord>(data_ / "datos.dat");
    ASSERT_EQ(loaded.status, wd::save::LoadStatus::loaded) << loaded.error;
    EXPECT_EQ(loaded.record.birdState, 1);
    EXPECT_EQ(loaded.record.coinsState, 4900);
    const auto next = runShell("printf 'state\\nquit\\n' | " + game(lang));
    const auto again = answers(next.out);
    ASSERT_FALSE(again.empty()) << next.err;
    EXPECT_EQ(again[0]["value"]["birdState"], 1);
    EXPECT_EQ(again[0]["value"]["coinsState"], 4900);
  }
}

}  // namespace
