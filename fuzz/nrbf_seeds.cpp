// Writes seed streams for the save reader's fuzzer: both default records, the member
// reference and null string forms, other ids and a long string, as the tests build them by hand.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/core/save/nrbf_bytes.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  auto put = [&](const char* name, const wd::test::StreamShape& shape) {
    const auto bytes = wd::test::buildStream(shape);
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  put("game-default.dat", wd::test::defaultGameShape());
  put("quest-default.dat", wd::test::defaultQuestShape());
  auto game = wd::test::defaultGameShape();
  game.members[20].text = "23/12/2026 12:00:00";
  game.stringsByReference = true;
  put("game-member-reference.dat", game);
  game.stringsByReference = false;
  game.members[20].text = std::nullopt;
  put("game-null-string.dat", game);
  game.members[20].text = std::string(300, 'x') + "ñ";
  game.rootId = game.objectId = 9;
  game.libraryId = 4;
  game.firstStringId = 70000;
  game.libraryName = "Other, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null";
  put("game-other-ids-long-string.dat", game);
  return 0;
}
