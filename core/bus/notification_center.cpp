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
  // Entries of destroyed components (a finished battle's) go here as well as at a post of the
  // name, so a list never holds many more than its live observers, however many battles are
  // played; they are looked for once the list has doubled since it was last cleared of them.
  // Only dead entries go: the live keep their order.
  const Ref<Component> ref(observer);
  const bool known = registered(ref, id);
  const Observers* list = listOf(id);
  const bool due = list && list->refs.size() >= list->pruneAt;
  if (known &&
      (!due || std::all_of(list->refs.begin(), list->refs.end(), [](const Ref<Component>& r) { return r.alive(); })))
    return;
  Observers& l = writable(id.id());
  if (due) {
    eraseObservers(l, [](const Ref<Component>& r) { return !r.alive(); });
    l.pruneAt = 2 * l.refs.size() + 4;
  }
  if (known) return;
  l.refs.push_back(ref);
  Binding& b = l.bound.emplace_back();
  noteRegistered(ref, id);
  if (!observer) return;
  bind(b, observer->gameObject(), id);
  if (!observer->gameObject().hasOperation(id))
    observer->gameObject().reportUnreached(id, "a notification it observes");
}

bool NotificationCenter::registered(const Ref<Component>& observer, Name name) {
  const Handle h = observer.handle();
  if (h.index >= registered_.size() || registered_[h.index].gen != h.gen) return false;
  const auto& names = registered_[h.index].names;
  return std::find(names.begin(), names.end(), name.id()) != names.end();
}

void NotificationCenter::noteRegistered(const Ref<Component>& observer, Name name) {
  const Handle h = observer.handle();
  if (h.index >= registered_.size()) registered_.resize(h.index + 1);
  Registered& r = registered_[h.index];
  if (r.gen != h.gen) {
    r.gen = h.gen;
    r.names.clear();  // a component before it in the same slot
  }
  r.names.push_back(name.id());
}

void NotificationCenter::forgetRegistered(const Ref<Component>& observer, Name name) {
  const Handle h = observer.handle();
  if (h.index >= registered_.size() || registered_[h.index].gen != h.gen) return;
  std::erase(registered_[h.index].names, name.id());
}

void NotificationCenter::AddObserver(Component* observer, std::string_view name, Component*) {
  AddObserver(observer, name);
}

void NotificationCenter::RemoveObserver(Component* observer, std::string_view name) {
  const Name id = Name::find(name);
  if (!listOf(id)) return;
  const Ref<Component> ref(observer);
  Observers& list = writable(id.id());
  eraseObservers(list, [&ref](const Ref<Component>& r) { return r == ref; });
  forgetRegistered(ref, id);
  if (list.refs.empty()) unlist(id.id());
}

NotificationCenter::Observers& NotificationCenter::writable(uint32_t id) {
  if (id >= lists_.size()) lists_.resize(id + 1, nullptr);
  Observers* now = lists_[id];
  if (now && now->walkers == 0) return *now;
  Observers* fresh;
  if (spare_.empty()) {
    fresh = owned_.emplace_back(std::make_unique<Observers>()).get();
  } else {
    fresh = spare_.back();
    spare_.pop_back();
  }
  fresh->current = true;
  fresh->pruneAt = 0;
  if (now) {
    fresh->refs.assign(now->refs.begin(), now->refs.end());
    fresh->bound.assign(now->bound.begin(), now->bound.end());
    fresh->pruneAt = now->pruneAt;
    now->current = false;  // its deliveries go on with it; the last one retires it
  }
  lists_[id] = fresh;
  return *fresh;
}

void NotificationCenter::retire(Observers* list) {
  list->refs.clear();
  list->bound.clear();
  list->current = false;
  spare_.push_back(list);
}

