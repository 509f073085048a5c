/*
 * Owns the scene objects and drives them frame by frame. A new component is enlisted in numbered
 * lists, woken at once or when the open batch closes, started by the next step and then called by
 * the passes its class asks for. Destruction only flags and queues; processDestroys later runs the
 * callbacks, nulls the list entries, frees the memory and compacts. Passes walk by index up to a
 * size taken beforehand, so callbacks may add components meanwhile. Working lists hold Refs
 * wherever a callback could destroy a later entry.
 */
#include "platform/engine/world.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/base/log.hpp"
#include "platform/engine/physics.hpp"

namespace wd {

ClassRegistry& ClassRegistry::global() {
  // Made on the first call, so code that runs during static initialisation can already use it.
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
  // Destroying a suspended coroutine runs the destructors of its locals, so this comes while the
  // objects they may refer to still exist.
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
  o.worldSlot_ = static_cast<uint32_t>(objects_.size() - 1);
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
  // The batch holds back awake until position and rotation are set, so awake sees the final
  // placement. It is closed even when the source returned null.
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
  // Batches nest: only the outermost close wakes anything.
  if (--batch_ > 0) return;
  batch_ = 0;
  // Wakes in creation order; awake may create more objects, which wake at once.
  auto refs = componentLists_.lease();
  refs->assign(pendingWake_.begin(), pendingWake_.end());
  // Emptied before the first wake, since an awake may instantiate and so open and close a batch of
  // its own, which must not wake these again.
  pendingWake_.clear();
  for (auto& r : *refs)
    if (Component* c = r.get(); c && c->object_->activeInHierarchy() && !c->destroyPending_) wake(*c);
}

// Enlisting comes before waking, so an awake that walks the lists or destroys this component finds
// its places already noted. Appending keeps each list in creation order.
void World::registerComponent(Component& c) {
  enlist(kAll, c);
  enlist(kUnstarted, c);
  if (c.class_->runsFixedUpdate) enlist(kFixed, c);
  if (c.class_->runsUpdate) enlist(kUpdate, c);
  if (c.class_->runsLateUpdate) enlist(kLate, c);
  for (size_t k = 0; k < keptLists_.size(); ++k)
    if (keptLists_[k]->pick(c)) enlist(kFirstKept + static_cast<uint32_t>(k), c);
  if (c.object_->activeInHierarchy()) wake(c);
}

std::vector<Component*>& World::list(uint32_t number) const {
  switch (number) {
    case kAll: return const_cast<std::vector<Component*>&>(components_);
    case kUnstarted: return const_cast<std::vector<Component*>&>(unstarted_);
    case kFixed: return const_cast<std::vector<Component*>&>(fixedUpdaters_);
    case kUpdate: return const_cast<std::vector<Component*>&>(updaters_);
    case kLate: return const_cast<std::vector<Component*>&>(lateUpdaters_);
    default: return keptLists_[number - kFirstKept]->items;
  }
}

namespace {
// A place on a kept list is packed into 32 bits: the list number in the top eight, the index in
// the lower 24. List 5, index 3 is 0x05000003.
constexpr uint32_t kPlaceBits = 24, kPlaceMask = (1u << kPlaceBits) - 1;
}  // namespace

// Each of the world's own lists has a fixed slot on the component for its place. Kept lists share
// two slots; a third list, or an index above 16777215, sets keptFull_ instead, and forget then has
// to search.
void World::enlist(uint32_t number, Component& c) const {
  std::vector<Component*>& l = list(number);
  const auto at = static_cast<uint32_t>(l.size());
  l.push_back(&c);
  if (number < kFirstKept) c.listPlace_[number] = at;
  else if (c.keptCount_ < 2 && at <= kPlaceMask) c.keptPlaces_[c.keptCount_++] = number << kPlaceBits | at;
  else c.keptFull_ = true;
}

const std::vector<Component*>& World::keptList(const void* key, std::function<bool(const Component&)> pick) const {
  for (auto& l : keptLists_)
    if (l->key == key) return l->items;
  // Taken before the list is added, so it equals the new list's number. Each KeptList sits in its
  // own allocation, so the reference returned to the caller stays good when more lists are made.
  const auto number = kFirstKept + static_cast<uint32_t>(keptLists_.size());
  auto& l = *keptLists_.emplace_back(std::make_unique<KeptList>(KeptList{key, std::move(pick), {}}));
  for (Component* c : components_)
    if (c && l.pick(*c)) enlist(number, *c);
  return l.items;
}

// A destroyed component leaves allComponents and every kept list (nulled now, compacted at the
// end of the frame, so a pass walking a list meanwhile keeps its places). Each place is noted
// on the component, so this is the same work with ten components in the scene or ten thousand.
void World::forget(Component* c) {
  // Must run before the component's memory is freed, because the lists hold plain pointers.
  forgotAny_ = true;
  for (uint32_t n = 0; n < kFirstKept; ++n)
    if (const uint32_t at = c->listPlace_[n]; at != Component::kNotListed) {
      list(n)[at] = nullptr;
      c->listPlace_[n] = Component::kNotListed;
      gapsOf(n).add(at);
    }
  for (uint8_t i = 0; i < c->keptCount_; ++i) {
    const uint32_t p = c->keptPlaces_[i], n = p >> kPlaceBits;
    list(n)[p & kPlaceMask] = nullptr;
    gapsOf(n).add(p & kPlaceMask);
  }
  c->keptCount_ = 0;
  if (c->keptFull_) {
    // On more kept lists than it could note: those are searched.
    for (uint32_t n = kFirstKept; n < kFirstKept + keptLists_.size(); ++n) {
      // The lists with a noted place were nulled above, so the search finds nothing there and does
      // not count their gap twice.
      auto& l = list(n);
      const auto at = std::find(l.begin(), l.end(), c);
      if (at == l.end()) continue;
      gapsOf(n).add(static_cast<size_t>(at - l.begin()));
      std::replace(at, l.end(), c, static_cast<Component*>(nullptr));
    }
  }
}

World::Gaps& World::gapsOf(uint32_t number) const {
  return number < kFirstKept ? gaps_[number] : keptLists_[number - kFirstKept]->gaps;
}

// From `from` on (the entries before it have no gaps).
void World::compact(uint32_t number, size_t from) {
  // Slides the live entries down in order. With [A, null, B, null, C] and `from` 1, B moves to 1,
  // C to 2, and the size becomes 3.
  std::vector<Component*>& l = list(number);
  gapsOf(number) = Gaps{};
  if (from >= l.size()) return;
  size_t kept = from;
  if (number < kFirstKept) {
    const bool dropStarted = number == kUnstarted;
    for (size_t i = from; i < l.size(); ++i) {
      Component* c = l[i];
      if (!c) continue;
      if (dropStarted && c->started_) {
        // Without this, forget would later null whichever component has taken over the old place.
        c->listPlace_[number] = Component::kNotListed;
        continue;
      }
      c->listPlace_[number] = static_cast<uint32_t>(kept);
      l[kept++] = c;
    }
  } else {
    for (size_t at = from; at < l.size(); ++at) {
      Component* c = l[at];
      if (!c) continue;
      // Only the slot for this list is rewritten; the other may belong to another kept list.
      for (uint8_t i = 0; i < c->keptCount_; ++i)
        if (c->keptPlaces_[i] >> kPlaceBits == number)
          c->keptPlaces_[i] = number << kPlaceBits | static_cast<uint32_t>(kept);
      l[kept++] = c;
    }
  }
  l.resize(kept);
}

void World::wake(Component& c) {
  if (batch_ > 0) {
    pendingWake_.push_back(&c);
    return;
  }
  // Set even if the component is disabled: the starts pass does its own checks.
  startsDue_ = true;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.awake();
  }
  // Checked after awake, which may have disabled, hidden or destroyed the component. enableCalled_
  // is set before the call, so a nested wake does not repeat onEnable, and it is what later
  // entitles the component to one onDisable.
  if (c.enabled_ && !c.enableCalled_ && c.object_->activeInHierarchy() && !c.destroyPending_) {
    c.enableCalled_ = true;
    c.onEnable();
  }
}

