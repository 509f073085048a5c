#include "menu/ctrl_lata_bonus.hpp"

#include "core/bus/notifications.hpp"
#include "core/bus/notification_center.hpp"
#include "core/state/sound_manager.hpp"
#include "platform/engine/world.hpp"

namespace wd {

namespace {

void sfx(const SoundRef& clip, float volume) {
  if (SoundManager* s = SoundManager::soundManager) s->playSfx(clip, volume);
}

// An effect where `at` is, in its space: under the same parent, so a can on a canvas panel
// bursts on that panel.
void spawnAt(const Prefab& effect, const GameObject& at) {
  if (effect.empty()) return;
  at.world().instantiate(effect, at.position(), 0, at.parent());
}

}  // namespace

void CtrlLataBonus::reflect(Reflect<CtrlLataBonus>& r) {
  r.field("efectoMoneda", &CtrlLataBonus::efectoMoneda)
      .field("efectoRoto", &CtrlLataBonus::efectoRoto)
      .field("lataSfx", &CtrlLataBonus::lataSfx)
      .field("disparoSfx", &CtrlLataBonus::disparoSfx);
  r.op("lataPulsada", &CtrlLataBonus::lataPulsada);
  r.op("lataPulsada1", &CtrlLataBonus::lataPulsada1);
  r.op("explotaLata", &CtrlLataBonus::explotaLata);
  r.op("bombaPulsada", &CtrlLataBonus::bombaPulsada);
  r.op("destruyeSola", &CtrlLataBonus::destruyeSola);
}

void CtrlLataBonus::start() {
  if (NotificationCenter* bus = NotificationCenter::DefaultCenter(world())) bus->AddObserver(this, "explotaLata");
}

void CtrlLataBonus::lataPulsada() {
  if (gone_) return;
  sfx(lataSfx, 0.2f);
  sfx(disparoSfx, 0.2f);
  lataPulsada1();
}

void CtrlLataBonus::lataPulsada1() {
  // The object lives to the end of the frame: a second blast or tap in the same frame must
  // not count it again.
  if (gone_) return;
  gone_ = true;
  post(*this, notify::lataDestruida);
  spawnAt(efectoMoneda, gameObject());
  spawnAt(efectoRoto, gameObject());
  world().destroy(gameObject());
}

void CtrlLataBonus::explotaLata() { lataPulsada1(); }

void CtrlLataBonus::bombaPulsada() {
  if (gone_) return;
  sfx(lataSfx, 1.5f);
  post(*this, notify::explotaLata);
}

void CtrlLataBonus::destruyeSola() {
  if (gone_) return;
  gone_ = true;
  world().destroy(gameObject());
}

void ADestruir::start() { world().destroy(gameObject(), tiempoVida); }

}  // namespace wd
