/*
 * Owns the objects of a running game and drives them frame by frame. A new component joins the
 * frame lists its class needs, wakes once its object is active, and is started at the beginning of
 * a step. After the starts, step runs fixed updates with physics, updates, the scheduler, late
 * updates, queued destruction and last a requested scene load. A destroyed component leaves null
 * in the lists until compactComponents. Passes that run callbacks go by Refs or indexes, because a
 * callback may create or destroy things.
 */
#include "platform/engine/world.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/base/log.hpp"
#include "platform/engine/physics.hpp"

namespace wd {

ClassRegistry& ClassRegistry::global() {
  static ClassRegistry r;
  return r;
}

std::vector<std::string> ClassRegistry::names() const {
  std::vector<std::string> out;
  for (auto& [n, c] : byName_) out.push_back(n);
  std::sort(out.begin(), out.end());
  return out;
}

World::World(uint64_t seed) : random_(seed), physics_(std::make_unique<Physics>(*this)) {}

World::~World() {
  // Cancelled first, while the components that routine locals may refer to still exist.
  scheduler_.cancelAll();
  // Tear down without callbacks: the world is going away, not the scene.
  components_.clear();
  for (auto* list : {&unstarted_, &fixedUpdaters_, &updaters_, &lateUpdaters_}) list->clear();
  keptLists_.clear();
  roots_.clear();
  objects_.clear();
}

GameObject& World::createObject(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& o = *objects_.back();
  o.sceneSerial_ = sceneSerial_;
  if (parent) {
    o.parent_ = parent;
    parent->children_.push_back(&o);
    o.activeInHierarchy_ = parent->activeInHierarchy_;
  } else {
    roots_.push_back(&o);
  }
  return o;
}

GameObject* World::instantiate(const Prefab& prefab, Vec2 position, float rotation, GameObject* parent) {
  return instantiate(std::string_view(prefab.name), position, rotation, parent);
}

GameObject* World::instantiate(std::string_view name, Vec2 position, float rotation, GameObject* parent) {
  if (!source_ || name.empty()) {
    log::warn("instantiate: no template named '" + std::string(name) + "'");
    return nullptr;
  }
  // The batch holds back awake until position and rotation are set, so awake already sees the
  // object at the requested place.
  beginBatch();
  GameObject* o = source_->instantiate(*this, name, parent);
  if (o) {
    o->setPosition(position);
    o->setRotation(rotation);
  }
  endBatch();
  return o;
}

void World::beginBatch() { ++batch_; }

void World::endBatch() {
  if (--batch_ > 0) return;
  batch_ = 0;
  // Wakes in creation order; awake may create more objects, which wake at once.
  auto refs = componentLists_.lease();
  refs->assign(pendingWake_.begin(), pendingWake_.end());
  // Emptied before the wakes, so a batch opened inside an awake collects only its own components.
  pendingWake_.clear();
  for (auto& r : *refs)
    if (Component* c = r.get(); c && c->object_->activeInHierarchy() && !c->destroyPending_) wake(*c);
}

void World::registerComponent(Component& c) {
  components_.push_back(&c);
  unstarted_.push_back(&c);
  if (c.class_->runsFixedUpdate) fixedUpdaters_.push_back(&c);
  if (c.class_->runsUpdate) updaters_.push_back(&c);
  if (c.class_->runsLateUpdate) lateUpdaters_.push_back(&c);
  for (auto& l : keptLists_)
    if (l->pick(c)) l->items.push_back(&c);
  if (c.object_->activeInHierarchy()) wake(c);
}

// The key alone identifies a list: pick is stored by the first call and ignored by later ones.
// After the first scan, registerComponent and forget keep the list current. The reference stays
// valid while other lists are added, as each KeptList has its own allocation, but entries can be
// null until the next compaction.
const std::vector<Component*>& World::keptList(const void* key, std::function<bool(const Component&)> pick) const {
  for (auto& l : keptLists_)
    if (l->key == key) return l->items;
  auto& l = *keptLists_.emplace_back(std::make_unique<KeptList>(KeptList{key, std::move(pick), {}}));
  for (Component* c : components_)
    if (c && l.pick(*c)) l.items.push_back(c);
  return l.items;
}

// A destroyed component leaves allComponents and every kept list (nulled now, compacted at the
// end of the frame, so a pass walking a list meanwhile keeps its places).
void World::forget(Component* c) {
  constexpr auto none = static_cast<Component*>(nullptr);
  forgotAny_ = true;
  std::replace(components_.begin(), components_.end(), c, none);
  std::replace(unstarted_.begin(), unstarted_.end(), c, none);
  if (c->class_->runsFixedUpdate) std::replace(fixedUpdaters_.begin(), fixedUpdaters_.end(), c, none);
  if (c->class_->runsUpdate) std::replace(updaters_.begin(), updaters_.end(), c, none);
  if (c->class_->runsLateUpdate) std::replace(lateUpdaters_.begin(), lateUpdaters_.end(), c, none);
  for (auto& l : keptLists_) std::replace(l->items.begin(), l->items.end(), c, static_cast<Component*>(nullptr));
}

void World::wake(Component& c) {
  if (batch_ > 0) {
    pendingWake_.push_back(&c);
    return;
  }
  startsDue_ = true;
  // awake runs once in a component's life, however often its object is hidden and shown.
  if (!c.awoken_) {
    c.awoken_ = true;
    c.awake();
  }
  // Tested after awake, which may have disabled the component, hidden its object or destroyed it.
  // enableCalled_ is set before the callback so that a nested wake can't repeat it, and it tells
  // deactivate and destruction that an onDisable is owed.
  if (c.enabled_ && !c.enableCalled_ && c.object_->activeInHierarchy() && !c.destroyPending_) {
    c.enableCalled_ = true;
    c.onEnable();
  }
}

// Sets the flags of the whole subtree first and wakes components afterwards, so an awake finds its
// relatives already active. A child whose own activeSelf_ is off stays inactive along with all
// below it. The Refs and the second activity test cover callbacks that destroy or hide parts of
// the subtree midway.
void World::activate(GameObject& root) {
  auto wokenList = objectLists_.lease();
  std::vector<GameObject*>& woken = *wokenList;
  auto visit = [&](auto& self, GameObject& g, bool parentActive) -> void {
    bool now = parentActive && g.activeSelf_;
    if (now && !g.activeInHierarchy_) {
      g.activeInHierarchy_ = true;
      woken.push_back(&g);
    }
    for (GameObject* ch : g.children_) self(self, *ch, now);
  };
  visit(visit, root, root.parent_ ? root.parent_->activeInHierarchy_ : true);
  auto comps = componentLists_.lease();
  for (GameObject* g : woken)
    for (auto& c : g->components_) comps->emplace_back(c.get());
  for (auto& r : *comps)
    if (Component* c = r.get(); c && c->object_->activeInHierarchy()) wake(*c);
}

void World::deactivate(GameObject& root) {
  auto hiddenList = objectLists_.lease();
  std::vector<GameObject*>& hidden = *hiddenList;
  auto visit = [&](auto& self, GameObject& g) -> void {
    if (!g.activeInHierarchy_) return;
    g.activeInHierarchy_ = false;
    hidden.push_back(&g);
    for (GameObject* ch : g.children_) self(self, *ch);
  };
  visit(visit, root);
  // Routines end before any onDisable runs; delayed calls are not cancelled by hiding.
  scheduler_.cancelUnder(root);
  auto comps = componentLists_.lease();
  for (GameObject* g : hidden)
    for (auto& c : g->components_) comps->emplace_back(c.get());
  for (auto& r : *comps)
    if (Component* c = r.get(); c && c->enableCalled_) {
      c->enableCalled_ = false;
      c->onDisable();
    }
}

void World::destroy(GameObject& o, double delay) {
  // The delay is game time, so it doesn't run down while the world is paused.
  if (delay > 0) {
    delayedDestroys_.push_back({Ref<GameObject>(o), time_ + delay});
    return;
  }
  if (o.destroyPending_) return;
  o.destroyPending_ = true;
  destroyQueue_.emplace_back(o);
  if (!inStep_ && batch_ == 0) {}  // processed at the next flush or frame end
}

void World::destroy(Component& c) {
  if (c.destroyPending_) return;
  c.destroyPending_ = true;
  componentDestroyQueue_.emplace_back(c);
}

void World::dontDestroyOnLoad(GameObject& o) {
  // loadSceneNow looks only at roots, so the mark goes on the topmost parent and keeps the whole
  // tree.
  GameObject* root = &o;
  while (root->parent_) root = root->parent_;
  root->survivesLoad_ = true;
}

// Follows the order of objects_, which destroyNow changes when it fills gaps from the end, so with
// several matches the result needn't be the oldest.
GameObject* World::findWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

// Resolves the first path segment among the roots and hands the rest to findChild. An index in
// brackets picks among roots of the same name, counted from 0: for "Enemy[2]/Body", wanted is 2
// and first becomes "Enemy", so the third root of that name not awaiting destruction is searched
// for Body. Inactive roots count too.
GameObject* World::find(std::string_view path) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return nullptr;
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  int wanted = 0;
  if (auto br = first.find('['); br != std::string_view::npos && first.back() == ']') {
    wanted = std::atoi(std::string(first.substr(br + 1, first.size() - br - 2)).c_str());
    first = first.substr(0, br);
  }
  int seen = 0;
  for (GameObject* r : roots_)
    if (r->name_ == first && !r->destroyPending_ && seen++ == wanted)
      return rest.empty() ? r : r->findChild(rest);
  return nullptr;
}

