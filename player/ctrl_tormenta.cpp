/*
 * Runs the storm as a loop around a single charge. Enabling the object subscribes to the requests
 * and starts a storm; cargandoRayo sets rayoCargado after timeOfSpawn; a request goes through
 * strike to rayo, which spends the charge, flashes the bolt, posts the kill and starts
 * cargandoRayo again. desactivaTormenta takes a held charge back and restores the colours, but
 * does not hide the object itself.
 */
#include "player/ctrl_tormenta.hpp"

#include "core/bus/notifications.hpp"
#include "platform/anim/animator.hpp"
#include "platform/render/components.hpp"
#include "player/power_up_util.hpp"

namespace wd {

namespace {
const Name kReduccion("Reduccion"), kLlega("Llega");
const gfx::Color kSkyDark{0.23f, 0.23f, 0.23f, 1};
const gfx::Color kCloudDark{0.319f, 0.319f, 0.319f, 1};
const gfx::Color kWhite{1, 1, 1, 1};
const char* const kRequests[] = {"rayoAV1",     "rayoAV2",   "rayoAV3",    "rayoASkull",
                                 "rayoACactus", "rayoABush", "rayoAPuerta"};

void tint(const Ref<GameObject>& o, gfx::Color c) {
  if (GameObject* g = o.get()) setColorsUnder(*g, c, true);
}
}  // namespace

void CtrlTormenta::reflect(Reflect<CtrlTormenta>& r) {
  r.field("rayoSFX", &CtrlTormenta::rayoSFX)
      .field("rayoV1", &CtrlTormenta::rayoV1)
      .field("rayoV2", &CtrlTormenta::rayoV2)
      .field("rayoV3", &CtrlTormenta::rayoV3)
      .field("rayoCactus", &CtrlTormenta::rayoCactus)
      .field("rayoSkull", &CtrlTormenta::rayoSkull)
      .field("rayoBush", &CtrlTormenta::rayoBush)
      .field("rayoPuerta", &CtrlTormenta::rayoPuerta)
      .field("nubes", &CtrlTormenta::nubes)
      .field("cieloA", &CtrlTormenta::cieloA)
      .field("timeOfSpawn", &CtrlTormenta::timeOfSpawn)
      .field("rayoCargado", &CtrlTormenta::rayoCargado)
      .field("rayosCaidos", &CtrlTormenta::rayosCaidos);
  // These strings are also used by kRequests, by startRoutine and by AddObserver, so a renamed op
  // has to be renamed there too.
  r.op("empiezaTormenta", &CtrlTormenta::empiezaTormenta)
      .op("cambiaColorNubes", &CtrlTormenta::cambiaColorNubes)
      .op("desactivaTormenta", &CtrlTormenta::desactivaTormenta)
      .op("cargandoRayo", &CtrlTormenta::cargandoRayo)
      .op("rayoAV1", &CtrlTormenta::rayoAV1)
      .op("rayoAV2", &CtrlTormenta::rayoAV2)
      .op("rayoAV3", &CtrlTormenta::rayoAV3)
      .op("rayoASkull", &CtrlTormenta::rayoASkull)
      .op("rayoABush", &CtrlTormenta::rayoABush)
      .op("rayoACactus", &CtrlTormenta::rayoACactus)
      .op("rayoAPuerta", &CtrlTormenta::rayoAPuerta);
}

// The requests are heard from the first storm on: a hidden cloud has no charge, so before
// that they would be dropped anyway.
void CtrlTormenta::registerRequests() {
  // onEnable runs for every storm; the flag keeps the requests from being observed twice and the
  // warnings below from repeating.
  if (registered_) return;
  auto* bus = NotificationCenter::DefaultCenter(world());
  for (const char* n : kRequests) bus->AddObserver(this, n);
  registered_ = true;
  powerup::required(*this, bool(cieloA), "cieloA");
  // Pointers to the fields, so the references are checked in place. A missing bolt only costs its
  // picture: rayo still posts the kill.
  const std::pair<const Ref<GameObject>*, const char*> bolts[] = {
      {&rayoV1, "rayoV1"},       {&rayoV2, "rayoV2"},     {&rayoV3, "rayoV3"},        {&rayoCactus, "rayoCactus"},
      {&rayoSkull, "rayoSkull"}, {&rayoBush, "rayoBush"}, {&rayoPuerta, "rayoPuerta"}};
  for (auto& [ref, name] : bolts) powerup::required(*this, bool(*ref), name);
}

void CtrlTormenta::onEnable() {
  registerRequests();
  empiezaTormenta();
}

void CtrlTormenta::empiezaTormenta() {
  powerup::post(*this, notify::tormentaUsada);
  // The count and the charge start from zero in each storm, and bolts still showing from an
  // earlier one are hidden.
  rayosCaidos = 0;
  rayoCargado = false;
  for (const Ref<GameObject>* b : {&rayoV1, &rayoV2, &rayoV3, &rayoCactus, &rayoSkull, &rayoBush, &rayoPuerta})
    powerup::show(*b, false);
  // The cloud arrives uncharged, so with the default timeOfSpawn the first bolt can fall 1.3
  // seconds in; earlier requests are dropped.
  startRoutine("cargandoRayo");
  NotificationCenter::DefaultCenter(world())->AddObserver(this, "desactivaTormenta");
  if (Animator* a = gameObject().getComponent<Animator>()) a->playName(kLlega);
  tint(cieloA, kSkyDark);
  cambiaColorNubes();
}

void CtrlTormenta::cambiaColorNubes() {
  for (const Ref<GameObject>& n : nubes) tint(n, kCloudDark);
}

void CtrlTormenta::desactivaTormenta() {
  rayoCargado = false;
  if (Animator* a = gameObject().getComponent<Animator>()) a->playName(kReduccion);
  // Plain white is written back, not a remembered colour, so any other tint the sky or clouds had
  // before the storm is lost.
  for (const Ref<GameObject>& n : nubes) tint(n, kWhite);
  tint(cieloA, kWhite);
}

Routine CtrlTormenta::cargandoRayo() {
  co_await wait(timeOfSpawn);
  rayoCargado = true;
}

// The bolt reference is taken by value because the coroutine needs it again after the wait.
Routine CtrlTormenta::rayo(Ref<GameObject> bolt, Name kill) {
  if (!rayoCargado || !isActiveAndEnabled()) co_return;  // dropped, not queued
  // Spent before the kill is posted and before the wait, so a second request during the flash
  // finds no charge and one charge gives one kill.
  rayoCargado = false;
  ++rayosCaidos;
  powerup::show(bolt, true);
  powerup::playSfx(rayoSFX, 0.5f);
  powerup::post(*this, kill);
  co_await wait(0.1);
  powerup::show(bolt, false);
  // Recharging starts after the flash, so by default strikes are at least 0.1 + 1.3 = 1.4 seconds
  // apart.
  startRoutine("cargandoRayo");
}

void CtrlTormenta::strike(const char* request, const Ref<GameObject>& bolt, Name kill) {
  startRoutine(rayo(bolt, kill), Name(request));
}

void CtrlTormenta::rayoAV1() { strike("rayoAV1", rayoV1, notify::muerteV1); }
void CtrlTormenta::rayoAV2() { strike("rayoAV2", rayoV2, notify::muerteV2); }
void CtrlTormenta::rayoAV3() { strike("rayoAV3", rayoV3, notify::muerteV3); }
void CtrlTormenta::rayoASkull() { strike("rayoASkull", rayoSkull, notify::muerteSkull); }
void CtrlTormenta::rayoABush() { strike("rayoABush", rayoBush, notify::muerteBush); }
void CtrlTormenta::rayoACactus() { strike("rayoACactus", rayoCactus, notify::muerteCactus); }
void CtrlTormenta::rayoAPuerta() { strike("rayoAPuerta", rayoPuerta, notify::muertePuerta); }

}  // namespace wd
