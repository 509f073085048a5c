#pragma once
// One spawn point of the battle: it owns a list of pooled enemies parked off screen and brings
// them out one at a time. After "startWave" (or its free notification, posted by the enemy that
// just left) it waits a random delay, moves one enemy to its point and sets its animator's
// "aSalir". After "endingWave" the next release routine reports the slot's stop instead.
//
// The ten pooled slots differ only in names, delays and in whether the special enemies of the
// window and door lists can be unlocked; a traits struct (spawn/slots.hpp) carries those.
#include <string>
#include <vector>

#include "core/bus/notifications.hpp"
#include "core/bus/notification_center.hpp"
#include "platform/anim/animator.hpp"
#include "platform/base/log.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/world.hpp"

namespace wd {

// Where a slot declares its pick range: windows and door can unlock special enemies.
enum class PickRange { wholeList, afterList, afterAnimator };

template <class Traits>
class SpawnSlot : public Component {
 public:
  static constexpr const char* className() noexcept { return Traits::name; }

  Ref<GameObject> pointMarker;           // where the enemies appear
  Ref<GameObject> pointPos;              // the marker's transform, fetched at creation
  std::vector<Ref<GameObject>> zombies;  // the enemy list
  int rangoPiscina = 5;                  // leading entries that may be picked (windows and door)
  Ref<GameObject> zombie;                // the most recent pick
  Ref<Animator> zombieAnim;
  float tiempoMinGen = Traits::minDelay;
  float tiempoMaxGen = Traits::maxDelay;
  float tiempoGen = 0;
  bool waveEnded = false;

  static void reflect(Reflect<SpawnSlot>& r) {
    r.field(Traits::marker, &SpawnSlot::pointMarker);
    r.field(Traits::markerPos, &SpawnSlot::pointPos);
    r.field(Traits::list, &SpawnSlot::zombies);
    if constexpr (Traits::range == PickRange::afterList) r.field("rangoPiscina", &SpawnSlot::rangoPiscina);
    r.field(Traits::picked, &SpawnSlot::zombie);
    r.field(Traits::anim, &SpawnSlot::zombieAnim);
    if constexpr (Traits::range == PickRange::afterAnimator) r.field("rangoPiscina", &SpawnSlot::rangoPiscina);
    r.field(Traits::delayMin, &SpawnSlot::tiempoMinGen);
    r.field(Traits::delayMax, &SpawnSlot::tiempoMaxGen);
    r.field(Traits::delayDrawn, &SpawnSlot::tiempoGen);
    r.field("waveEnded", &SpawnSlot::waveEnded);

    r.op(Traits::freeName, &SpawnSlot::freed);
    r.op("startWave", &SpawnSlot::startWave);
    r.op("endingWave", &SpawnSlot::endingWave);
    if constexpr (unlocks()) {
      r.op("girlActiva", &SpawnSlot::unlockOne);
      r.op("zombieGirlActivo", &SpawnSlot::unlockOne);
      r.op("zombieRifleActivo", &SpawnSlot::unlockOne);
    }
  }

  [[nodiscard]] static constexpr bool unlocks() noexcept { return Traits::range != PickRange::wholeList; }

  void awake() override { pointPos = pointMarker; }

  void start() override {
    auto* bus = NotificationCenter::DefaultCenter(world());
    bus->AddObserver(this, Traits::freeName);
    if constexpr (unlocks()) {
      bus->AddObserver(this, "girlActiva");
      bus->AddObserver(this, "zombieGirlActivo");
      bus->AddObserver(this, "endingWave");
      bus->AddObserver(this, "startWave");
      bus->AddObserver(this, "zombieRifleActivo");
    } else {
      bus->AddObserver(this, "endingWave");
      bus->AddObserver(this, "startWave");
    }
  }

  // The free notification: the enemy out at the point has left; the next delay begins.
  void freed() { startRoutine(release(), Name(Traits::freeName)); }

  void startWave() {
    waveEnded = false;
    freed();
  }

  // Only marks the wave as ended: a waiting routine reports the stop when its delay is over,
  // an enemy already out stays until it leaves.
  void endingWave() { waveEnded = true; }

  // Each of the three unlock notifications makes one more entry reachable, whatever its name.
  void unlockOne() { ++rangoPiscina; }

 private:
  Routine release() {
    for (;;) {
      if (waveEnded) {
        post(*Traits::stopName);
        co_return;
      }
      // The delay is drawn before the index.
      tiempoGen = world().random().range(tiempoMinGen, tiempoMaxGen);
      pick();
      co_await wait(tiempoGen);
      if (waveEnded) {
        post(*Traits::stopName);
        co_return;
      }
      if (bringOut()) co_return;
      // Nothing to bring out (the scene gave this slot no usable enemy; logged once): wait
      // again, so that the slot still reports its stop when the wave ends.
    }
  }

  void pick() {
    int count = static_cast<int>(zombies.size());
    int range = count;
    if constexpr (unlocks()) {
      range = rangoPiscina;
      if (range > count) {
        // More unlocked entries than the list holds: keep to the list instead of reading past it.
        warnOnce("has " + std::to_string(count) + " enemies but may pick " + std::to_string(range));
        range = count;
      }
    }
    if (range <= 0) {
      zombie.reset();
      zombieAnim.reset();
      return;
    }
    zombie = zombies[static_cast<size_t>(world().random().range(0, range))];
    zombieAnim = zombie ? zombie->getComponent<Animator>() : nullptr;
  }

  // Uses the pick fields as they are now: a second routine started meanwhile has overwritten them.
  bool bringOut() {
    GameObject* z = zombie.get();
    if (!z) {
      warnOnce("has no enemy to bring out");
      return false;
    }
    if (GameObject* p = pointPos.get()) z->setPosition(p->position());
    else warnOnce("has no point marker");
    static const Name kASalir("aSalir");
    if (Animator* a = zombieAnim.get()) a->setBoolName(kASalir, true);
    post(notify::zombieGenerado);
    return true;
  }

  void post(Name name) { wd::post(*this, name); }

  void warnOnce(const std::string& what) {
    if (warned_) return;
    warned_ = true;
    log::warn(std::string(Traits::name) + " on '" + gameObject().name() + "' " + what);
  }

  bool warned_ = false;
};

}  // namespace wd
