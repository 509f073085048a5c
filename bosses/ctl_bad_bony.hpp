#pragma once
// Rov-Ezer, the last boss: the skeleton king floating in the storm left of the saloon. His clip
// sways him in the air and, staff raised, throws two energy balls or raises a skeleton from
// the street under him; a tap on him is one hit. He runs away below half health on wave 57
// (the round ends 5 s later) and fights to the death on wave 63.
#include <vector>

#include "bosses/boss_fight.hpp"

namespace wd {

class CtlBadBony : public Component {
 public:
  WD_CLASS(CtlBadBony)

  SoundRef rayoSFX;
  float fillValue = 200;
  float fillMaxValue = 200;
  Ref<UiImage> fillBar;
  int waveActual = 1;
  int tipeOfZombie = 1;
  SoundRef deadSFX;
  Prefab littleBony;  // a skeleton minion
  Prefab bolaEnergia;
  Ref<GameObject> puntoBola1, puntoBola2;  // where his balls are made
  Ref<GameObject> puntoLB1, puntoLB2;      // where his skeletons rise
  Ref<Animator> bonyAnim;
  Ref<CtrlPersonaje> ctrlPerson;
  Ref<GameObject> personaje;
  Prefab recibeGolpe, efectoMuerte;
  std::vector<Ref<SpriteRenderer>> bodyParts;
  bool playerDead = false;
  bool rondaTerminada = false;
  Vec2 efectoPos{};

  static const boss::Rules kRules;

  static void reflect(Reflect<CtlBadBony>& r);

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

  // Key frames of his clips.
  void instanciaBolas();
  void instanciaLittle1();
  void instanciaLittle2();
  void suenaRayo();

 private:
  void make(const Prefab& what, const Ref<GameObject>& at);
};

}  // namespace wd
