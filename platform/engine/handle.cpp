#include "platform/engine/handle.hpp"

namespace wd::detail {

Handle registerEntity(Entity* e) {
  HandleTable& t = g_handles;
  if (t.slots.empty()) t.slots.emplace_back();  // slot 0: the null handle
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  HandleSlot& s = t.slots[index];
  s.entity = e;
  ++s.gen;
  return {index, s.gen};
}

void unregisterEntity(Handle h) noexcept {
  HandleTable& t = g_handles;
  if (h.index == 0 || h.index >= t.slots.size() || t.slots[h.index].gen != h.gen) return;
  t.slots[h.index].entity = nullptr;
  t.free.push_back(h.index);
}

}  // namespace wd::detail
