#pragma once
// Vavada Vad, the first chapter's boss: he pops up on the saloon's balcony or in the street,
// lobs a bomb at the player and ducks away again (`joeFree`, called by the end of each
// appearance). A tap on his body is one hit; he runs away below half health on wave 10 and
// fights to the death on wave 15.
#include <vector>

#include "bosses/boss_fight.hpp"

namespace wd {

class CtrlBomber : public Component {
 public:
  WD_CLASS(CtrlBomber)

  float fillValue = 200;
  float fillMaxValue = 200;
  Ref<UiImage> fillBar;
  int waveActual = 0;
  Ref<GameObject> posOFFjoe;  // the parking place, taken from posOFFboss
  SoundRef deadSFX;
  Ref<GameObject> posicionUp, posicionDown;
  Ref<GameObject> posOFFboss;
  Ref<GameObject> bomba;  // where the bombs are made
  Prefab bombaReal, bombaRealDown;
  Ref<Animator> bomberAnim;
  int tipeOfZombie = 0;
  Ref<CtrlPersonaje> ctrlPerson;
  Ref<GameObject> personaje;
  Prefab recibeGolpe, efectoMuerte;
  std::vector<Ref<SpriteRenderer>> bodyParts;
  float tiempoMinGenBomber = 0.5f;
  float tiempoMaxGenBomber = 1.f;
  float tiempoGenBomber = 0;
  bool playerDead = false;
  bool rondaTerminada = false;
  Ref<GameObject> posicionASalir;
  Vec2 efectoPos{};

  static const boss::Rules kRules;

  static void reflect(Reflect<CtrlBomber>& r);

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
  void instanciaBomba();
  void instanciaBombaDown();
  Routine joeFree();
};

}  // namespace wd
