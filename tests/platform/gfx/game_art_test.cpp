// The game's own art against its guide: every sprite in assets/sprites is listed in the
// catalogue of docs/art.md with exactly the frames it has, the battle town template uses
// only sprites that exist, and the attack zones documented for the town are thumb-sized
// and do not overlap.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/gfx/sprite_bank.hpp"
#include "tests/support/log_capture.hpp"

namespace wd::gfx {
namespace {

// A file that cannot be opened gives an empty string, not an error. Callers have to notice: SetUp
// asserts that the guide is not empty, and the backdrop test sees a discarded parse result.
std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Lines of one "## N." section of the guide.
std::vector<std::string> sectionLines(const std::string& doc, const std::string& heading) {
  std::vector<std::string> out;
  std::istringstream in(doc);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    // Any "## " line opens or closes the section. A "### " line does not match, since its third
    // character is '#', so subheadings stay in the output, where the attack zone test looks for
    // them.
    if (line.rfind("## ", 0) == 0) inside = line.rfind(heading, 0) == 0;
    else if (inside) out.push_back(line);
  }
  return out;
}

// Splits a table row at its pipes. The loop starts at 1 to skip the leading pipe, and a cell is
// stored only when its closing pipe is reached, so "| a | b, c |" gives "a" and "b, c", and text
// after the last pipe is dropped.
std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  std::string cell;
  for (size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '|') {
      const auto b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
      // A blank cell is kept as an empty string, so the columns after it keep their index.
      out.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  return out;
}

std::vector<std::string> backticked(const std::string& s) {
  std::vector<std::string> out;
  static const std::regex re("`([^`]+)`");
  for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1].str());
  return out;
}

// Splits at commas, trims spaces and drops blank pieces. The order is kept because the catalogue
// test compares whole lists.
std::vector<std::string> splitFrames(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream ss(s);
  std::string f;
  while (std::getline(ss, f, ',')) {
    const auto b = f.find_first_not_of(' '), e = f.find_last_not_of(' ');
    if (b != std::string::npos) out.push_back(f.substr(b, e - b + 1));
  }
  return out;
}

class GameArt : public ::testing::Test {
 protected:
  void SetUp() override {
    test::LogCapture log;
    bank_.loadFolder(std::string(WD_SOURCE_DIR) + "/assets/sprites");
    doc_ = readText(std::string(WD_SOURCE_DIR) + "/docs/art.md");
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against an empty
    // guide.
    ASSERT_FALSE(doc_.empty());
  }

  // Catalogue rows: sprite name -> listed frames.
  std::map<std::string, std::vector<std::string>> catalogue() const {
    std::map<std::string, std::vector<std::string>> out;
    for (const auto& line : sectionLines(doc_, "## 4.")) {
      // Only rows whose first cell opens with a backtick count, which leaves out table headers and
      // separator rows.
      if (line.rfind("| `", 0) != 0) continue;
      const auto c = cells(line);
      if (c.size() < 3) continue;
      // One row may name several sprites, and each of them gets the same frame list. A name that
      // appears again in a later row replaces the earlier entry.
      for (const auto& name : backticked(c[0])) out[name] = splitFrames(c[1]);
    }
    return out;
  }

  std::vector<std::string> framesOf(const std::string& sprite) const {
    std::vector<std::string> out;
    for (FrameId id : bank_.frames(sprite)) {
      const std::string& full = bank_.info(id).name;
      // Frame names are stored as "sprite:frame", so "ui/panel:main" becomes "main". Without a
      // colon, npos + 1 wraps to 0 and the whole name is kept.
      out.push_back(full.substr(full.find(':') + 1));
    }
    return out;
  }

  SpriteBank bank_;
  std::string doc_;
};

TEST_F(GameArt, EverySpriteIsCataloguedWithItsFrames) {
  const auto listed = catalogue();
  // Guards against a renamed heading or changed table layout: with an empty map the second loop
  // below would check nothing and pass.
  ASSERT_GT(listed.size(), 50u);
  for (const auto& name : bank_.spriteNames()) {
    const auto it = listed.find(name);
    if (it == listed.end()) {
      ADD_FAILURE() << name << " is missing from the catalogue";
      continue;
    }
    EXPECT_EQ(framesOf(name), it->second) << name;
  }
  // The other direction: a catalogue entry must have frames in the bank, and none may be the
  // placeholder of a broken file.
  for (const auto& [name, frames] : listed) {
    const auto ids = bank_.frames(name);
    EXPECT_FALSE(ids.empty()) << "the catalogue lists " << name << ", which does not exist";
    for (FrameId id : ids) EXPECT_FALSE(bank_.info(id).placeholder) << name;
  }
}

