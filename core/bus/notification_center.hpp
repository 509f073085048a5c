#pragma once
// The message bus: components register for a notification name and every later post of
// that name calls their operation of the same name, synchronously, in registration order.
// Observers are weak: a destroyed one is skipped and pruned at the next post of the name, or
// when a component registers for the name, whichever comes first.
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

  void PostNotification(Component* aSender, std::string_view aName);
  void PostNotification(Component* aSender, std::string_view aName, std::any aData);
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
  // Indexed by the interned name id: a post resolves its name once, not once per observer.
  std::vector<std::optional<std::vector<Ref<Component>>>> notifications_;
  std::vector<std::vector<Ref<Component>>> snapshots_;  // one per nesting depth, reused
  int depth_ = 0;
};

}  // namespace wd