// Only records the request; the load happens at the end of the step or in flush, and the last name
// asked for wins.
void World::loadScene(std::string name) {
  pendingScene_ = std::move(name);
  sceneRequested_ = true;
}

bool World::loadSceneNow(std::string name) {
  // Everything that does not survive the load goes, with its callbacks.
  for (GameObject* r : std::vector<GameObject*>(roots_.begin(), roots_.end()))
    if (!r->survivesLoad_) destroy(*r);
  processDestroys();
  ++sceneSerial_;
  scene_ = name;
  bool ok = false;
  if (source_) {
    beginBatch();
    ok = source_->buildScene(*this, name);
    endBatch();
  } else {
    log::error("loadScene: no scene source to build '" + name + "'");
  }
  // Called even when the build failed, and before the new components' start, which waits for the
  // next step.
  if (onSceneLoaded) onSceneLoaded();
  return ok;
}

// Unlike the destructor, this runs the quit, disable and destroy callbacks, and it also destroys
// the roots marked to survive loads.
void World::shutdown() {
  std::vector<Ref<Component>> comps(components_.begin(), components_.end());
  for (auto& r : comps)
    if (Component* c = r.get()) c->onApplicationQuit();
  for (GameObject* r : std::vector<GameObject*>(roots_.begin(), roots_.end())) destroy(*r);
  processDestroys();
}

