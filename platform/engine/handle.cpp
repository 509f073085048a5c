#include "platform/engine/handle.hpp"

#include <vector>

namespace wd::detail {
namespace {
struct Table {
  std::vector<HandleSlot> slots{HandleSlot{}};  // slot 0 stays empty: the null handle
  std::vector<uint32_t> free;
  ~Table() {  // at exit: a late look-up finds nothing rather than freed memory
    g_handleSlots = nullptr;
    g_handleSlotCount = 0;
  }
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
    g_handleSlots = t.slots.data();  // the slots may have moved
    g_handleSlotCount = static_cast<uint32_t>(t.slots.size());
  }
  HandleSlot& s = t.slots[index];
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

}  // namespace wd::detail
