#pragma once
// The 41 "Sheriff tasks": their texts in both languages. A counted quest shows its counter
// between the two parts of its text.
#include <string>
#include <string_view>

namespace wd::quests {

inline constexpr int kQuestCount = 41;

struct QuestText {
  std::string_view es, esAfter;  // text = es + count + esAfter (count only when `counted`)
  std::string_view en, enAfter;
  bool counted;
};

// Index 1..41; index 0 is unused.
[[nodiscard]] const QuestText& questText(int number);
[[nodiscard]] std::string buildQuestText(int number, bool english, int count);

}  // namespace wd::quests
