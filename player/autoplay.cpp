#include "player/autoplay.hpp"

#include <algorithm>
#include <deque>
#include <optional>

#include "platform/console/console.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/draw.hpp"
#include "platform/render/input.hpp"

namespace wd {

void AutoPlay::reflect(Reflect<AutoPlay>& r) {
  r.field("on", &AutoPlay::on)
      .field("reactionMin", &AutoPlay::reactionMin)
      .field("reactionMax", &AutoPlay::reactionMax)
      .field("taps", &AutoPlay::taps);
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
  const ClassInfo* cls = nullptr;
  const char* zone = nullptr;
  const FieldEntry* code = nullptr;
  const FieldEntry* dead = nullptr;
  std::vector<const FieldEntry*> flags;

  bool always = false;  // hittable whenever alive

  EnemyView(const ClassInfo& c, const TargetKind& k) : cls(&c), zone(k.zone), always(k.flags.empty()) {
    code = c.findField("tipeOfZombie");
    dead = c.findField("muerto");
    for (const char* f : k.flags)
      if (const FieldEntry* e = c.findField(f)) flags.push_back(e);
  }
  [[nodiscard]] bool exposed(const Component& z) const {
    if (dead && dead->get(z) == true) return false;
    if (always) return true;
    return std::any_of(flags.begin(), flags.end(), [&](const FieldEntry* f) { return f->get(z) == true; });
  }
  [[nodiscard]] const char* zoneOf(const Component& z) const {
    if (zone) return zone;
    return AutoPlay::zoneFor(code ? code->get(z).get<int>() : -1);
  }
};

// Null for a component that is not an enemy to shoot.
const EnemyView* enemyView(const Component& c) {
  static std::deque<EnemyView> views;  // stable addresses
  const ClassInfo& info = c.classInfo();
  for (const EnemyView& v : views)
    if (v.cls == &info) return &v;
  for (const TargetKind& k : targetKinds())
    if (info.name == k.cls) return &views.emplace_back(info, k);
  return nullptr;
}
}  // namespace

const char* AutoPlay::zoneFor(int tipo) noexcept {
  static const char* const kOps[8] = {"atacaV1",   "atacaV2",     "atacaV3",    "atacaPuerta",
                                      "atacaBush", "atacaCactus", "atacaSkull", "atacaPuerta"};
  return tipo >= 0 && tipo < 8 ? kOps[tipo] : nullptr;
}

bool AutoPlay::pressed(const Component* c) const {
  return std::any_of(done_.begin(), done_.end(), [c](const Ref<Component>& r) { return r.get() == c; });
}

bool AutoPlay::pending(const Component* c) const {
  return std::any_of(pending_.begin(), pending_.end(), [c](const Pending& p) { return p.target.get() == c; });
}

void AutoPlay::update() {
  if (!on) {
    pending_.clear();
    return;
  }
  const double now = world().time();
  // A button is pressed once per showing: it must be hidden before it is pressed again.
  std::erase_if(done_, [](const Ref<Component>& r) { return !r || !r->isActiveAndEnabled(); });
  for (Component* c : world().allComponents()) {
    if (!c || !c->isActiveAndEnabled() || pending(c) || pressed(c)) continue;
    bool wanted = false;
    if (const EnemyView* e = enemyView(*c)) wanted = e->exposed(*c);
    else if (auto* b = dynamic_cast<Button*>(c)) {
      // The item box, the next wave once a wave is completed, and the bombs and ghost skulls
      // that fly at the player (a tap on them blows them up).
      for (const ButtonCall& call : b->onClick)
        if (call.op == "activaItem" || call.op == "nextWave" || call.op == "explotaBomba" || call.op == "explotaSkull")
          wanted = b->interactable;
    }
    if (wanted) pending_.push_back({Ref<Component>(c), now + rng_.range(reactionMin, reactionMax)});
  }
  for (size_t i = 0; i < pending_.size();) {
    Component* c = pending_[i].target.get();
    if (!c || !c->isActiveAndEnabled()) {
      pending_.erase(pending_.begin() + static_cast<long>(i));
      continue;
    }
    if (pending_[i].at > now) {
      ++i;
      continue;
    }
    if (const EnemyView* e = enemyView(*c)) {
      // One tap per reaction: an enemy that takes several hits is tapped again while it stands.
      if (e->exposed(*c) && tapZone(e->zoneOf(*c))) ++taps;
    } else if (tapObject(c->gameObject())) {
      ++taps;
      done_.push_back(Ref<Component>(c));
    }
    pending_.erase(pending_.begin() + static_cast<long>(i));
  }
}

bool AutoPlay::tapZone(const char* op) {
  if (!op) return false;
  for (Component* c : world().allComponents()) {
    auto* b = dynamic_cast<Button*>(c);
    if (!b || !b->isActiveAndEnabled()) continue;
    for (const ButtonCall& call : b->onClick)
      if (call.op == op) return tapObject(b->gameObject());
  }
  return false;
}

// At the centre of the object's screen rectangle, world touch region or canvas button alike.
bool AutoPlay::tapObject(GameObject& o) {
  std::optional<Rect> r = screenRectOf(o);
  return r && tapAt(world(), r->centre());
}

void addAutoplayCommand(CommandRegistry& registry) {
  registry.add({"autoplay", "autoplay on|off",
                "Plays by itself: taps the zone of every exposed zombie after a short delay, and the item box.",
                [](ConsoleContext& ctx, const CommandLine& line) -> Reply {
                  GameObject* holder = ctx.world.find("AutoPlay");
                  AutoPlay* ap = holder ? holder->getComponent<AutoPlay>() : nullptr;
                  if (line.size() == 0)
                    return Reply::success(ap && ap->on ? "on, " + std::to_string(ap->taps) + " taps" : "off");
                  if (line.size() != 1 || (line[0] != "on" && line[0] != "off"))
                    return Reply::failure("usage: autoplay on|off");
                  if (!ap) {
                    GameObject& o = ctx.world.createObject("AutoPlay");
                    ctx.world.dontDestroyOnLoad(o);  // keeps playing across scene loads
                    ap = &o.addComponent<AutoPlay>();
                  }
                  ap->on = line[0] == "on";
                  return Reply::success(std::string("autoplay ") + line[0]);
                }});
}

}  // namespace wd
