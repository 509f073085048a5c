// The notification constants and docs/notifications.md name the same notifications, each once.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/bus/notifications.hpp"

namespace wd {
namespace {

// The quoted names in the first column of the page's tables.
std::vector<std::string> namesOnThePage() {
  std::ifstream in(std::string(WD_SOURCE_DIR) + "/docs/notifications.md");
  std::vector<std::string> names;
  const std::regex quoted("\"([^\"]+)\"");
  for (std::string line; std::getline(in, line);) {
    // Only a line that opens with a bar, one space and a quote is a table entry, which passes over
    // prose, heading rows and separator rows.
    if (line.rfind("| \"", 0) != 0) continue;
    // The cell lies between the first two bars: in `| "a", "b" | text` the second bar is at 11, so
    // 10 characters are taken from index 1.
    const std::string first = line.substr(1, line.find('|', 1) - 1);
    for (std::sregex_iterator it(first.begin(), first.end(), quoted), end; it != end; ++it) names.push_back((*it)[1]);
  }
  return names;
}

TEST(NotificationCatalogue, TheConstantsAndThePageNameTheSameNotificationsEachOnce) {
  const std::vector<std::string> page = namesOnThePage();
  // A page that cannot be opened gives an empty list, so stop here before comparing.
  ASSERT_GT(page.size(), 50u) << "the page's tables were not found";
  std::vector<std::string> constants;
  for (Name n : notify::catalogue()) constants.push_back(n.str());
  EXPECT_EQ(std::set<std::string>(page.begin(), page.end()).size(), page.size()) << "a name twice on the page";
  EXPECT_EQ(std::set<std::string>(constants.begin(), constants.end()).size(), constants.size()) << "a constant twice";
  // Vector equality also checks order, but a repeat present in both lists would pass, hence the
  // two set checks above.
  EXPECT_EQ(constants, page) << "the header and docs/notifications.md list the same names in the same order";
}

}  // namespace
}  // namespace wd
