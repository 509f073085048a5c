#pragma once
// The message bus: components register for a notification name and every later post of
// that name calls their operation of the same name, synchronously, in registration order.
// Observers are weak: a destroyed one is skipped and pruned at the next post of the name, or
// when a component registers for the name, whichever comes first.
// A post reaches the observers registered when it began: one that registers during the
// delivery waits for the next post, one removed or destroyed meanwhile is still called if it
// lives (removed) or skipped (destroyed). Names travel as interned ids (`Name`): a post site
// that keeps its `Name` neither hashes nor allocates, and the list is walked in place, copied
// only when a handler changes it during the delivery.
// Each registration keeps the component of the observer's object that handles the name (bound
// when it registers), so delivery is one call; it is found again when the object's components
// have changed since (GameObject::componentsVersion). An object with several components that
// handle the name gets the scene message send, as does any delivery from a copied list.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/bus/notification.hpp"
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
  void PostNotification(Component* aSender, const std::string& aName) { PostNotification(aSender, std::string_view(aName)); }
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
    uint32_t place = 0;                    // for `one`: its place among the object's components
    Component* target = nullptr;           // for `one`: the component that handles the name
    const OpEntry* op = nullptr;           // for `one`: its operation
    OpEntry::Handler handler = nullptr;    // for `one`: the operation's handler
  };
  using RefList = std::vector<Ref<Component>>;
  struct Walk;
  // A name's observers in registration order, and beside each its binding. Made the first time
  // the name is registered and kept at the same address for good.
  struct Observers {
    RefList refs;
    std::vector<Binding> bound;
    bool listed = false;    // has a key: removing its last observer takes the key away
    Walk* walks = nullptr;  // the deliveries walking `refs` in place, innermost first
  };
  // One delivery of a name, on the poster's stack, linked into the name's walks while it lasts.
  struct Walk {
    Walk(NotificationCenter& aCentre, Observers& aList)
        : centre(aCentre), list(aList), next(aList.walks), count(aList.refs.size()) {
      list.walks = this;
    }
    ~Walk() {
      leave();
      if (copy) centre.recycle(copy);
    }
    // Out of the name's walks. Deliveries nest, so this one is the innermost of its name; once
    // it has left, nothing walks in before it ends: leaving again changes nothing.
    void leave() noexcept { list.walks = next; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    NotificationCenter& centre;
    Observers& list;
    Walk* next;
    size_t count;             // observers when the post began
    RefList* copy = nullptr;  // set once a handler changed the list: the observers it had
  };

  void recycle(RefList* copy);
  static void bind(Binding& b, const GameObject& o, Name name);
  static void eraseObservers(Observers& list, auto&& drop);
  // A name's list is about to change: each delivery of it still walking the stored list
  // takes a copy of what it had (a reused buffer) and goes on from that.
  void beforeChange(Observers& list);
  [[nodiscard]] Observers* listOf(Name id) const noexcept {
    return id.id() < notifications_.size() && notifications_[id.id()] && notifications_[id.id()]->listed
               ? notifications_[id.id()].get()
               : nullptr;
  }
  [[nodiscard]] Name lookUp(std::string_view name) const;
  [[nodiscard]] Name postableName(std::string_view name) const;

  // Indexed by the interned name id: a post resolves its name once, not once per observer.
  std::vector<std::unique_ptr<Observers>> notifications_;
  std::vector<std::unique_ptr<RefList>> spareCopies_;  // the copies' buffers, kept for reuse
};

}  // namespace wd
