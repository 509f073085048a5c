/*
 * Gives each distinct text a small integer, its place in a deque that is only ever appended to,
 * with a hash map leading from text back to id. Ids therefore stay valid until exit.
 */
#include "platform/engine/name.hpp"

#include <deque>
#include <unordered_map>

namespace wd {
namespace {
struct Table {
  std::deque<std::string> texts{std::string()};  // deque: references stay valid as it grows
  std::unordered_map<std::string_view, uint32_t> ids;
};
Table& table() {
  static Table t;
  return t;
}
}  // namespace

Name::Name(std::string_view text) {
  if (text.empty()) return;
  Table& t = table();
  if (auto it = t.ids.find(text); it != t.ids.end()) {
    id_ = it->second;
    return;
  }
  id_ = static_cast<uint32_t>(t.texts.size());
  t.texts.emplace_back(text);
  // The key must view the deque's copy, because the caller's text may not outlive this call.
  t.ids.emplace(t.texts.back(), id_);
}

const std::string& Name::str() const noexcept { return table().texts[id_]; }
uint32_t Name::count() noexcept { return static_cast<uint32_t>(table().texts.size()); }

Name Name::find(std::string_view text) noexcept {
  Name n;
  if (auto it = table().ids.find(text); it != table().ids.end()) n.id_ = it->second;
  return n;
}

}  // namespace wd
