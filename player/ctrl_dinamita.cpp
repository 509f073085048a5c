/*
 * Sets off the placed dynamite and reports its kills. The first onEnable registers the observers
 * and reads the upgrade level; from then on the object waits for explotaDinamita, which posts one
 * kill notification for each point of that level. Explosion, boss battle and death all finish by
 * posting dinamitaOFF, on which CtrlPersonaje hides the object and frees it for another draw.
 */
#include "player/ctrl_dinamita.hpp"

#include "core/bus/notifications.hpp"
#include "core/state/estado_juego.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/screen_feedback.hpp"
#include "player/power_up_util.hpp"

namespace wd {

namespace {
// Each level reaches one point more than the one below; only the last reaches the upper windows.
const Name kKills[] = {notify::muertePuerta, notify::muerteV3, notify::muerteCactus, notify::muerteSkull,
                       notify::muerteBush,   notify::muerteV1, notify::muerteV2};
constexpr size_t kKillsByLevel[] = {2, 3, 4, 5, 7};
}  // namespace

void CtrlDinamita::reflect(Reflect<CtrlDinamita>& r) {
  r.field("bombSFX", &CtrlDinamita::bombSFX)
      .field("efectoBomba", &CtrlDinamita::efectoBomba)
      .field("dinamitaState", &CtrlDinamita::dinamitaState);
  r.op("actualizaDinamita", &CtrlDinamita::actualizaDinamita)
      .op("personajeMuerto", &CtrlDinamita::personajeMuerto)
      .op("bossBattle", &CtrlDinamita::bossBattle)
      .op("explotaDinamita", &CtrlDinamita::explotaDinamita);
}

std::span<const Name> CtrlDinamita::killsFor(int level) noexcept {
  if (level < 1 || level > 5) return {};
  // A level takes the first entries of the one ordered list, so the order of kKills decides who
  // gains what: level 3 gives four, the door, V3, the cactus and the skull.
  return {kKills, kKillsByLevel[level - 1]};
}

// Observes from the first time it is placed; the level is read at that time.
void CtrlDinamita::onEnable() {
  // The object is shown again at each placing; without this flag every placing would register the
  // observers once more.
  if (observing_) return;
  observing_ = true;
  auto* bus = NotificationCenter::DefaultCenter(world());
  bus->AddObserver(this, "explotaDinamita");
  bus->AddObserver(this, "personajeMuerto");
  bus->AddObserver(this, "bossBattle");
  actualizaDinamita();
  powerup::required(*this, !bombSFX.empty(), "bombSFX");
  powerup::required(*this, !efectoBomba.empty(), "efectoBomba");
}

void CtrlDinamita::actualizaDinamita() {
  if (EstadoJuego* e = EstadoJuego::estadoJuego) dinamitaState = e->tntState;
}

void CtrlDinamita::personajeMuerto() {
  // The registration outlives the placing, so a dynamite that is not in the street must keep quiet
  // here.
  if (isActiveAndEnabled()) powerup::post(*this, notify::dinamitaOFF);
}

void CtrlDinamita::bossBattle() {
  if (isActiveAndEnabled()) powerup::post(*this, notify::dinamitaOFF);
}

// Only a placed (shown) dynamite goes off.
void CtrlDinamita::explotaDinamita() {
  if (!isActiveAndEnabled()) return;
  powerup::post(*this, notify::tntExplotada);
  powerup::playSfx(bombSFX, 0.8f);
  ScreenFeedback::shake(world(), 0.26f, 0.45f);
  if (!efectoBomba.empty()) world().instantiate(efectoBomba, gameObject().position() + Vec2{0, 1}, 0);
  const auto kills = killsFor(dinamitaState);
  for (Name k : kills) powerup::post(*this, k);
  if (!kills.empty()) powerup::post(*this, notify::dinamitaExplotada);
  // Goes last because CtrlPersonaje answers it by hiding this object; the effect and the kills are
  // out by then.
  powerup::post(*this, notify::dinamitaOFF);
}

}  // namespace wd
