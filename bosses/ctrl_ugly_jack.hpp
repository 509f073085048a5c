#pragma once
// Div Eded Evoz, the second chapter's boss: the undertaker rises on the saloon's balcony or in
// the street, casts a ghost skull at the player from his lantern and sinks away again
// (`jackFree`, called by the end of each appearance). A tap on his body is one hit; he runs
// away below half health on wave 26 (his bar stays as it was) and fights to the death on 31.
#include <vector>

#include "bosses/boss_fight.hpp"

namespace wd {

class CtrlUglyJack : public Component {
 public:
  WD_CLASS(CtrlUglyJack)

  float fillValue = 200;
  float fillMaxValue = 200;
  Ref<UiImage> fillBar;
  int waveActual = 0;
  Ref<GameObject> posOFFjack;  // the parking place, taken from posOFFboss
  SoundRef deadSFX;
  SoundRef efectoSkull;
  Ref<GameObject> posicionUp, posicionDown;
  Ref<GameObject> posOFFboss;
  Prefab skullUp, skullDown;
  Ref<GameObject> skullPosUp, skullPosDown;  // the skulls are made under these
  Ref<Animator> jackAnim;
  int tipeOfZombie = 0;
  Ref<CtrlPersonaje> ctrlPerson;
  Ref<GameObject> personaje;
  Prefab recibeGolpe, efectoMuerte;
  std::vector<Ref<SpriteRenderer>> bodyParts;
  float tiempoMinGenJack = 2.f;
  float tiempoMaxGenJack = 2.5f;
  float tiempoGenJack = 0;
  bool playerDead = false;
  bool rondaTerminada = false;
  Ref<GameObject> posicionASalir;
  Vec2 efectoPos{};

  static const boss::Rules kRules;

  static void reflect(Reflect<CtrlUglyJack>& r);

  void awake() override;
  void start() override;
  void onEnable() override;

  void personajeMuerto();
  void recibeDisparo();
  void oneShot();
  void finDeRonda();
  void colorRed();
  void colorWhite();
  void regulaEfecto();
  void abandonaPelea();
  void instanciaSkullUp();
  void instanciaSkullDown();
  void suenaEfectoSkulls();
  Routine jackFree();
};

}  // namespace wd
