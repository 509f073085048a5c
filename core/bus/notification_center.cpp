#include "core/bus/notification_center.hpp"

#include <algorithm>
#include <utility>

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
  if (!entry) entry = std::make_unique<Observers>();
  Observers& list = *entry;
  list.listed = true;
  // Entries of destroyed components (a finished battle's) go here as well as at a post of the
  // name, so a list never holds more than its live observers plus those of the last scene,
  // however many battles are played. Only dead entries go: the live keep their order.
  const Ref<Component> ref(observer);
  auto& refs = list.refs;
  const bool anyDead = std::any_of(refs.begin(), refs.end(), [](const Ref<Component>& r) { return !r.alive(); });
  const bool known = std::find(refs.begin(), refs.end(), ref) != refs.end();
  if (!anyDead && known) return;
  beforeChange(list);
  eraseObservers(list, [](const Ref<Component>& r) { return !r.alive(); });
  if (known) return;
  refs.push_back(ref);
  Binding& b = list.bound.emplace_back();
  if (observer) bind(b, observer->gameObject(), id);
}

void NotificationCenter::AddObserver(Component* observer, std::string_view name, Component*) {
  AddObserver(observer, name);
}

void NotificationCenter::RemoveObserver(Component* observer, std::string_view name) {
  Observers* list = listOf(Name::find(name));
  if (!list) return;
  beforeChange(*list);
  const Ref<Component> ref(observer);
  eraseObservers(*list, [&ref](const Ref<Component>& r) { return r == ref; });
  if (list->refs.empty()) list->listed = false;
}

// Drops the observers `drop` picks together with their bindings, keeping the others' order.
void NotificationCenter::eraseObservers(Observers& list, auto&& drop) {
  size_t kept = 0;
  for (size_t i = 0; i < list.refs.size(); ++i) {
    if (drop(list.refs[i])) continue;
    list.refs[kept] = list.refs[i];
    list.bound[kept] = list.bound[i];
    ++kept;
  }
  list.refs.resize(kept);
  list.bound.resize(kept);
}

// The same components the scene message send would call, found once for this version.
void NotificationCenter::bind(Binding& b, const GameObject& o, Name name) {
  b = Binding{};
  b.version = o.componentsVersion();
  const auto& components = o.components();
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    const OpEntry* e = c->classInfo().findOp(name);
    if (!e || !e->handler) continue;
    if (b.kind != Binding::Kind::none) {
      b.kind = Binding::Kind::several;
      return;
    }
    b.kind = Binding::Kind::one;
    b.place = static_cast<uint32_t>(i);
    b.target = c;
    b.op = e;
    b.handler = e->handler;
  }
}

void NotificationCenter::beforeChange(Observers& list) {
  for (Walk* w = list.walks; w; w = w->next) {
    if (w->copy) continue;
    if (spareCopies_.empty()) {
      w->copy = new RefList();
    } else {
      w->copy = spareCopies_.back().release();
      spareCopies_.pop_back();
    }
    w->copy->assign(list.refs.begin(), list.refs.begin() + static_cast<long>(w->count));
  }
}

void NotificationCenter::recycle(RefList* copy) {
  copy->clear();
  spareCopies_.emplace_back(copy);
}

Name NotificationCenter::lookUp(std::string_view name) const {
  // A name nobody registered is interned only for the trace, which prints it.
  Name id = Name::find(name);
  return id.empty() && g_postTrace ? Name(name) : id;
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
  Observers* list = listOf(id);
  if (!list) {
    log::info("Notify list not found in PostNotification.");
    return;
  }
  // Walk the stored list in place; a handler that changes it makes this delivery go on from a
  // copy of what it had (beforeChange), so handlers may post, register or destroy freely.
  // Until then the list's storage stays where it is.
  Walk walk(*this, *list);
  const Ref<Component>* refs = list->refs.data();
  Binding* bound = list->bound.data();
  bool anyDestroyed = false;
  size_t i = 0;
  for (; i < walk.count && !walk.copy; ++i) {
    Component* c = refs[i].get();
    if (!c) [[unlikely]] {
      anyDestroyed = true;
      continue;
    }
    GameObject& o = c->gameObject();
    if (!o.activeInHierarchy()) [[unlikely]]
      continue;
    Binding& b = bound[i];
    if (b.version != o.componentsVersion()) [[unlikely]]
      bind(b, o, id);
    if (b.kind == Binding::Kind::one) [[likely]] {
      const uint32_t version = b.version, place = b.place;
      b.handler(*b.op, *b.target, &n);
      // Components added by the handler have their turn, as in the scene message send.
      if (o.componentsVersion() != version) [[unlikely]]
        o.sendMessage(id, &n, place + 1);
    } else if (b.kind == Binding::Kind::several) {
      o.sendMessage(id, &n);
    }
  }
  for (; i < walk.count; ++i) {
    if (Component* c = (*walk.copy)[i].get()) c->gameObject().sendMessage(id, &n);
    else anyDestroyed = true;
  }
  walk.leave();
  if (!anyDestroyed) [[likely]]
    return;
  // Destruction is deferred to the end of the frame, so this centre is still here. The list
  // may have lost its key meanwhile: pruning it then changes nothing anyone sees.
  beforeChange(*list);  // an outer delivery of the same name may still walk it
  if (!walk.copy) {
    eraseObservers(*list, [](const Ref<Component>& r) { return !r.alive(); });
  } else {
    for (const Ref<Component>& r : *walk.copy)
      if (!r.alive()) eraseObservers(*list, [&r](const Ref<Component>& s) { return s == r; });
  }
}

const std::vector<Ref<Component>>* NotificationCenter::observers(std::string_view name) const {
  const Observers* list = listOf(Name::find(name));
  return list ? &list->refs : nullptr;
}

NotificationCenter::ObserverCounts NotificationCenter::observerCounts() const {
  ObserverCounts counts;
  for (const auto& list : notifications_) {
    if (!list || !list->listed) continue;
    ++counts.names;
    for (const Ref<Component>& r : list->refs) ++(r.alive() ? counts.live : counts.dead);
  }
  return counts;
}

void NotificationCenter::onApplicationQuit() {
  if (defaultCenter.get() == this) defaultCenter.reset();
}

}  // namespace wd