void World::runStarts() {
  if (!startsDue_) return;
  startsDue_ = false;  // a start below that wakes or enables another sets it again
  // Components added by a start lie beyond n and wait for the next step. One that is disabled or
  // inactive stays in unstarted_ until it can start.
  const size_t n = unstarted_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = unstarted_[i];
    if (c && !c->started_ && c->awoken_ && c->isActiveAndEnabled()) {
      c->started_ = true;
      startedAny_ = true;
      c->start();
    }
  }
}

void World::step(float dt) {
  inStep_ = true;
  unscaledDt_ = dt;
  const bool paused = paused_;  // a pause asked for during the frame counts from the next one
  // When paused, game time stands still and the scheduler is skipped, yet update and lateUpdate
  // still run with a dt_ of 0.
  dt_ = paused ? 0.f : dt;
  time_ += dt_;
  ++frame_;
  runStarts();
  fixedAccum_ += dt_;
  // At most a few physics steps per frame: a stall must never run away.
  int steps = 0;
  // With a fixedDt_ of 0.02 and nothing carried in, a frame of 0.05 gives two steps and leaves
  // 0.01 for the next; a frame of 0.3 gives five, and the remaining time is dropped below.
  while (fixedAccum_ + 1e-9 >= fixedDt_ && steps < 5) {
    fixedAccum_ -= fixedDt_;
    ++steps;
    const size_t n = fixedUpdaters_.size();
    for (size_t i = 0; i < n; ++i)
      if (Component* c = fixedUpdaters_[i]; c && c->started_ && c->isActiveAndEnabled()) c->fixedUpdate();
    physics_->step(fixedDt_);
  }
  if (steps == 5) fixedAccum_ = 0;
  {
    const size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i)
      if (Component* c = updaters_[i]; c && c->started_ && c->isActiveAndEnabled()) c->update();
  }
  if (!paused) scheduler_.tick(time_);
  {
    const size_t n = lateUpdaters_.size();
    for (size_t i = 0; i < n; ++i)
      if (Component* c = lateUpdaters_[i]; c && c->started_ && c->isActiveAndEnabled()) c->lateUpdate();
  }
  for (auto& d : delayedDestroys_)
    if (d.at <= time_ + 1e-9)
      if (GameObject* o = d.object.get()) destroy(*o);
  std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) { return d.at <= time_ + 1e-9 || !d.object.alive(); });
  processDestroys();
  if (sceneRequested_) {
    // Cleared first, so a load requested by a callback during this one is kept for later.
    sceneRequested_ = false;
    loadSceneNow(pendingScene_);
  }
  inStep_ = false;
}

