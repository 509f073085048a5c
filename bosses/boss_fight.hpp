#pragma once
// What the four boss fights share, by composition: each boss keeps its own fields (health,
// bar, point code, flags, pieces that flash, spark and burst) and hands itself to these
// helpers, which work on those same-named fields. The differences between the bosses are
// data, in one `Rules` per boss.
//
// A fight: the boss is shown on its wave (`beginFight`); every tap on its body is one hit
// (`takeHit`: red flash, spark, and through the boss's own `oneShot` -> `countHit` the shot of
// the player character and one point off the bar); below half health on its first wave it
// runs away ("endingWave", then "bossEnd" after the rules' delay unless the player died); on
// any other wave it fights on until the bar is empty (`die`: "endingWave", "bossKilled", the
// burst, gone 0.1 s later). Once `rondaTerminada` is set no hit counts.
#include <initializer_list>
#include <string>
#include <utility>

#include "core/bus/notifications.hpp"
#include "core/bus/notification_center.hpp"
#include "core/state/boss_waves.hpp"
#include "core/state/estado_juego.hpp"
#include "core/state/sound_manager.hpp"
#include "platform/anim/animator.hpp"
#include "platform/base/log.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/components.hpp"
#include "player/ctrl_personaje.hpp"

namespace wd::boss {

struct Rules {
  int firstWave = 10;            // the wave on which it runs away below half health (chapters' table)
  double bossEndDelay = 3.0;     // from running away to "bossEnd"
  bool fleeAnimation = false;    // sets "aHuir" when running away (else the cycle parks it)
  bool barBackOnEnd = true;      // the bar is full again once the round is over
  float endBelowPercent = 1.f;   // the fight to the death ends when the bar x 100 falls below this
  bool randomPointCode = false;  // each hit draws the point code 1 or 2 (else the appearance sets it)
  Vec2 sparkMin{-1.f, -1.f};     // range of the random offset of the next hit spark
  Vec2 sparkMax{0.2f, 1.f};
};

// What a counted hit came to.
enum class Hit { ignored, counted, ranAway, beaten };

using wd::post;  // core/bus/notifications.hpp

inline void playSfx(const SoundRef& clip, float volume) {
  if (SoundManager::soundManager && !clip.empty()) SoundManager::soundManager->playSfx(clip, volume);
}

// An effect copy with no rotation; an effect left out of the scene data shows nothing.
inline void effect(World& world, const Prefab& fx, Vec2 at) {
  if (!fx.empty()) world.instantiate(fx, at, 0);
}

// The i-th child, or the object itself when it has fewer children.
inline GameObject& childOr(GameObject& o, int i) {
  GameObject* c = o.child(i);
  return c ? *c : o;
}

// One scene field a boss cannot fight without.
struct Needed {
  Needed(const char* f, const void* p) : field(f), present(p != nullptr) {}
  Needed(const char* f, bool given) : field(f), present(given) {}
  const char* field;
  bool present;
};

// Logs one line naming the object, its class and the first missing field; true if one is missing.
inline bool missingField(Component& boss, std::initializer_list<Needed> fields) {
  for (const Needed& f : fields) {
    if (f.present) continue;
    log::warn(boss.gameObject().name() + " (" + boss.classInfo().name + "): scene field '" + f.field +
              "' is missing; the boss leaves the fight");
    return true;
  }
  return false;
}

// At creation: the boss's animator from its own object and the player character's component.
template <class B>
void takeRefs(B& b, Ref<Animator>& anim) {
  anim = b.gameObject().template getComponent<Animator>();
  if (GameObject* p = b.personaje.get()) b.ctrlPerson = p->template getComponent<CtrlPersonaje>();
}

template <class B>
void setBar(B& b, float amount) {
  if (UiImage* bar = b.fillBar.get()) bar->fillAmount = amount;
}

template <class B>
float barAmount(const B& b) {
  if (const UiImage* bar = b.fillBar.get()) return bar->fillAmount;
  return b.fillMaxValue > 0 ? b.fillValue / b.fillMaxValue : 0.f;
}

// The boss was shown for its wave: full health, the wave it fights on.
template <class B>
void beginFight(B& b) {
  b.playerDead = false;
  b.rondaTerminada = false;
  b.fillValue = b.fillMaxValue;
  setBar(b, 1.f);
  b.waveActual = EstadoJuego::estadoJuego ? EstadoJuego::estadoJuego->waveActual : b.waveActual;
}

// A boss whose scene data is incomplete steps aside without a fight: the slots stop and the
// round ends as if it had run away, so the wave completes. It is never counted as killed.
template <class B>
void leaveFight(B& b) {
  b.rondaTerminada = true;
  b.invoke(Name("abandonaPelea"), 0.5);
}

template <class B>
void abandonaPelea(B& b, const Rules& r) {
  post(b, notify::endingWave);
  b.invoke(Name("finDeRonda"), r.bossEndDelay);
}

template <class B>
void paint(B& b, gfx::Color c) {
  for (auto& part : b.bodyParts)
    if (auto* p = part.get()) p->color = c;
}

template <class B>
void regulaEfecto(B& b, const Rules& r) {
  Random& rnd = b.world().random();
  const float x = rnd.range(r.sparkMin.x, r.sparkMax.x);
  const float y = rnd.range(r.sparkMin.y, r.sparkMax.y);
  b.efectoPos = {x, y};
}

// A tap on the body: flash, the boss's own `oneShot`, spark. The flash and the spark come with
// every tap, also once the hits no longer count.
template <class B>
void takeHit(B& b, const Rules& r) {
  paint(b, gfx::Color{1, 0, 0, 1});
  b.invoke(Name("colorWhite"), 0.05);
  b.oneShot();
  effect(b.world(), b.recibeGolpe, childOr(b.gameObject(), 0).position() + b.efectoPos);
  regulaEfecto(b, r);
}

// One hit on the health: the player character shoots, the bar goes down, and on the first wave
// below half health the boss runs away. `beaten` leaves the end of the fight to the boss.
template <class B>
Hit countHit(B& b, const Rules& r, Animator* anim) {
  if (r.randomPointCode) b.tipeOfZombie = b.world().random().range(1, 3);
  if (b.rondaTerminada) return Hit::ignored;
  if (CtrlPersonaje* p = b.ctrlPerson.get()) p->dispara(b.tipeOfZombie);
  if (b.fillValue > 0) b.fillValue -= 1;
  setBar(b, b.fillMaxValue > 0 ? b.fillValue / b.fillMaxValue : 0.f);
  if (b.fillValue < b.fillMaxValue * 0.5f && b.waveActual == r.firstWave) {
    b.rondaTerminada = true;
    post(b, notify::endingWave);
    b.invoke(Name("finDeRonda"), r.bossEndDelay);
    if (r.fleeAnimation && anim) anim->setBool("aHuir", true);
    playSfx(b.deadSFX, 0.8f);
    return Hit::ranAway;
  }
  if (barAmount(b) * 100.f < r.endBelowPercent) return Hit::beaten;
  return Hit::counted;
}

// The end of a fight to the death: the bar empties, the slots stop, the kill is reported,
// the burst shows at `burstAt` and the boss goes 0.1 s later.
template <class B>
void die(B& b, GameObject& burstAt) {
  setBar(b, 0.f);
  b.rondaTerminada = true;
  post(b, notify::endingWave);
  post(b, notify::bossKilled);
  effect(b.world(), b.efectoMuerte, burstAt.position());
  playSfx(b.deadSFX, 0.8f);
  b.world().destroy(b.gameObject(), 0.1);
}

// The delayed end of a round it ran away from.
template <class B>
void finDeRonda(B& b, const Rules& r) {
  if (!b.playerDead) post(b, notify::bossEnd);
  if (r.barBackOnEnd) setBar(b, 1.f);
}

template <class B>
void personajeMuerto(B& b) {
  b.playerDead = true;
  b.rondaTerminada = true;
}

// The appearance cycle of the bosses that pop up (Vavada Vad, Div Eded Evoz): back to the
// parking place, then unless the fight is over a wait drawn in [`tMin`, `tMax`] and the
// appearance on a side drawn at random, up (point code 0) or down (2). The appearance's clip
// throws and calls the cycle again at its end, so a boss that ran away or died stays parked.
template <class B>
Routine appearanceCycle(B& b, Ref<GameObject> B::*park, Ref<Animator> B::*anim, float B::*tMin, float B::*tMax,
                        float B::*drawn) {
  if (Animator* a = (b.*anim).get()) {
    a->setBool("saleUp", false);
    a->setBool("saleDown", false);
  }
  if (GameObject* p = (b.*park).get()) b.gameObject().setPosition(p->position());
  if (b.playerDead || b.rondaTerminada) {
    co_await wait(0);
    co_return;
  }
  const int side = b.world().random().range(0, 2);
  b.*drawn = b.world().random().range(b.*tMin, b.*tMax);
  co_await wait(b.*drawn);
  b.posicionASalir = side == 0 ? b.posicionUp : b.posicionDown;
  if (GameObject* place = b.posicionASalir.get()) b.gameObject().setPosition(place->position());
  if (Animator* a = (b.*anim).get()) a->setBool(side == 0 ? "saleUp" : "saleDown", true);
  b.tipeOfZombie = side == 0 ? 0 : 2;
  co_await wait(0);
}

// A boss shown again for its second wave starts its clips over, from their first state with
// every bool cleared (an animator keeps its state while its object is hidden).
inline void restartClips(Animator* anim) {
  if (anim) anim->setController(anim->controller);
}

// The fields and operations every boss reflects under the same names.
template <class B>
void reflectCommon(Reflect<B>& r) {
  r.op("personajeMuerto", &B::personajeMuerto)
      .op("recibeDisparo", &B::recibeDisparo)
      .op("oneShot", &B::oneShot)
      .op("finDeRonda", &B::finDeRonda)
      .op("colorRed", &B::colorRed)
      .op("colorWhite", &B::colorWhite)
      .op("regulaEfecto", &B::regulaEfecto)
      .op("abandonaPelea", &B::abandonaPelea);
}

}  // namespace wd::boss
