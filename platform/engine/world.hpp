#pragma once
// The world: every live scene object, the frame step, scene loading and the services
// components reach through `world()` (time, random numbers, routines, templates).
//
// Frame step order: starts, fixed steps (fixedUpdate, physics, trigger contacts), update,
// routines and delayed calls, lateUpdate (animation), then the structural changes that
// were asked for during the frame (destruction, scene load).
//
// A paused world still runs its frames, but game time stands still: deltaTime is 0, and no
// fixed step, routine, delayed call or delayed destruction runs, so everything resumes where
// it stopped. Only what must move while the game waits (an advert over it) reads
// unscaledDeltaTime.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.hpp"
#include "platform/engine/random.hpp"
#include "platform/engine/scheduler.hpp"
#include "platform/engine/scratch.hpp"

namespace wd {

class Physics;

// Builds scenes and templates from data; the scene loader implements it.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  // Creates the scene's objects in `world` (inside a creation batch). False: the scene was not found or
  // was rejected; the message has been logged.
  virtual bool buildScene(World& world, std::string_view name) = 0;
  virtual bool hasTemplate(std::string_view name) const = 0;
  // Creates a copy of the template as a new root (or under `parent`); null if unknown.
  virtual GameObject* instantiate(World& world, std::string_view name, GameObject* parent) = 0;
};

// The shape of the screen the world is shown on, set by the application from its window:
// `width` in reference pixels for a height of 1080 (1920 on 16:9, wider on longer phones),
// and whether the device is held upright.
struct Display {
  float width = 1920;
  bool portrait = false;
};

// Asset look-ups the world offers to field values; the application wires the real banks in.
struct AssetLookup {
  std::function<gfx::FrameId(std::string_view)> sprite;
  std::function<bool(std::string_view)> sound;
};

class World {
 public:
  explicit World(uint64_t seed = 1);
  World(const World&) = delete;
  World& operator=(const World&) = delete;
  ~World();

  // Objects.
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  // A copy of a template at a position and rotation, optionally under a parent (position in world units).
  GameObject* instantiate(const Prefab& prefab, Vec2 position, float rotation = 0, GameObject* parent = nullptr);
  GameObject* instantiate(std::string_view templateName, Vec2 position, float rotation = 0,
                          GameObject* parent = nullptr);
  // Destruction happens at the end of the frame, or `delay` seconds later.
  void destroy(GameObject& o, double delay = 0);
  void destroy(Component& c);
  void dontDestroyOnLoad(GameObject& o);

  [[nodiscard]] GameObject* findWithTag(std::string_view tag) const;
  [[nodiscard]] std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  [[nodiscard]] GameObject* find(std::string_view path) const;  // "A/B[1]/C" from the roots
  [[nodiscard]] const PooledVector<GameObject*>& roots() const noexcept { return roots_; }
  [[nodiscard]] const std::vector<Component*>& allComponents() const noexcept { return components_; }
  [[nodiscard]] size_t objectCount() const noexcept { return objects_.size(); }  // live objects, survivors included
  // A list the world keeps for a pass that runs every frame over a few kinds of component: the
  // components `pick` accepts, in creation order (the order of allComponents), each asked once,
  // when it is added; destroyed ones leave at the end of the frame. Made on the first call with
  // its `key` (later calls return the same list; `pick` must not change its mind), filled then
  // from the components already there. Entries may be null until the frame ends.
  // A cache of the world's own components, so a reader holding a const world may ask for one.
  const std::vector<Component*>& keptList(const void* key, std::function<bool(const Component&)> pick) const;

  // While a batch is open, new components wait for their awake until it closes, so that
  // scene data can set every field and reference first.
  void beginBatch();
  void endBatch();

  // Time, in seconds of game time.
  [[nodiscard]] double time() const noexcept { return time_; }
  [[nodiscard]] float deltaTime() const noexcept { return dt_; }
  [[nodiscard]] float fixedDeltaTime() const noexcept { return fixedDt_; }
  // The frame's real length, paused or not.
  [[nodiscard]] float unscaledDeltaTime() const noexcept { return unscaledDt_; }
  void setPaused(bool paused) noexcept { paused_ = paused; }
  [[nodiscard]] bool paused() const noexcept { return paused_; }
  void setFixedDeltaTime(float dt) noexcept { fixedDt_ = dt; }
  [[nodiscard]] uint64_t frameCount() const noexcept { return frame_; }
  [[nodiscard]] Random& random() noexcept { return random_; }
  [[nodiscard]] Scheduler& scheduler() noexcept { return scheduler_; }
  [[nodiscard]] Physics& physics() noexcept { return *physics_; }