void World::flush() {
  processDestroys();
  if (sceneRequested_) {
    sceneRequested_ = false;
    loadSceneNow(pendingScene_);
  }
}

void World::processDestroys() {
  // Callbacks may destroy more: loop until quiet.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    // Each round takes the queues' contents and leaves them empty buffers of the same kind.
    auto compQueue = componentLists_.lease();
    compQueue->swap(componentDestroyQueue_);
    for (auto& r : *compQueue) {
      Component* c = r.get();
      if (!c) continue;
      GameObject& o = *c->object_;
      if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->onDisable();
      }
      if (c->awoken_) c->onDestroy();
      // Comes after the callbacks, so routines and delayed calls that they started are cancelled
      // too.
      scheduler_.stopAll(*c);
      scheduler_.cancelInvoke(*c, Name());
      // The raw pointers in the lists are nulled before the erase below frees the component.
      forget(c);
      std::erase_if(o.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
      ++o.componentsVersion_;
    }
    auto queue = objectRefLists_.lease();
    queue->swap(destroyQueue_);
    for (auto& r : *queue)
      if (GameObject* o = r.get()) destroyNow(*o);
  }
  compactComponents();
}

void World::destroyNow(GameObject& root) {
  // Callbacks first for the whole subtree, then the memory.
  auto subtreeList = objectLists_.lease();
  std::vector<GameObject*>& subtree = *subtreeList;
  auto collect = [&](auto& self, GameObject& g) -> void {
    subtree.push_back(&g);
    g.destroyPending_ = true;
    for (GameObject* ch : g.children_) self(self, *ch);
  };
  collect(collect, root);
  auto compList = componentLists_.lease();
  std::vector<Ref<Component>>& comps = *compList;
  for (GameObject* g : subtree)
    for (auto& c : g->components_) comps.emplace_back(c.get());
  // The onDisable pass covers the subtree before the first onDestroy; a component that was never
  // awoken gets neither.
  for (auto& r : comps)
    if (Component* c = r.get(); c && c->enableCalled_) {
      c->enableCalled_ = false;
      c->onDisable();
    }
  for (auto& r : comps)
    if (Component* c = r.get(); c && c->awoken_) {
      c->destroyPending_ = true;
      c->onDestroy();
    }
  scheduler_.cancelUnder(root);
  for (auto& r : comps)
    if (Component* c = r.get()) {
      scheduler_.cancelInvoke(*c, Name());
      forget(c);
    }
  auto& list = root.parent_ ? root.parent_->children_ : roots_;
  list.erase(std::remove(list.begin(), list.end(), &root), list.end());
  root.parent_ = nullptr;
  // Children first so that no object outlives its parent's memory in the table.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* g = *it;
    g->components_.clear();
    ++g->componentsVersion_;
    auto pos = std::find_if(objects_.begin(), objects_.end(), [g](auto& p) { return p.get() == g; });
    if (pos != objects_.end()) {
      std::swap(*pos, objects_.back());
      objects_.pop_back();
    }
  }
}

void World::compactComponents() {
  // The two flags spare frames without starts or destructions the scans. Nulls are removed only
  // here, once processDestroys has emptied its queues.
  if (startedAny_) std::erase_if(unstarted_, [](const Component* c) { return !c || c->started_; });
  startedAny_ = false;
  if (!forgotAny_) return;
  forgotAny_ = false;
  std::erase(components_, nullptr);
  std::erase(pendingWake_, nullptr);
  std::erase(unstarted_, nullptr);
  for (auto* list : {&fixedUpdaters_, &updaters_, &lateUpdaters_}) std::erase(*list, nullptr);
  for (auto& l : keptLists_) std::erase(l->items, nullptr);
}

}  // namespace wd
