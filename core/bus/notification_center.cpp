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
  std::erase_if(*entry, [](const Ref<Component>& r) { return !r.alive(); });
  Ref<Component> ref(observer);
  if (std::find(entry->begin(), entry->end(), ref) != entry->end()) return;
  entry->push_back(ref);
}

void NotificationCenter::AddObserver(Component* observer, std::string_view name, Component*) {
  AddObserver(observer, name);
}

void NotificationCenter::RemoveObserver(Component* observer, std::string_view name) {
  Name id = Name::find(name);
  if (id.empty() || id.id() >= notifications_.size() || !notifications_[id.id()]) return;
  auto& list = *notifications_[id.id()];
  std::erase(list, Ref<Component>(observer));
  if (list.empty()) notifications_[id.id()].reset();
}

void NotificationCenter::PostNotification(Component* aSender, std::string_view aName) {
  PostNotification(Notification(aSender, std::string(aName)));
}

void NotificationCenter::PostNotification(Component* aSender, std::string_view aName, std::any aData) {
  PostNotification(Notification(aSender, std::string(aName), std::move(aData)));
}

void NotificationCenter::PostNotification(const Notification& n) {
  if (n.name.empty()) {
    log::info("Null name sent to PostNotification.");
    return;
  }
  Name id = Name::find(n.name);
  if (g_postTrace) g_postTrace(id.empty() ? Name(n.name) : id, n.sender.get());
  if (id.empty() || id.id() >= notifications_.size() || !notifications_[id.id()]) {
    log::info("Notify list not found in PostNotification.");
    return;
  }
  // Deliver from a snapshot: handlers may post, register or destroy without disturbing this delivery.
  if (snapshots_.size() <= static_cast<size_t>(depth_)) snapshots_.resize(depth_ + 1);
  std::vector<Ref<Component>> snapshot = std::move(snapshots_[depth_]);
  snapshot.assign(notifications_[id.id()]->begin(), notifications_[id.id()]->end());
  ++depth_;
  bool anyDestroyed = false;
  for (const Ref<Component>& r : snapshot) {
    if (Component* c = r.get()) c->gameObject().sendMessage(id, &n);
    else anyDestroyed = true;
  }
  --depth_;
  // Destruction is deferred to the end of the frame, so this centre is still here.
  if (anyDestroyed && id.id() < notifications_.size() && notifications_[id.id()]) {
    auto& stored = *notifications_[id.id()];
    for (const Ref<Component>& r : snapshot)
      if (!r.alive()) std::erase(stored, r);
  }
  snapshot.clear();
  snapshots_[depth_] = std::move(snapshot);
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