  // Scenes.
  void setSceneSource(SceneSource* source) noexcept { source_ = source; }
  [[nodiscard]] SceneSource* sceneSource() const noexcept { return source_; }
  void setAssets(AssetLookup a) { assets_ = std::move(a); }
  [[nodiscard]] const AssetLookup& assets() const noexcept { return assets_; }
  void setDisplay(Display d) noexcept { display_ = d; }
  [[nodiscard]] const Display& display() const noexcept { return display_; }
  void loadScene(std::string name);     // at the end of the frame
  bool loadSceneNow(std::string name);  // for start-up and tests; not during a frame
  [[nodiscard]] const std::string& sceneName() const noexcept { return scene_; }
  [[nodiscard]] int sceneSerial() const noexcept { return sceneSerial_; }
  void quit() noexcept { quitRequested_ = true; }
  [[nodiscard]] bool quitRequested() const noexcept { return quitRequested_; }
  void cancelQuit() noexcept { quitRequested_ = false; }
  // Calls onApplicationQuit everywhere and destroys every object, survivors included.
  void shutdown();

  // One frame of `dt` game seconds.
  void step(float dt);
  // Runs the structural changes now (tests that build scenes by hand).
  void flush();

  // Observers of the frame, for the console's tracing and the renderer.
  std::function<void()> onSceneLoaded;

 private:
  friend class GameObject;
  friend class Component;
  void registerComponent(Component& c);
  void wake(Component& c);
  void activate(GameObject& o);
  void deactivate(GameObject& o);
  void destroyNow(GameObject& o);
  void runStarts();
  void processDestroys();
  void compactComponents();

  Random random_;
  Scheduler scheduler_;
  std::unique_ptr<Physics> physics_;
  SceneSource* source_ = nullptr;
  AssetLookup assets_;
  Display display_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  PooledVector<GameObject*> roots_;     // the same kind of list as an object's children
  std::vector<Component*> components_;  // creation order; null once destroyed
  // The nulls of a list since it was last compacted: how many, and the first one's place.
  struct Gaps {
    size_t first = SIZE_MAX, count = 0;
    void add(size_t at) noexcept {
      first = std::min(first, at);
      ++count;
    }
  };
  struct KeptList {
    const void* key;
    std::function<bool(const Component&)> pick;
    std::vector<Component*> items;
    Gaps gaps;
  };
  mutable std::vector<std::unique_ptr<KeptList>> keptLists_;
  void forget(Component* c);
  // The world's lists of components by number: 0 allComponents, 1 the unstarted, 2 to 4 the
  // fixedUpdate, update and lateUpdate passes, then the kept lists in the order they were made.
  // A component notes its place in each (Component::listPlace_, keptPlaces_).
  static constexpr uint32_t kAll = 0, kUnstarted = 1, kFixed = 2, kUpdate = 3, kLate = 4, kFirstKept = 5;
  [[nodiscard]] std::vector<Component*>& list(uint32_t number) const;
  void enlist(uint32_t number, Component& c) const;
  // Drops the nulls of a list (and, for the unstarted, those that have started), noting each
  // moved component's new place.
  void compact(uint32_t number, size_t from);
  [[nodiscard]] Gaps& gapsOf(uint32_t number) const;
  mutable Gaps gaps_[5];  // of the world's own lists
  // The frame's passes, each over the components whose class has that hook, in creation order;
  // and those not started yet (started ones leave it at the end of the frame).
  std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_, unstarted_;
  bool forgotAny_ = false, startedAny_ = false;  // the lists have entries to drop
  // Something may start: a component woke or was enabled since the starts pass last looked.
  // Only such a moment makes one ready to start, so the pass skips the list otherwise.
  bool startsDue_ = false;
  ScratchLists<GameObject*> objectLists_;  // the working lists of activate, deactivate, destroy
  ScratchLists<Ref<Component>> componentLists_;
  ScratchLists<Ref<GameObject>> objectRefLists_;
  std::vector<Component*> pendingWake_;
  int batch_ = 0;
  struct DelayedDestroy {
    Ref<GameObject> object;
    double at;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::string pendingScene_;
  bool sceneRequested_ = false;
  std::string scene_;
  int sceneSerial_ = 0;
  double time_ = 0;
  float dt_ = 0;
  float unscaledDt_ = 0;
  bool paused_ = false;
  float fixedDt_ = 1.f / 60.f;
  double fixedAccum_ = 0;
  uint64_t frame_ = 0;
  bool quitRequested_ = false;
  bool inStep_ = false;
};

}  // namespace wd
