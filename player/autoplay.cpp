#include "player/autoplay.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <unordered_map>

#include "core/settings/settings.hpp"
#include "platform/console/console.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/components.hpp"
#include "platform/render/draw.hpp"
#include "platform/render/input.hpp"
#include "player/auto_target.hpp"

namespace wd {

void AutoPlay::reflect(Reflect<AutoPlay>& r) {
  r.field("on", &AutoPlay::on)
      .field("reactionMin", &AutoPlay::reactionMin)
      .field("reactionMax", &AutoPlay::reactionMax)
      .field("followUpMin", &AutoPlay::followUpMin)
      .field("followUpMax", &AutoPlay::followUpMax)
      .field("missChance", &AutoPlay::missChance)
      .field("tapGap", &AutoPlay::tapGap)
      .field("fromShow", &AutoPlay::fromShow)
      .field("retryMin", &AutoPlay::retryMin)
      .field("retryMax", &AutoPlay::retryMax)
      .field("hostageMistake", &AutoPlay::hostageMistake)
      .field("hostageTaps", &AutoPlay::hostageTaps)
      .field("playAgain", &AutoPlay::playAgain)
      .field("taps", &AutoPlay::taps)
      .field("misses", &AutoPlay::misses);
}

namespace {
// The enemies a player shoots, read through their reflected fields so that this folder needs no
// link to the enemies: which flags make one hittable, and the zone that reaches it (null: by its
// point code). The hostage is not in the table: she is never shot.
struct TargetKind {
  const char* cls;
  std::vector<const char*> flags;
  const char* zone;
};
const std::vector<TargetKind>& targetKinds() {
  static const std::vector<TargetKind> kinds = {
      {"CtrlZombie", {"onV1", "onV2", "onV3", "onPuerta", "onBush", "onSkull", "onCactus"}, nullptr},
      {"CtrlRifle", {"onV1", "onV2", "onV3", "onPuerta"}, nullptr},
      {"CtrlFat", {"onScene"}, "atacaPuerta"},
      {"CtrlSpaceZombie", {"onScene"}, "atacaSuperior"},
      // The skeleton can be hit for as long as it walks: no flag, any lower zone.
      {"CtrlLittleBonyRandom", {}, "atacaPuerta"},
  };
  return kinds;
}

struct EnemyView {
  static constexpr std::ptrdiff_t kNone = -1;
  const ClassInfo* cls = nullptr;
  Name zone;
  // Where each field lies from the component's start (FieldEntry::at, asked once on the first
  // enemy of the class): a field's place in its class is the same in every instance, so a
  // frame's look reads each flag with one load, never through a call or a JSON value.
  std::ptrdiff_t code = kNone;
  std::ptrdiff_t dead = kNone;
  std::vector<std::ptrdiff_t> flags;

  bool always = false;  // hittable whenever alive