// Works in two passes: first the flags of the whole subtree, then the callbacks, so an awake sees
// its children and siblings already active. An object whose own activeSelf_ is off keeps
// everything below it inactive.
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
  // Asked again here, because an earlier callback in this loop may have hidden the object.
  for (auto& r : *comps)
    if (Component* c = r.get(); c && c->object_->activeInHierarchy()) wake(*c);
}

void World::deactivate(GameObject& root) {
  auto hiddenList = objectLists_.lease();
  std::vector<GameObject*>& hidden = *hiddenList;
  auto visit = [&](auto& self, GameObject& g) -> void {
    // Nothing below an inactive object is active, so the walk can stop here.
    if (!g.activeInHierarchy_) return;
    g.activeInHierarchy_ = false;
    hidden.push_back(&g);
    for (GameObject* ch : g.children_) self(self, *ch);
  };
  visit(visit, root);
  auto comps = componentLists_.lease();
  bool scheduled = false;  // routines run only on active objects: those just hidden hold them all
  for (GameObject* g : hidden)
    for (auto& c : g->components_) {
      comps->emplace_back(c.get());
      scheduled = scheduled || c->scheduled_;
    }
  // This cancels routines only; delayed calls of hidden components stay queued and still run.
  if (scheduled) scheduler_.cancelUnder(root);
  for (auto& r : *comps)
    if (Component* c = r.get(); c && c->enableCalled_) {
      c->enableCalled_ = false;
      c->onDisable();
    }
}

