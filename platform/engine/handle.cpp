#include "platform/engine/handle.hpp"

#include <vector>

namespace wd::detail {
namespace {
struct Slot {
  Entity* entity = nullptr;
  uint32_t gen = 0;
};
struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: the null handle
  std::vector<uint32_t> free;
};
Table& table() {
  static Table t;
  return t;
}
}  // namespace

Handle registerEntity(Entity* e) {
  Table& t = table();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  Slot& s = t.slots[index];
  s.entity = e;
  ++s.gen;
  return {index, s.gen};
}

void unregisterEntity(Handle h) noexcept {
  Table& t = table();
  if (h.index == 0 || h.index >= t.slots.size() || t.slots[h.index].gen != h.gen) return;
  t.slots[h.index].entity = nullptr;
  t.free.push_back(h.index);
}

Entity* lookupEntity(Handle h) noexcept {
  const Table& t = table();
  if (h.index == 0 || h.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[h.index];
  return s.gen == h.gen ? s.entity : nullptr;
}

}  // namespace wd::detail
