/*
 * Counts down to the item bird's next visit and shows it. start() copies the upgrade level and
 * anyItem from EstadoJuego once, and actualizaBird turns the level into an interval. The wave
 * notifications set the flags that let update() run the countdown; below zero, apareceBird shows
 * the bird, restarts the interval and schedules desactivaBird.
 */
#include "player/ctrl_bird.hpp"

#include "core/state/boss_waves.hpp"
#include "core/state/estado_juego.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine/world.hpp"
#include "player/power_up_util.hpp"

namespace wd {

namespace {
const Name kFlyIn("FlyIn");

void playState(const Ref<GameObject>& bird, const Name& state) {
  if (GameObject* b = bird.get())
    if (Animator* a = b->getComponent<Animator>()) a->playName(state);
}
}  // namespace

void CtrlBird::reflect(Reflect<CtrlBird>& r) {
  r.field("itemBird", &CtrlBird::itemBird)
      .field("birdSFX", &CtrlBird::birdSFX)
      .field("timeToSpawn", &CtrlBird::timeToSpawn)
      .field("birdState", &CtrlBird::birdState)
      .field("oleadaTerminada", &CtrlBird::oleadaTerminada)
      .field("jugando", &CtrlBird::jugando)
      .field("unlocked", &CtrlBird::unlocked)
      .field("anyItem", &CtrlBird::anyItem);
  r.op("actualizaBird", &CtrlBird::actualizaBird)
      .op("startWave", &CtrlBird::startWave)
      .op("endingWave", &CtrlBird::endingWave)
      .op("personajeMuerto", &CtrlBird::personajeMuerto)
      .op("apareceBird", &CtrlBird::apareceBird)
      .op("desactivaBird", &CtrlBird::desactivaBird);
}

float CtrlBird::intervalFor(int level) noexcept {
  constexpr float kInterval[] = {45, 40, 35, 25, 20};
  // The table starts at level 1, so level 3 reads entry 2 and gives 35 s. The 0 for a level out of
  // range makes actualizaBird change nothing.
  return level >= 1 && level <= 5 ? kInterval[level - 1] : 0.f;
}

bool CtrlBird::isBossWave(int wave) noexcept { return chapters::isBossWave(wave); }

void CtrlBird::start() {
  if (EstadoJuego* e = EstadoJuego::estadoJuego) {
    birdState = e->birdState;
    anyItem = e->anyItem;
  }
  // Must follow the copy above, since it works from birdState.
  actualizaBird();
  powerup::required(*this, bool(itemBird), "itemBird");
  auto* bus = NotificationCenter::DefaultCenter(world());
  bus->AddObserver(this, "personajeMuerto");
  bus->AddObserver(this, "endingWave");
  bus->AddObserver(this, "startWave");
}

void CtrlBird::actualizaBird() {
  if (birdState == 0) {
    unlocked = false;
  } else if (float t = intervalFor(birdState); t > 0) {
    unlocked = true;
    timeToSpawn = t;
  }
}

void CtrlBird::startWave() {
  oleadaTerminada = false;
  jugando = true;
}

// The time left is kept: a bird 12 s away when the wave ends is still 12 s away when startWave
// clears the flag.
void CtrlBird::endingWave() { oleadaTerminada = true; }

void CtrlBird::personajeMuerto() { jugando = false; }

void CtrlBird::update() {
  if (oleadaTerminada || !jugando || !unlocked || !anyItem) return;
  timeToSpawn -= world().deltaTime();
  if (timeToSpawn < 0) apareceBird();
}

void CtrlBird::apareceBird() {
  const int wave = EstadoJuego::estadoJuego ? EstadoJuego::estadoJuego->waveActual : 0;
  if (isBossWave(wave)) {
    timeToSpawn += 2;  // tries again every 2 s, and so never comes during the boss
    return;
  }
  if (oleadaTerminada || !jugando) return;
  powerup::show(itemBird, true);
  playState(itemBird, kFlyIn);
  powerup::playSfx(birdSFX, 1.0f);
  // Reloads the full interval, or update() would call again next frame. At level 5 that is 20 s
  // from arrival, so 12 s after the bird is hidden.
  actualizaBird();
  // Drops a hide still pending from an earlier visit, which would cut this one short.
  cancelInvoke("desactivaBird");
  invoke("desactivaBird", kStay);
}

void CtrlBird::desactivaBird() { powerup::show(itemBird, false); }

}  // namespace wd