  EnemyView(const Component& first, const TargetKind& k)
      : cls(&first.classInfo()), zone(k.zone ? Name(k.zone) : Name()), always(k.flags.empty()) {
    code = placeOf(first, "tipeOfZombie", "int");
    dead = placeOf(first, "muerto", "bool");
    for (const char* f : k.flags)
      if (const std::ptrdiff_t at = placeOf(first, f, "bool"); at != kNone) flags.push_back(at);
  }
  static std::ptrdiff_t placeOf(const Component& c, const char* name, std::string_view type) {
    const FieldEntry* e = c.classInfo().findField(name);
    if (!e || e->type != type || !e->at) return kNone;
    return static_cast<const char*>(e->at(c)) - reinterpret_cast<const char*>(&c);
  }
  template <class T>
  static const T& read(const Component& z, std::ptrdiff_t at) {
    return *reinterpret_cast<const T*>(reinterpret_cast<const char*>(&z) + at);
  }
  [[nodiscard]] bool exposed(const Component& z) const {
    if (dead != kNone && read<bool>(z, dead)) return false;
    if (always) return true;
    for (const std::ptrdiff_t f : flags)
      if (read<bool>(z, f)) return true;
    return false;
  }
  [[nodiscard]] Name zoneOf(const Component& z) const;
};

// What the driver makes of a component's class, decided once per class: the class-name
// compares and the cast run at the first sighting, never per frame.
struct ClassRole {
  const EnemyView* enemy = nullptr;  // an enemy to shoot
  bool button = false;               // a button it may press
  bool hostage = false;              // a hostage: watched, only ever tapped by mistake
};

using RoleSlot = std::pair<const ClassInfo*, const ClassRole*>;
// In front of the map, a small table by the class's address: the frame's look-ups (a few
// classes, asked again and again) each cost a compare. Zero-initialised at load: no guard.
std::array<RoleSlot, 32> recentRoles{};

const ClassRole& roleOnFirstSighting(const Component& c, RoleSlot& slot) {
  static std::deque<EnemyView> views;                            // stable addresses
  static std::unordered_map<const ClassInfo*, ClassRole> roles;  // node-based: the roles stay put
  const ClassInfo& info = c.classInfo();
  const ClassRole* role = nullptr;
  if (const auto it = roles.find(&info); it != roles.end()) {
    role = &it->second;
  } else {
    ClassRole made;
    for (const TargetKind& k : targetKinds())
      if (info.name == k.cls) {
        made.enemy = &views.emplace_back(c, k);
        break;
      }
    made.hostage = !made.enemy && info.name == "CtrlGirl";
    made.button = !made.enemy && !made.hostage && dynamic_cast<const Button*>(&c) != nullptr;
    role = &roles.emplace(&info, made).first->second;
  }
  slot = {&info, role};
  return *role;
}

inline const ClassRole& roleOf(const Component& c) {
  const ClassInfo* info = &c.classInfo();
  RoleSlot& slot = recentRoles[(reinterpret_cast<std::uintptr_t>(info) * 0x9E3779B97F4A7C15ull) >> 59];
  return slot.first == info ? *slot.second : roleOnFirstSighting(c, slot);
}

// Null for a component that is not an enemy to shoot.
const EnemyView* enemyView(const Component& c) { return roleOf(c).enemy; }
Button* asButton(Component* c) { return c && roleOf(*c).button ? static_cast<Button*>(c) : nullptr; }

// The enemies and buttons of the world, in scene order, kept by the world as they come and go:
// the driver looks at these few each frame, never at every component of the scene.
const int kCandidatesKey = 0;
const std::vector<Component*>& candidates(World& world) {
  return world.keptList(&kCandidatesKey, [](const Component& c) {
    const ClassRole& r = roleOf(c);
    return r.enemy != nullptr || r.button || r.hostage;
  });
}

// What a player's eye catches: the enemy's first picture that is switched on and no longer
// faint (a zombie fading in counts from a third of its opacity).
bool shows(const GameObject& o) {
  const auto* sr = o.getComponentInChildren<SpriteRenderer>();
  return sr && sr->isActiveAndEnabled() && sr->color.a >= 0.3f;
}

// The operations the driver looks for on buttons, interned once: a look compares ids, never text.
struct Ops {
  Name nextWave{"nextWave"}, explotaBomba{"explotaBomba"}, explotaSkull{"explotaSkull"},
      zombieHowToPlay{"zombieHowToPlay"}, rateButton{"rateButton"}, comienzaJuego{"comienzaJuego"},
      cargaJuego{"cargaJuego"}, selectChar{"selectChar"};
};
const Ops& ops() {
  static const Ops o;
  return o;
}

bool callsOp(const Button& b, Name op) {
  return std::any_of(b.onClick.begin(), b.onClick.end(), [op](const ButtonCall& c) { return c.op == op; });
}

// zoneFor's operations as names, by point code.
Name zoneNameFor(int tipo) {
  static const std::array<Name, 8> names = [] {
    std::array<Name, 8> n;
    for (int i = 0; i < 8; ++i) n[static_cast<size_t>(i)] = Name(AutoPlay::zoneFor(i));
    return n;
  }();
  return tipo >= 0 && tipo < 8 ? names[static_cast<size_t>(tipo)] : Name();
}

Name EnemyView::zoneOf(const Component& z) const {
  if (!zone.empty()) return zone;
  return zoneNameFor(code != kNone ? read<int>(z, code) : -1);
}
}  // namespace

const char* AutoPlay::zoneFor(int tipo) noexcept {
  static const char* const kOps[8] = {"atacaV1",   "atacaV2",     "atacaV3",    "atacaPuerta",
                                      "atacaBush", "atacaCactus", "atacaSkull", "atacaPuerta"};
  return tipo >= 0 && tipo < 8 ? kOps[tipo] : nullptr;
}

// A live component's handle names only it, so comparing handles needs no look-up.
bool AutoPlay::pressed(const Component* c) const {
  return std::any_of(done_.begin(), done_.end(),
                     [h = c->handle()](const Ref<Component>& r) { return r.handle() == h; });
}

bool AutoPlay::pending(const Component* c) const {
  return std::any_of(pending_.begin(), pending_.end(),
                     [h = c->handle()](const Pending& p) { return p.target.handle() == h; });
}

// The buttons a player presses to keep playing. Of the four portraits one is picked at random,
// and play is pressed only after it.
bool AutoPlay::wantsButton(const Button& b) {
  if (!b.interactable) return false;
  const Ops& o = ops();
  for (const ButtonCall& call : b.onClick) {
    const Name op = call.op;
    // The next wave once a wave is completed, the bombs and ghost skulls that fly at the player
    // (a tap on them blows them up), the practice zombie of the how-to-play page. The item box
    // carries an AutoTarget: it is tapped once it is on screen, not searched for.
    if (op == o.nextWave || op == o.explotaBomba || op == o.explotaSkull || op == o.zombieHowToPlay) return true;
    if (op == o.rateButton) return call.hasArg && call.arg == 2;  // later
    if (op == o.comienzaJuego) return charPicked_;
    // The menu's play; the same operation on the game-over panel (play again) only in a run of
    // several games.
    if (op == o.cargaJuego) return playAgain || world().sceneName() == "MainScene";
    if (op == o.selectChar) {
      if (charPicked_) return false;
      for (const Pending& p : pending_)
        if (const Button* other = asButton(p.target.get()); other && callsOp(*other, o.selectChar))
          return false;  // one portrait is already chosen
      // Each shown portrait gets its chance in turn: this one, or one of those after it.
      int shown = 0;
      for (Component* c : candidates(world()))
        if (Button* p = asButton(c); p && p->isActiveAndEnabled() && p->interactable)
          for (const ButtonCall& pc : p->onClick)
            if (pc.op == o.selectChar) ++shown;
      return shown <= 1 || rng_.range(0, shown) == 0;
    }
  }
  return false;
}

void AutoPlay::update() {
  if (!on) {
    pending_.clear();
    marked_.clear();
    sightings_.clear();
    return;
  }
  const double now = world().time();
  // The character choice shows again at the next battle: a new pick then.
  if (charPicked_ && !std::any_of(done_.begin(), done_.end(), [](const Ref<Component>& r) {
        Button* b = asButton(r.get());
        return b && b->isActiveAndEnabled() && callsOp(*b, ops().selectChar);
      }))
    charPicked_ = false;
  // A button is pressed once per showing: it must be hidden before it is pressed again.
  std::erase_if(done_, [](const Ref<Component>& r) { return !r || !r->isActiveAndEnabled(); });
  // An enemy counts as being shot at while it stays exposed; once it is gone it starts afresh.
  std::erase_if(hit_, [](const Ref<Component>& r) {
    const Component* c = r.get();
    const EnemyView* e = c ? enemyView(*c) : nullptr;
    return !e || !c->isActiveAndEnabled() || !e->exposed(*c);
  });
  if (fromShow) watch(now);
  const std::vector<Component*>& seen = candidates(world());
  for (size_t i = 0; i < seen.size(); ++i) {
    Component* c = seen[i];
    if (!c || !c->isActiveAndEnabled()) continue;
    const ClassRole& role = roleOf(*c);
    // An enemy's look changes nothing, so one in cover is passed before the lists are searched;
    // a button's may draw a number (the portraits), so it comes after them, as it always did.
    if (role.enemy && !role.enemy->exposed(*c)) continue;
    if (pending(c) || pressed(c)) continue;
    if (!role.enemy && !(role.button && wantsButton(*static_cast<Button*>(c)))) continue;
    // The first tap waits a reaction; an enemy that takes more hits is tapped again quickly,
    // and before the others: the finger finishes the enemy it is shooting at.
    bool again =
        std::any_of(hit_.begin(), hit_.end(), [h = c->handle()](const Ref<Component>& r) { return r.handle() == h; });
    if (again) pending_.insert(pending_.begin(), {Ref<Component>(c), now + rng_.range(followUpMin, followUpMax)});
    else if (const Sighting* s = role.enemy && fromShow ? sightingOf(c) : nullptr)
      pending_.push_back({Ref<Component>(c), std::max(now, s->due)});  // the clock runs since it showed
    else pending_.push_back({Ref<Component>(c), now + rng_.range(reactionMin, reactionMax)});
  }
  for (size_t i = 0; i < pending_.size();) {
    Component* c = pending_[i].target.get();
    if (!c || !c->isActiveAndEnabled()) {
      pending_.erase(pending_.begin() + static_cast<long>(i));
      continue;
    }
    if (pending_[i].at > now || now - lastTap_ < tapGap) {
      ++i;
      continue;
    }
    if (const EnemyView* e = enemyView(*c)) {
      // One tap per reaction: an enemy that takes several hits is tapped again while it stands,
      // and one missed is seen again and tapped after a new reaction.
      const bool miss = missChance > 0 && rng_.range(0.f, 1.f) < missChance;
      if (e->exposed(*c) && tapEnemy(*c, e->zoneOf(*c), miss)) {
        ++taps;
        misses += miss ? 1 : 0;
        lastTap_ = now;
        if (!miss) hit_.push_back(Ref<Component>(c));
        // The finger tries again once it sees the zombie still standing.
        else if (Sighting* s = fromShow ? sightingOf(c) : nullptr)
          s->due = now + (retryMin >= 0 ? rng_.range(retryMin, std::max(retryMin, retryMax))
                                        : rng_.range(reactionMin, reactionMax));
      }
    } else if (tapObject(c->gameObject())) {
      ++taps;
      lastTap_ = now;
      done_.push_back(Ref<Component>(c));
      if (callsOp(*static_cast<Button*>(c), ops().selectChar)) charPicked_ = true;
    }
    pending_.erase(pending_.begin() + static_cast<long>(i));
  }
  tapMarked(now);
}

AutoPlay::Sighting* AutoPlay::sightingOf(const Component* c) {
  for (Sighting& s : sightings_)
    if (s.target.handle() == c->handle()) return &s;
  return nullptr;
}

// Notes the first frame each enemy and hostage shows, with the moment the finger will be ready
// for it; a hostage taken for a zombie is tapped then, on herself, once per appearance.
void AutoPlay::watch(double now) {
  std::erase_if(sightings_, [](const Sighting& s) {
    const Component* c = s.target.get();
    return !c || !c->isActiveAndEnabled() || !shows(c->gameObject());
  });
  for (Component* c : candidates(world())) {
    if (!c || !c->isActiveAndEnabled()) continue;
    const ClassRole& role = roleOf(*c);
    if ((!role.enemy && !role.hostage) || !shows(c->gameObject()) || sightingOf(c)) continue;
    const bool mistake = role.hostage && hostageMistake > 0 && rng_.range(0.f, 1.f) < hostageMistake;
    sightings_.push_back({Ref<Component>(c), now + rng_.range(reactionMin, reactionMax), mistake});
  }
  for (Sighting& s : sightings_) {
    if (!s.mistake || s.due > now || now - lastTap_ < tapGap) continue;
    auto* region = s.target->gameObject().getComponentInChildren<Button>();
    std::optional<Rect> r = region && region->isActiveAndEnabled() ? screenRectOf(region->gameObject()) : std::nullopt;
    if (!r) continue;  // still coming out: the tap lands once she stands
    tapTarget(topTargetAt(world(), r->centre()));
    ++taps;
    ++hostageTaps;
    lastTap_ = now;
    s.mistake = false;
  }
}

// The marked targets keep their own list up to date; each one that shows is first tapped
// after a reaction, a boss's body then again at the follow-up rhythm while it stays on screen.
// Threats come first: the finger leaves the boss while a projectile's tap is due.
void AutoPlay::tapMarked(double now) {
  constexpr double kNever = std::numeric_limits<double>::infinity();
  std::erase_if(marked_, [](const Marked& m) { return !m.target || !m.target->isActiveAndEnabled(); });
  for (AutoTarget* t : AutoTarget::showing()) {
    if (&t->world() != &world()) continue;
    if (std::none_of(marked_.begin(), marked_.end(), [t](const Marked& m) { return m.target.get() == t; }))
      marked_.push_back({Ref<Component>(t), now + rng_.range(reactionMin, reactionMax)});
  }
  if (now - lastTap_ < tapGap) return;
  // While a threat shows, the finger stays on the threats: a boss's body waits.
  const bool threatShows = std::any_of(
      marked_.begin(), marked_.end(), [](const Marked& m) { return static_cast<AutoTarget*>(m.target.get())->threat; });
  Marked* due = nullptr;
  for (Marked& m : marked_) {
    if (m.at > now) continue;
    const bool threat = static_cast<AutoTarget*>(m.target.get())->threat;
    if (threatShows && !threat) continue;
    if (!due) due = &m;
  }
  if (!due) return;
  auto* t = static_cast<AutoTarget*>(due->target.get());
  const bool miss = missChance > 0 && rng_.range(0.f, 1.f) < missChance;
  bool tapped = false;
  if (!t->zone.empty()) {
    tapped = tapZone(Name(t->zone), miss);
  } else if (std::optional<Rect> r = screenRectOf(t->gameObject());
             r && r->centre().x > 0 && r->centre().x < 1920 && r->centre().y > 0 && r->centre().y < 1080) {
    // One hit test for the look and the tap on the centre: nothing moves in between.
    GameObject* top = topTargetAt(world(), r->centre());
    if (uncovered(t->gameObject(), top)) {
      const float side = rng_.range(0, 2) == 0 ? -1.f : 1.f;
      if (miss) tapUnlessHostage(Vec2{r->centre().x + side * (r->width / 2 + 24), r->centre().y});
      else tapUnlessHostage(top);
      tapped = true;
    }
  }
  if (!tapped) {  // off screen or behind something for now: a fresh reaction once it shows
    due->at = now + rng_.range(reactionMin, reactionMax);
    return;
  }
  ++taps;
  misses += miss ? 1 : 0;
  lastTap_ = now;
  due->at = miss        ? now + rng_.range(reactionMin, reactionMax)
            : t->repeat ? now + rng_.range(followUpMin, followUpMax)
                        : kNever;
}

// A player does not tap a target that something else covers (the reward TV over a boss walking
// in, a panel): the top-most target at the point must belong to the marked object's own
// piece (the marker's parent and what lies under it: a ball's button beside its danger ring).
bool AutoPlay::uncovered(GameObject& marked, GameObject* top) {
  if (!top) return false;
  GameObject* piece = marked.parent() ? marked.parent() : &marked;
  if (top == piece || top->isDescendantOf(*piece)) return true;
  // A region that leaves its overlap with a zone to the zone (a skeleton over the door zone):
  // the zone's tap reaches it there.
  if (const Button* b = marked.getComponent<Button>())
    for (const Ref<GameObject>& y : b->yieldTo)
      if (y.get() == top) return true;
  return false;
}

// On the enemy's own touch region when it has one (a fat zombie beside a door zombie takes
// only the taps that land on it), else on the zone that reaches its point.
bool AutoPlay::tapEnemy(Component& enemy, Name zoneOp, bool miss) {
  auto* own = enemy.gameObject().getComponentInChildren<Button>();
  std::optional<Rect> r = own && own->isActiveAndEnabled() ? screenRectOf(own->gameObject()) : std::nullopt;
  if (!r) return tapZone(zoneOp, miss);
  const float side = rng_.range(0, 2) == 0 ? -1.f : 1.f;
  tapUnlessHostage(miss ? Vec2{r->centre().x + side * (r->width / 2 + 24), r->centre().y} : r->centre());
  return true;
}

bool AutoPlay::tapZone(Name op, bool miss) {
  if (op.empty()) return false;
  const std::vector<Component*>& seen = candidates(world());
  for (size_t i = 0; i < seen.size(); ++i) {
    Component* c = seen[i];
    Button* b = asButton(c);
    if (!b || !b->isActiveAndEnabled()) continue;
    for (const ButtonCall& call : b->onClick) {
      if (call.op != op) continue;
      std::optional<Rect> r = screenRectOf(b->gameObject());
      if (!r) return false;
      if (!miss) return tapUnlessHostage(r->centre());
      // The finger lands just beside the zone, left or right: on nothing, or on a neighbour.
      const float side = rng_.range(0, 2) == 0 ? -1.f : 1.f;
      tapUnlessHostage({r->centre().x + side * (r->width / 2 + 24), r->centre().y});
      return true;
    }
  }
  return false;
}

// A player holds the shot when a hostage stands where the finger would land (she takes taps
// of her own, above the zones). Looked at only when a tap is made.
bool AutoPlay::tapUnlessHostage(Vec2 at) { return tapUnlessHostage(topTargetAt(world(), at)); }

// The same with the hit test's answer at the point already in hand.
bool AutoPlay::tapUnlessHostage(GameObject* top) {
  static const ClassInfo* girl = nullptr;  // looked up until the class is registered
  if (!girl) girl = ClassRegistry::global().find("CtrlGirl");
  if (girl)
    for (GameObject* o = top; o; o = o->parent())
      for (const auto& c : o->components())
        if (&c->classInfo() == girl) return false;
  return tapTarget(top);
}

// At the centre of the object's screen rectangle, world touch region or canvas button alike.
bool AutoPlay::tapObject(GameObject& o) {
  std::optional<Rect> r = screenRectOf(o);
  return r && tapAt(world(), r->centre());
}

AutoPlay& AutoPlay::enable(World& world) {
  GameObject* holder = world.find("AutoPlay");
  AutoPlay* ap = holder ? holder->getComponent<AutoPlay>() : nullptr;
  if (!ap) {
    GameObject& o = world.createObject("AutoPlay");
    world.dontDestroyOnLoad(o);  // keeps playing across scene loads
    ap = &o.addComponent<AutoPlay>();
  }
  const AutoplaySettings& s = currentSettings().autoplay;
  ap->reactionMin = s.reactionMin;
  ap->reactionMax = s.reactionMax;
  ap->missChance = s.missChance;
  ap->on = true;
  return *ap;
}

void addAutoplayCommand(CommandRegistry& registry) {
  registry.add({"autoplay", "autoplay on|off",
                "Plays by itself: picks a character, taps the zone of every exposed enemy after a human reaction time "
                "(sometimes missing), the item box and the next wave.",
                [](ConsoleContext& ctx, const CommandLine& line) -> Reply {
                  GameObject* holder = ctx.world.find("AutoPlay");
                  AutoPlay* ap = holder ? holder->getComponent<AutoPlay>() : nullptr;
                  if (line.size() == 0) return Reply::success({{"on", ap && ap->on}, {"taps", ap ? ap->taps : 0}});
                  if (line.size() != 1 || (line[0] != "on" && line[0] != "off"))
                    return Reply::failure("usage: autoplay on|off");
                  if (line[0] == "on") AutoPlay::enable(ctx.world);
                  else if (ap) ap->on = false;
                  return Reply::success(line[0] == "on");
                }});
}

}  // namespace wd