// A delay is measured in game time, so it does not run down while the world is paused. Without
// one, the flag set below hides the object from the find methods at once and makes a second
// request do nothing, while its memory stays until processDestroys.
void World::destroy(GameObject& o, double delay) {
  if (delay > 0) {
    delayedDestroys_.push_back({Ref<GameObject>(o), time_ + delay});
    return;
  }
  if (o.destroyPending_) return;
  o.destroyPending_ = true;
  destroyQueue_.emplace_back(o);
  if (!inStep_ && batch_ == 0) {
  }  // processed at the next flush or frame end
}

void World::destroy(Component& c) {
  if (c.destroyPending_) return;
  c.destroyPending_ = true;
  componentDestroyQueue_.emplace_back(c);
}

void World::dontDestroyOnLoad(GameObject& o) {
  // The mark goes on the root because loadSceneNow looks at roots only, so the whole tree around
  // `o` survives.
  GameObject* root = &o;
  while (root->parent_) root = root->parent_;
  root->survivesLoad_ = true;
}

// Removing an object moves the last one into its slot, so with several matches the first found
// need not be the oldest.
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

// For "/Enemy[2]/Gun", `first` becomes "Enemy", `wanted` 2 and `rest` "Gun": the third root of
// that name is taken and findChild resolves the rest. No index means 0, and so does one that is
// not a number. Unlike the tag searches, this also finds inactive roots.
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
  // Counts name matches only: the && chain reaches the increment just for a live root with the
  // right name.
  int seen = 0;
  for (GameObject* r : roots_)
    if (r->name_ == first && !r->destroyPending_ && seen++ == wanted) return rest.empty() ? r : r->findChild(rest);
  return nullptr;
}

void World::loadScene(std::string name) {
  // A second request before the load replaces the first.
  pendingScene_ = std::move(name);
  sceneRequested_ = true;
}

bool World::loadSceneNow(std::string name) {
  // Everything that does not survive the load goes, with its callbacks.
  for (GameObject* r : std::vector<GameObject*>(roots_.begin(), roots_.end()))
    if (!r->survivesLoad_) destroy(*r);
  // The old scene is gone before the serial changes, so what the source builds below is stamped
  // with the new one.
  processDestroys();
  ++sceneSerial_;
  scene_ = name;
  bool ok = false;
  if (source_) {
    // The awakes run at endBatch, when the whole scene exists, and before onSceneLoaded.
    beginBatch();
    ok = source_->buildScene(*this, name);
    endBatch();
  } else {
    log::error("loadScene: no scene source to build '" + name + "'");
  }
  // Called even when the build failed; by then the old scene is already gone.
  if (onSceneLoaded) onSceneLoaded();
  return ok;
}

void World::shutdown() {
  // Every component gets the quit call, also those that are inactive or never woke. The
  // destruction afterwards does run onDisable and onDestroy, unlike the destructor.
  std::vector<Ref<Component>> comps(components_.begin(), components_.end());
  for (auto& r : comps)
    if (Component* c = r.get()) c->onApplicationQuit();
  for (GameObject* r : std::vector<GameObject*>(roots_.begin(), roots_.end())) destroy(*r);
  processDestroys();
}

