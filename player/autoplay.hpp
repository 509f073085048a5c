#pragma once
// Plays the battle by itself for headless runs: when on, it taps the attack zone of every
// enemy that stands exposed (zombies, rifle, fat and space zombies), after a short human-like delay, the item box when it shows, and
// the next-wave button of the wave-completed panel.
// Taps go through the same screen hit test as a finger, so a panel on top blocks them.
// Hostages are never targeted.
#include <vector>

#include "platform/engine/object.hpp"
#include "platform/engine/random.hpp"

namespace wd {

class CommandRegistry;

class AutoPlay : public Component {
 public:
  WD_CLASS(AutoPlay)

  bool on = false;
  float reactionMin = 0.35f;  // seconds from a zombie's exposure to the tap
  float reactionMax = 0.8f;
  int taps = 0;               // taps made so far

  static void reflect(Reflect<AutoPlay>& r);

  void update() override;

  // The zone operation that reaches point code `tipo` (the runner dies at the door).
  [[nodiscard]] static const char* zoneFor(int tipo) noexcept;

 private:
  struct Pending {
    Ref<Component> target;  // a zombie, or the item box's button
    double at;
  };
  bool tapZone(const char* op);
  bool tapObject(GameObject& o);
  [[nodiscard]] bool pending(const Component* c) const;
  [[nodiscard]] bool pressed(const Component* c) const;

  std::vector<Pending> pending_;
  std::vector<Ref<Component>> done_;  // buttons pressed and still showing
  Random rng_{20261223};  // its own numbers, so turning it on does not change the game's draws
};

// Adds the console command `autoplay on|off`.
void addAutoplayCommand(CommandRegistry& registry);

}  // namespace wd
