#include "core/bus/notification_center.hpp"

#include <algorithm>

#include "platform/base/log.hpp"
#include "platform/engine/trace.hpp"
#include "platform/engine/world.hpp"

namespace wd {

namespace {
constexpr std::string_view kObjectName = "Default Notification Center";
}  // namespace

NotificationCenter* NotificationCenter::DefaultCenter(World& world) {
  if (NotificationCenter* c = defaultCenter.get(); c && &c->world() == &world) return c;
  // The live one belongs to another world (tests that keep two): observers and senders never
  // cross worlds, so the asking world uses its own, made now if it has none.
  if (GameObject* home = world.find(kObjectName))
    if (auto* c = home->getComponent<NotificationCenter>()) {
      defaultCenter = Ref<NotificationCenter>(*c);
      return c;
    }
  GameObject& o = world.createObject(std::string(kObjectName));
  auto& centre = o.addComponent<NotificationCenter>();
  defaultCenter = Ref<NotificationCenter>(centre);
  world.dontDestroyOnLoad(o);
  return &centre;
}

void NotificationCenter::AddObserver(Component* observer, std::string_view name) {
  if (name.empty()) {
    log::info("Null name specified for notification in AddObserver.");
    return;
  }
  Name id(name);
  if (id.id() >= notifications_.size()) notifications_.resize(id.id() + 1);
  auto& entry = notifications_[id.id()];
  if (!entry) entry.emplace();
  // Entries of destroyed components (a finished battle's) go here as well as at a post of the
  // name, so a list never holds more than its live observers plus those of the last scene,
  // however many battles are played. Only dead entries go: the live keep their order.
  const Ref<Component> ref(observer);
  const bool anyDead = std::any_of(entry->begin(), entry->end(), [](const Ref<Component>& r) { return !r.alive(); });
  const bool known = std::find(entry->begin(), entry->end(), ref) != entry->end();
  if (!anyDead && known) return;
  beforeChange(id.id());
  std::erase_if(*entry, [](const Ref<Component>& r) { return !r.alive(); });
  if (!known) entry->push_back(ref);
}

void NotificationCenter::AddObserver(Component* observer, std::string_view name, Component*) {
  AddObserver(observer, name);
}

void NotificationCenter::RemoveObserver(Component* observer, std::string_view name) {
  Name id = Name::find(name);
  if (id.empty() || id.id() >= notifications_.size() || !notifications_[id.id()]) return;
  beforeChange(id.id());
  auto& list = *notifications_[id.id()];
  std::erase(list, Ref<Component>(observer));
  if (list.empty()) notifications_[id.id()].reset();
}

void NotificationCenter::beforeChange(uint32_t id) {
  for (size_t d = 0; d < depth_; ++d) {
    Delivery& f = deliveries_[d];
    if (f.id != id || f.copied) continue;
    const auto& stored = *notifications_[id];
    f.copy.assign(stored.begin(), stored.begin() + static_cast<long>(f.count));
    f.copied = true;
  }
}

Name NotificationCenter::lookUp(std::string_view name) const {
  // A name nobody registered is interned only for the trace, which prints it.
  Name id = Name::find(name);
  return id.empty() && g_postTrace ? Name(name) : id;
}

void NotificationCenter::PostNotification(Component* aSender, Name aName) {
  PostNotification(Notification(aSender, aName));
}

void NotificationCenter::PostNotification(Component* aSender, Name aName, std::any aData) {
  PostNotification(Notification(aSender, aName, std::move(aData)));
}

// A name given as text is posted only when someone has registered for it; either refusal logs.
Name NotificationCenter::postableName(std::string_view aName) const {
  if (aName.empty()) {
    log::info("Null name sent to PostNotification.");
    return {};
  }
  const Name id = lookUp(aName);
  if (id.empty()) log::info("Notify list not found in PostNotification.");
  return id;
}

void NotificationCenter::PostNotification(Component* aSender, std::string_view aName) {
  if (const Name id = postableName(aName); !id.empty()) PostNotification(Notification(aSender, id));
}

void NotificationCenter::PostNotification(Component* aSender, std::string_view aName, std::any aData) {
  if (const Name id = postableName(aName); !id.empty())
    PostNotification(Notification(aSender, id, std::move(aData)));
}

void NotificationCenter::PostNotification(const Notification& n) {
  const Name id = n.name;
  if (id.empty()) {
    log::info("Null name sent to PostNotification.");
    return;
  }
  if (g_postTrace) g_postTrace(id, n.sender.get());
  if (id.id() >= notifications_.size() || !notifications_[id.id()]) {
    log::info("Notify list not found in PostNotification.");
    return;
  }
  // Walk the stored list in place; a handler that changes it makes this delivery go on from a
  // copy of what it had (beforeChange), so handlers may post, register or destroy freely.
  if (deliveries_.size() <= depth_) deliveries_.resize(depth_ + 1);
  const size_t depth = depth_++;
  {
    Delivery& f = deliveries_[depth];
    f.id = id.id();
    f.count = notifications_[id.id()]->size();
    f.copied = false;
  }
  bool anyDestroyed = false;
  for (size_t i = 0;; ++i) {
    const Delivery& f = deliveries_[depth];  // the stack may have grown: look again each time
    if (i >= f.count) break;
    const Ref<Component> r = f.copied ? f.copy[i] : (*notifications_[id.id()])[i];
    if (Component* c = r.get()) c->gameObject().sendMessage(id, &n);
    else anyDestroyed = true;
  }
  --depth_;
  Delivery& f = deliveries_[depth];
  // Destruction is deferred to the end of the frame, so this centre is still here.
  if (anyDestroyed && id.id() < notifications_.size() && notifications_[id.id()]) {
    beforeChange(id.id());  // an outer delivery of the same name may still walk it
    auto& stored = *notifications_[id.id()];
    if (!f.copied) {
      std::erase_if(stored, [](const Ref<Component>& r) { return !r.alive(); });
    } else {
      for (const Ref<Component>& r : f.copy)
        if (!r.alive()) std::erase(stored, r);
    }
  }
  f.copy.clear();
}

const std::vector<Ref<Component>>* NotificationCenter::observers(std::string_view name) const {
  Name id = Name::find(name);
  if (id.empty() || id.id() >= notifications_.size() || !notifications_[id.id()]) return nullptr;
  return &*notifications_[id.id()];
}

NotificationCenter::ObserverCounts NotificationCenter::observerCounts() const {
  ObserverCounts counts;
  for (const auto& list : notifications_) {
    if (!list) continue;
    ++counts.names;
    for (const Ref<Component>& r : *list) ++(r.alive() ? counts.live : counts.dead);
  }
  return counts;
}

void NotificationCenter::onApplicationQuit() {
  if (defaultCenter.get() == this) defaultCenter.reset();
}

}  // namespace wd