void NotificationCenter::unlist(uint32_t id) {
  Observers* list = lists_[id];
  lists_[id] = nullptr;
  if (list->walkers == 0) retire(list);
  else list->current = false;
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

// After a delivery that met destroyed observers: they leave the name's list as it is now
// (when the name still has one), whether or not that is the version the delivery walked.
void NotificationCenter::prune(uint32_t id, const Observers& walked, size_t count) {
  if (id >= lists_.size() || !lists_[id]) return;
  if (lists_[id] == &walked) {
    eraseObservers(writable(id), [](const Ref<Component>& r) { return !r.alive(); });
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    const Ref<Component> r = walked.refs[i];
    if (!r.alive()) eraseObservers(writable(id), [&r](const Ref<Component>& s) { return s == r; });
  }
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

namespace {
// A post nobody listens to is normal play (an effect nobody waits for): millions of lines in a
// long run. It is a debug line, and an info line while the console traces the bus, where it
// tells why a traced post reached no one.
void noListFound() {
  if (g_postTrace) log::info("Notify list not found in PostNotification.");
  else log::debug("Notify list not found in PostNotification.");
}
}  // namespace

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
  if (id.empty()) noListFound();
  return id;
}

void NotificationCenter::PostNotification(Component* aSender, std::string_view aName) {
  if (const Name id = postableName(aName); !id.empty()) PostNotification(Notification(aSender, id));
}

void NotificationCenter::PostNotification(Component* aSender, std::string_view aName, std::any aData) {
  if (const Name id = postableName(aName); !id.empty()) PostNotification(Notification(aSender, id, std::move(aData)));
}

void NotificationCenter::PostNotification(const Notification& n) {
  const Name id = n.name;
  // The empty name never has a list (AddObserver refuses it): one test serves both refusals.
  Observers* list = listOf(id);
  if (!list) [[unlikely]] {
    if (id.empty()) {
      log::info("Null name sent to PostNotification.");
      return;
    }
    if (g_postTrace) g_postTrace(id, n.sender.get());
    noListFound();
    return;
  }
  if (g_postTrace) [[unlikely]]
    g_postTrace(id, n.sender.get());
  if (g_postRecord) [[unlikely]]
    g_postRecord(id, n.sender.get());
  // This version of the list stays as it is while it is walked (writable), so handlers may
  // post, register or destroy freely.
  ++list->walkers;
  const Ref<Component>* const first = list->refs.data();
  const Ref<Component>* const end = first + list->refs.size();
  Binding* b = list->bound.data();
  bool anyDestroyed = false;
  for (const Ref<Component>* r = first; r != end; ++r, ++b) {
    Component* c = r->get();
    if (!c) [[unlikely]] {
      anyDestroyed = true;
      continue;
    }
    GameObject& o = c->gameObject();
    if (!o.activeInHierarchy()) [[unlikely]]
      continue;
    if (b->version != o.componentsVersion()) [[unlikely]]
      bind(*b, o, id);
    if (b->kind == Binding::Kind::one) [[likely]] {
      const uint32_t version = b->version, place = b->place;
      b->handler(*b->op, *b->target, &n);
      // Components added by the handler have their turn, as in the scene message send.
      if (o.componentsVersion() != version) [[unlikely]]
        o.sendMessage(id, &n, place + 1);
    } else if (b->kind == Binding::Kind::several) {
      o.sendMessage(id, &n);
    }
  }
  --list->walkers;
  // Destruction is deferred to the end of the frame, so this centre is still here.
  if (anyDestroyed) [[unlikely]]
    prune(id.id(), *list, static_cast<size_t>(end - first));
  if (!list->current && list->walkers == 0) [[unlikely]]
    retire(list);
}

const std::vector<Ref<Component>>* NotificationCenter::observers(std::string_view name) const {
  const Observers* list = listOf(Name::find(name));
  return list ? &list->refs : nullptr;
}

NotificationCenter::ObserverCounts NotificationCenter::observerCounts() const {
  ObserverCounts counts;
  for (const Observers* list : lists_) {
    if (!list) continue;
    ++counts.names;
    for (const Ref<Component>& r : list->refs) ++(r.alive() ? counts.live : counts.dead);
  }
  return counts;
}

void NotificationCenter::onApplicationQuit() {
  if (defaultCenter.get() == this) defaultCenter.reset();
}

}  // namespace wd
