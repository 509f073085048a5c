#pragma once
// The game's notifications: every name the components post and observe on the bus, interned
// once at start-up, and the one way a component posts. docs/notifications.md lists who posts
// and who observes each; a test holds this list and that page to the same names.
//
//   post(*this, notify::zombieMuerto);
//
// A post site names its notification by one of these constants: no text is looked up, and a
// misspelt name does not build.
#include <array>
#include <span>

#include "core/bus/notification_center.hpp"

namespace wd {

namespace notify {
#define WD_NOTIFICATIONS(WD_NOTIFICATION) \
  WD_NOTIFICATION(startWave)              \
  WD_NOTIFICATION(endingWave)             \
  WD_NOTIFICATION(zombieGenerado)         \
  WD_NOTIFICATION(p1Parada)               \
  WD_NOTIFICATION(p2Parada)               \
  WD_NOTIFICATION(p3Parada)               \
  WD_NOTIFICATION(p4Parada)               \
  WD_NOTIFICATION(p5Parada)               \
  WD_NOTIFICATION(p6Parada)               \
  WD_NOTIFICATION(p7Parada)               \
  WD_NOTIFICATION(p8Parada)               \
  WD_NOTIFICATION(fatParada)              \
  WD_NOTIFICATION(spaceParada)            \
  WD_NOTIFICATION(randomParada)           \
  WD_NOTIFICATION(V1free)                 \
  WD_NOTIFICATION(V2free)                 \
  WD_NOTIFICATION(V3free)                 \
  WD_NOTIFICATION(puertafree)             \
  WD_NOTIFICATION(bushfree)               \
  WD_NOTIFICATION(cactusfree)             \
  WD_NOTIFICATION(skullfree)              \
  WD_NOTIFICATION(mohawkfree)             \
  WD_NOTIFICATION(fatfree)                \
  WD_NOTIFICATION(spacefree)              \
  WD_NOTIFICATION(randomfree)             \
  WD_NOTIFICATION(girlActiva)             \
  WD_NOTIFICATION(zombieGirlActivo)       \
  WD_NOTIFICATION(zombieRifleActivo)      \
  WD_NOTIFICATION(bossBattle)             \
  WD_NOTIFICATION(muerteV1)               \
  WD_NOTIFICATION(muerteV2)               \
  WD_NOTIFICATION(muerteV3)               \
  WD_NOTIFICATION(muertePuerta)           \
  WD_NOTIFICATION(muerteBush)             \
  WD_NOTIFICATION(muerteCactus)           \
  WD_NOTIFICATION(muerteSkull)            \
  WD_NOTIFICATION(muerteCielo)            \
  WD_NOTIFICATION(rayoAV1)                \
  WD_NOTIFICATION(rayoAV2)                \
  WD_NOTIFICATION(rayoAV3)                \
  WD_NOTIFICATION(rayoAPuerta)            \
  WD_NOTIFICATION(rayoABush)              \
  WD_NOTIFICATION(rayoACactus)            \
  WD_NOTIFICATION(rayoASkull)             \
  WD_NOTIFICATION(DisparoZombie)          \
  WD_NOTIFICATION(vidaPerdida)            \
  WD_NOTIFICATION(ataqueEvitado)          \
  WD_NOTIFICATION(zombieMuerto)           \
  WD_NOTIFICATION(enemigoMuerto)          \
  WD_NOTIFICATION(girlMuerta)             \
  WD_NOTIFICATION(PistoleroMuerto)        \
  WD_NOTIFICATION(disfrazadoMuerto)       \
  WD_NOTIFICATION(corredorMuerto)         \
  WD_NOTIFICATION(casaMuerto)             \
  WD_NOTIFICATION(fueraCasaMuerto)        \
  WD_NOTIFICATION(escopeteroMuerto)       \
  WD_NOTIFICATION(obesoMuerto)            \
  WD_NOTIFICATION(astronautaEliminado)    \
  WD_NOTIFICATION(esqueletoEliminado)     \
  WD_NOTIFICATION(calaveraMuerta)         \
  WD_NOTIFICATION(bombaDestruida)         \
  WD_NOTIFICATION(dispara)                \
  WD_NOTIFICATION(disparaFrente)          \
  WD_NOTIFICATION(activaShield)           \
  WD_NOTIFICATION(desactivaShield)        \
  WD_NOTIFICATION(activaTormenta)         \
  WD_NOTIFICATION(desactivaTormenta)      \
  WD_NOTIFICATION(tormentaUsada)          \
  WD_NOTIFICATION(potenciadorUsado)       \
  WD_NOTIFICATION(ametralladoraUsada)     \
  WD_NOTIFICATION(explotaDinamita)        \
  WD_NOTIFICATION(dinamitaExplotada)      \
  WD_NOTIFICATION(dinamitaOFF)            \
  WD_NOTIFICATION(tntExplotada)           \
  WD_NOTIFICATION(dozorAyuda)             \
  WD_NOTIFICATION(finDeDozor)             \
  WD_NOTIFICATION(celebraCompletada)      \
  WD_NOTIFICATION(bossEnd)                \
  WD_NOTIFICATION(bossKilled)             \
  WD_NOTIFICATION(activaColliderBill)     \
  WD_NOTIFICATION(impactoColliderBill)    \
  WD_NOTIFICATION(personajeMuerto)        \
  WD_NOTIFICATION(nuevaPartida)           \
  WD_NOTIFICATION(finDeBonus)             \
  WD_NOTIFICATION(lataDestruida)          \
  WD_NOTIFICATION(explotaLata)            \
  WD_NOTIFICATION(compruebaQuests)        \
  WD_NOTIFICATION(anuncioVisto)           \
  WD_NOTIFICATION(anuncioVisto2)

#define WD_NOTIFICATION(n) inline const Name n{#n};
WD_NOTIFICATIONS(WD_NOTIFICATION)
#undef WD_NOTIFICATION

// Every one of them, in the order of the page.
[[nodiscard]] inline std::span<const Name> catalogue() {
#define WD_NOTIFICATION(n) n,
  static const std::array kAll{WD_NOTIFICATIONS(WD_NOTIFICATION)};
#undef WD_NOTIFICATION
  return kAll;
}
}  // namespace notify

// Posts `name` with `sender` as its sender on the sender's world's bus, as every component does.
inline void post(Component& sender, Name name) {
  NotificationCenter::DefaultCenter(sender.world())->PostNotification(&sender, name);
}

}  // namespace wd