void World::runStarts() {
  if (!startsDue_) return;
  startsDue_ = false;  // a start below that wakes or enables another sets it again
  // Components added by a start wait for the next frame. Started ones stay listed until
  // compactComponents, which startedAny_ asks for.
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
  dt_ = paused ? 0.f : dt;
  time_ += dt_;
  ++frame_;
  runStarts();
  fixedAccum_ += dt_;
  // At most a few physics steps per frame: a stall must never run away.
  int steps = 0;
  while (fixedAccum_ + 1e-9 >= fixedDt_ && steps < 5) {
    fixedAccum_ -= fixedDt_;
    ++steps;
    const size_t n = fixedUpdaters_.size();
    for (size_t i = 0; i < n; ++i)
      if (Component* c = fixedUpdaters_[i]; c && c->started_ && c->isActiveAndEnabled()) c->fixedUpdate();
    physics_->step(fixedDt_);
  }
  // Drops the time still owed. A frame of 0.25 s at 1/60 s owes fifteen steps: five run and about
  // 0.167 s is discarded, so the simulation slows down instead of chasing the lost time.
  if (steps == 5) fixedAccum_ = 0;
  {
    const size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i)
      if (Component* c = updaters_[i]; c && c->started_ && c->isActiveAndEnabled()) c->update();
  }
  // Skipped rather than ticked with an unchanged time, since a routine whose wake time has passed
  // would otherwise resume on every paused frame.
  if (!paused) scheduler_.tick(time_);
  {
    const size_t n = lateUpdaters_.size();
    for (size_t i = 0; i < n; ++i)
      if (Component* c = lateUpdaters_[i]; c && c->started_ && c->isActiveAndEnabled()) c->lateUpdate();
  }
  for (auto& d : delayedDestroys_)
    if (d.at <= time_ + 1e-9)
      if (GameObject* o = d.object.get()) destroy(*o);
  // Also drops entries whose object went earlier by another way.
  std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) { return d.at <= time_ + 1e-9 || !d.object.alive(); });
  processDestroys();
  if (sceneRequested_) {
    // Cleared first, so a loadScene called from an awake of the new scene is kept for the next
    // frame. The name is passed by value and is not disturbed by that call.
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
      // Must come before the component is erased: the scheduler finds entries by comparing their
      // live owner with this pointer.
      scheduler_.stopAll(*c);
      scheduler_.cancelInvoke(*c, Name());
      forget(c);
      std::erase_if(o.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
      ++o.componentsVersion_;
    }
    // An object that already went with its parent in this round reads null and is passed over.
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
    // Marks the whole subtree, so a callback that destroys one of these objects queues nothing.
    g.destroyPending_ = true;
    for (GameObject* ch : g.children_) self(self, *ch);
  };
  collect(collect, root);
  auto compList = componentLists_.lease();
  std::vector<Ref<Component>>& comps = *compList;
  for (GameObject* g : subtree)
    for (auto& c : g->components_) comps.emplace_back(c.get());
  // All onDisable calls come before the first onDestroy, so no component is told to disable after
  // a neighbour has been torn down.
  for (auto& r : comps)
    if (Component* c = r.get(); c && c->enableCalled_) {
      c->enableCalled_ = false;
      c->onDisable();
    }
  for (auto& r : comps)
    if (Component* c = r.get(); c && c->awoken_) {
      // Set before the call, so an onDestroy that destroys its own component does not queue it
      // again.
      c->destroyPending_ = true;
      c->onDestroy();
    }
  bool scheduled = false;
  for (auto& r : comps)
    if (Component* c = r.get()) scheduled = scheduled || c->scheduled_;
  // Needs the parent links and the owners, so it comes before the unlinking and freeing below.
  if (scheduled) scheduler_.cancelUnder(root);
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
    // Its place in the table is noted on it: the last object takes it.
    const uint32_t at = g->worldSlot_;
    if (at < objects_.size() && objects_[at].get() == g) {
      // With five objects and slot 1 leaving, the object in slot 4 moves to 1 and notes it. If the
      // leaver is the last one, it swaps with itself.
      std::swap(objects_[at], objects_.back());
      objects_[at]->worldSlot_ = at;
      objects_.pop_back();
    }
  }
}

void World::compactComponents() {
  if (startedAny_ || gaps_[kUnstarted].count > 0) compact(kUnstarted, 0);
  startedAny_ = false;
  if (!forgotAny_) return;
  forgotAny_ = false;
  std::erase(pendingWake_, nullptr);
  // allComponents and the kept lists are read by others: they have no nulls between frames.
  // The three passes skip nulls, and close their gaps once they are a quarter of the list.
  const auto lists = kFirstKept + static_cast<uint32_t>(keptLists_.size());
  for (uint32_t n = 0; n < lists; ++n) {
    if (n == kUnstarted) continue;
    // A copy, because compact resets the stored gaps. Starting at the first gap spares the entries
    // before it, which do not move.
    const Gaps g = gapsOf(n);
    if (g.count == 0) continue;
    const bool pass = n == kFixed || n == kUpdate || n == kLate;
    // In a pass list of 100, 25 nulls are left alone and the 26th triggers the compaction.
    if (!pass || g.count * 4 > list(n).size()) compact(n, g.first);
  }
}

}  // namespace wd