// Walks the tree depth first, an object's own components before its children. The keys are tested
// first because reading a missing key from a const json object is undefined.
void collectSprites(const nlohmann::json& o, std::vector<std::string>& out) {
  if (o.contains("components"))
    for (const auto& c : o["components"])
      if (c.value("type", "") == "SpriteRenderer") out.push_back(c.value("sprite", ""));
  if (o.contains("children"))
    for (const auto& ch : o["children"]) collectSprites(ch, out);
}

TEST_F(GameArt, TownBackdropUsesExistingSprites) {
  // The last two arguments turn exceptions off and allow comments in the JSON, so bad text comes
  // back as a discarded value for the next assertion to catch.
  const auto j = nlohmann::json::parse(readText(std::string(WD_SOURCE_DIR) + "/assets/templates/town/backdrop.json"),
                                       nullptr, false, true);
  ASSERT_FALSE(j.is_discarded());
  std::vector<std::string> names;
  collectSprites(j, names);
  ASSERT_GE(names.size(), 10u);
  for (const auto& n : names) {
    const FrameId id = bank_.find(n);
    // Both checks are needed: an unknown name gives kNoFrame, while a broken sprite file still
    // gives a valid id whose frame is a placeholder.
    ASSERT_NE(id, kNoFrame) << n;
    EXPECT_FALSE(bank_.info(id).placeholder) << n;
  }
}

// A rectangle given by its centre and full size, so its edges lie at cx ± w/2 and cy ± h/2.
struct Zone {
  std::string name;
  float cx, cy, w, h;
};

TEST_F(GameArt, DocumentedAttackZonesAreThumbSizedAndApart) {
  // "| V1 | `atacaV1` | (-4.25, 2.1) | 2.0 × 2.2 | ..."
  static const std::regex pos(R"(\(\s*(-?[0-9.]+)\s*,\s*(-?[0-9.]+)\s*\))");
  static const std::regex size(R"(([0-9.]+)\s*×\s*([0-9.]+))");
  std::vector<Zone> zones;
  bool inZones = false;
  for (const auto& line : sectionLines(doc_, "## 5.")) {
    if (line.rfind("### ", 0) == 0) inZones = line.find("Attack zones") != std::string::npos;
    if (!inZones || line.rfind("| ", 0) != 0 || line.find("`ataca") == std::string::npos) continue;
    const auto c = cells(line);
    ASSERT_GE(c.size(), 4u) << line;
    // The matches point into the strings of c, so c has to stay alive until the numbers have been
    // read from them.
    std::smatch p, s;
    ASSERT_TRUE(std::regex_search(c[2], p, pos)) << line;
    ASSERT_TRUE(std::regex_search(c[3], s, size)) << line;
    zones.push_back({c[0], std::stof(p[1]), std::stof(p[2]), std::stof(s[1]), std::stof(s[2])});
  }
  ASSERT_EQ(zones.size(), 8u);  // seven single points and the sky
  for (const auto& z : zones) {
    EXPECT_GE(z.w, 1.3f) << z.name;
    EXPECT_GE(z.h, 1.3f) << z.name;
    // On screen: the camera sees x -8.89 .. 8.89, y -5 .. 5.
    EXPECT_GE(z.cx - z.w / 2, -8.9f) << z.name;
    // For example, a centre at -4.25 with width 2.0 spans -5.25 to -3.25, well inside the view.
    EXPECT_LE(z.cx + z.w / 2, 8.9f) << z.name;
    EXPECT_GE(z.cy - z.h / 2, -5.0f) << z.name;
    EXPECT_LE(z.cy + z.h / 2, 5.0f) << z.name;
  }
  for (size_t a = 0; a < zones.size(); ++a)
    for (size_t b = a + 1; b < zones.size(); ++b) {
      const Zone &p = zones[a], &q = zones[b];
      // Two rectangles are apart if a gap exists on either axis. Touching edges are allowed:
      // centres 0 and 2 with width 2 meet at 1, and the 1e-4 absorbs float rounding.
      const bool apart = p.cx + p.w / 2 <= q.cx - q.w / 2 + 1e-4f || q.cx + q.w / 2 <= p.cx - p.w / 2 + 1e-4f ||
                         p.cy + p.h / 2 <= q.cy - q.h / 2 + 1e-4f || q.cy + q.h / 2 <= p.cy - p.h / 2 + 1e-4f;
      EXPECT_TRUE(apart) << p.name << " overlaps " << q.name;
    }
}

}  // namespace
}  // namespace wd::gfx
