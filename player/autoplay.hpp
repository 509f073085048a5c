#pragma once
// Plays the battle by itself for headless runs: when on, it taps the attack zone of every
// enemy that stands exposed (zombies, rifle, fat and space zombies), after a short human-like delay, the item box when
// it shows, and the next-wave button of the wave-completed panel. In boss fights it taps every marked target that shows
// (AutoTarget: projectiles and minions that threaten first, then the boss's body again and again while it is on
// screen). Taps go through the same screen hit test as a finger, so a panel on top blocks them. Hostages are never
// targeted. Like a player it picks a character at the battle's start (and answers the rating prompt with "later"), taps
// one thing at a time, and now and then its tap slips off the zone.
#include <vector>

#include "platform/engine/object.hpp"
#include "platform/engine/random.hpp"

namespace wd {

class CommandRegistry;
class Button;
class World;

class AutoPlay : public Component {
 public:
  WD_CLASS(AutoPlay)

  bool on = false;
  float reactionMin = 0.25f;  // seconds from a zombie's exposure to the tap
  float reactionMax = 0.6f;
  float followUpMin = 0.12f;  // between taps on an enemy that takes several hits
  float followUpMax = 0.25f;
  float missChance = 0.f;  // share of taps on an enemy that land beside its zone
  float tapGap = 0.12f;    // one finger: seconds between two taps at least
  // A player's eyes rather than the game's flags: the reaction runs from the first frame an
  // enemy shows (while it still comes out, not once it can be hit), a missed tap is tried again
  // after a follow-up instead of a whole new reaction, and with `hostageMistake` a hostage who
  // shows is now and then taken for a zombie and tapped (one tap, after the same reaction).
  bool fromShow = false;
  float retryMin = -1.f;       // with fromShow: a missed tap is tried again this soon (below
  float retryMax = -1.f;       // 0: after a whole new reaction)
  float hostageMistake = 0.f;  // share of the hostage's appearances tapped by mistake
  int hostageTaps = 0;         // hostages tapped by mistake so far
  bool playAgain = false;      // leaves the game-over panel by its play again (runs of several games)
  int taps = 0;                // taps made so far, misses included
  int misses = 0;

  // The survivor object `AutoPlay` (made on first use), switched on with the reaction range and
  // miss chance of the settings file.
  static AutoPlay& enable(World& world);

  static void reflect(Reflect<AutoPlay>& r);

  void update() override;

  // The zone operation that reaches point code `tipo` (the runner dies at the door).
  [[nodiscard]] static const char* zoneFor(int tipo) noexcept;

 private:
  struct Pending {
    Ref<Component> target;  // a zombie, or the item box's button
    double at;
  };
  struct Sighting {
    Ref<Component> target;  // an enemy or a hostage that shows
    double due;             // when the finger is ready for it
    bool mistake;           // a hostage taken for a zombie, not yet tapped
  };
  struct Marked {
    Ref<Component> target;  // an AutoTarget
    double at;              // its next tap
  };
  void tapMarked(double now);
  bool tapZone(Name op, bool miss = false);
  bool tapUnlessHostage(Vec2 at);
  bool tapUnlessHostage(GameObject* top);
  [[nodiscard]] bool uncovered(GameObject& marked, GameObject* top);
  bool tapEnemy(Component& enemy, Name zoneOp, bool miss);
  [[nodiscard]] bool wantsButton(const Button& b);
  bool tapObject(GameObject& o);
  [[nodiscard]] bool pending(const Component* c) const;
  [[nodiscard]] bool pressed(const Component* c) const;
  void watch(double now);
  [[nodiscard]] Sighting* sightingOf(const Component* c);

  std::vector<Pending> pending_;
  std::vector<Ref<Component>> done_;  // buttons pressed and still showing
  std::vector<Ref<Component>> hit_;   // enemies tapped and still exposed
  std::vector<Marked> marked_;        // showing AutoTargets with their next tap
  std::vector<Sighting> sightings_;   // with fromShow: the enemies and hostages in sight
  bool charPicked_ = false;           // a portrait was tapped in this showing of the character choice
  double lastTap_ = -1e9;
  Random rng_{20261223};  // its own numbers, so turning it on does not change the game's draws
};

// Adds the console command `autoplay on|off`.
void addAutoplayCommand(CommandRegistry& registry);

}  // namespace wd
