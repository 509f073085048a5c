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

  void PostNotification(Component* aSender, Name aName);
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
  // A name's list is about to change: each delivery of it still walking the stored list
  // takes a copy of what it had (its own buffer, reused) and goes on from that.
  void beforeChange(uint32_t id);
  [[nodiscard]] Name lookUp(std::string_view name) const;
  [[nodiscard]] Name postableName(std::string_view name) const;

  // Indexed by the interned name id: a post resolves its name once, not once per observer.
  std::vector<std::optional<std::vector<Ref<Component>>>> notifications_;
  struct Delivery {
    uint32_t id = 0;
    size_t count = 0;     // observers when the post began
    bool copied = false;  // walking `copy` instead of the stored list
    std::vector<Ref<Component>> copy;
  };
  std::vector<Delivery> deliveries_;  // one per nesting depth, kept with their buffers
  size_t depth_ = 0;
};

}  // namespace wd
