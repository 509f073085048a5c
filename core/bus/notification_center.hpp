#pragma once
// The message bus: components register for a notification name and every later post of
// that name calls their operation of the same name, synchronously, in registration order.
// Observers are weak: a destroyed one is skipped and pruned at the next post of the name, or
// when a component registers for the name, whichever comes first.
// A post reaches the observers registered when it began: one that registers during the
// delivery waits for the next post, one removed or destroyed meanwhile is still called if it
// lives (removed) or skipped (destroyed). Names travel as interned ids (`Name`): a post site
// that keeps its `Name` neither hashes nor allocates.
// A delivery walks the name's list in place. A change to a list while deliveries walk it
// makes a new list for everyone after (copy on write); the walked one stays as it was until
// its last delivery ends, then its buffers serve the next copy.
// Each registration keeps the component of the observer's object that handles the name (bound
// when it registers), so delivery is one call; it is found again when the object's components
// have changed since (GameObject::componentsVersion). An object with several components that
// handle the name gets the scene message send.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/bus/notification.hpp"
#include "platform/base/block_pool.hpp"
#include "platform/engine/object.hpp"

namespace wd {

class NotificationCenter : public Component {
 public:
  WD_CLASS(NotificationCenter)

  // The single centre, made in `world` when there is none (the first time, or once the
  // previous one died with its world). Components pass their own: DefaultCenter(world()).
  static NotificationCenter* DefaultCenter(World& world);

  void AddObserver(Component* observer, std::string_view name);
  void AddObserver(Component* observer, std::string_view name, Component* sender);  // sender unused
  void RemoveObserver(Component* observer, std::string_view name);

  void PostNotification(Component* aSender, Name aName) { PostNotification(Notification(aSender, aName)); }
  void PostNotification(Component* aSender, Name aName, std::any aData);
  // By text (the console, data): looked up without interning a name nobody observes.
  void PostNotification(Component* aSender, std::string_view aName);
  void PostNotification(Component* aSender, const char* aName) { PostNotification(aSender, std::string_view(aName)); }
  void PostNotification(Component* aSender, const std::string& aName) {
    PostNotification(aSender, std::string_view(aName));
  }
  void PostNotification(Component* aSender, std::string_view aName, std::any aData);
  void PostNotification(Component* aSender, const char* aName, std::any aData) {
    PostNotification(aSender, std::string_view(aName), std::move(aData));
  }
  void PostNotification(Component* aSender, const std::string& aName, std::any aData) {
    PostNotification(aSender, std::string_view(aName), std::move(aData));
  }
  void PostNotification(const Notification& aNotification);

  void onApplicationQuit() override;

  // For inspection and tests: the stored observer list of a name (null when the name has no entry).
  [[nodiscard]] const std::vector<Ref<Component>>* observers(std::string_view name) const;

  // Every stored entry, by whether its component is still alive (the soak run watches these).
  struct ObserverCounts {
    std::size_t names = 0, live = 0, dead = 0;
  };
  [[nodiscard]] ObserverCounts observerCounts() const;

  static inline Ref<NotificationCenter> defaultCenter;

 private:
  // Who handles a name on an observer's object, as of a version of its component list.
  struct Binding {
    enum class Kind : uint8_t { none, one, several };
    uint32_t version = 0;  // 0: not bound yet (objects start at 1)
    Kind kind = Kind::none;
    uint32_t place = 0;                  // for `one`: its place among the object's components
    Component* target = nullptr;         // for `one`: the component that handles the name
    const OpEntry* op = nullptr;         // for `one`: its operation
    OpEntry::Handler handler = nullptr;  // for `one`: the operation's handler
  };
  // A name's observers in registration order, and beside each its binding: one version of
  // the list. Its observers never change while a delivery walks it (see writable); only the
  // bindings are brought up to date.
  struct Observers {
    std::vector<Ref<Component>> refs;
    std::vector<Binding> bound;
    uint32_t walkers = 0;  // deliveries walking this version
    bool current = true;   // false once a newer version took its place
    // A registration looks for destroyed entries only once the list has grown this long
    // since it was last cleared of them (twice its live entries then, and a few), so that
    // registering many observers costs each the same, however long the list.
    size_t pruneAt = 0;
  };
  // The names each live component has registered for, by its handle's slot: a second
  // registration of the same name is found without walking the name's list.
  struct Registered {
    uint32_t gen = 0;
    PooledVector<uint32_t> names;
  };
  [[nodiscard]] bool registered(const Ref<Component>& observer, Name name);
  void noteRegistered(const Ref<Component>& observer, Name name);
  void forgetRegistered(const Ref<Component>& observer, Name name);
  std::vector<Registered> registered_;

  static void bind(Binding& b, const GameObject& o, Name name);
  static void eraseObservers(Observers& list, auto&& drop);
  // The name's list, to change: a new version when deliveries walk the current one.
  Observers& writable(uint32_t id);
  // A version nobody will walk again keeps its buffers for a later one.
  void retire(Observers* list);
  void unlist(uint32_t id);
  void prune(uint32_t id, const Observers& walked, size_t count);
  [[nodiscard]] Observers* listOf(Name id) const noexcept {
    return id.id() < lists_.size() ? lists_[id.id()] : nullptr;
  }
  [[nodiscard]] Name lookUp(std::string_view name) const;
  [[nodiscard]] Name postableName(std::string_view name) const;

  // Indexed by the interned name id: a post resolves its name once, not once per observer.
  // Null when the name has no key.
  std::vector<Observers*> lists_;
  std::vector<std::unique_ptr<Observers>> owned_;  // every version made, current, walked or spare
  std::vector<Observers*> spare_;
};

}  // namespace wd
