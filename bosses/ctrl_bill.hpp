#pragma once
// Rodiv-Ired, the third chapter's boss: a brain in a glass cockpit on a walking boiler. His
// clip walks him up and down the street and fires energy balls from his two cannons; a tap on
// the machine is one hit. He runs away below half health on wave 42. On wave 47, below a tenth
// of his health, he stops for his final attack: the final ball, which the player turns back
// on him by tapping it; it breaks his cockpit, and only the killing shot on the uncovered
// brain (`buttonFinal`) ends him, leaving the machine's lever behind.
#include <vector>

#include "bosses/boss_fight.hpp"

namespace wd {

class CtrlBill : public Component {
 public:
  WD_CLASS(CtrlBill)

  float fillValue = 200;
  float fillMaxValue = 200;
  Ref<UiImage> fillBar;
  int waveActual = 1;
  int tipeOfZombie = 1;
  SoundRef deadSFX;
  SoundRef moveSfx;
  SoundRef voiceSfx;
  Ref<GameObject> puntoDisp1, puntoDisp2;  // the cannons, where the energy balls are made
  Prefab bolaEnergia;
  Ref<GameObject> cabina;        // the glass cockpit
  Ref<GameObject> billCuerpo;    // the machine
  Ref<GameObject> palancaFake;   // the lever left when he dies
  Ref<GameObject> colliderBill;  // the trigger (tag "Bill") the turned final ball flies at
  Ref<GameObject> bolaFinal;     // the final ball, hidden until the final attack
  Ref<GameObject> buttonFinal;   // the killing shot
  Ref<Animator> billAnim;
  Ref<CtrlPersonaje> ctrlPerson;
  Ref<GameObject> personaje;
  Prefab recibeGolpe, efectoMuerte, efectoRoto;
  std::vector<Ref<SpriteRenderer>> bodyParts;
  bool playerDead = false;
  bool rondaTerminada = false;
  Vec2 efectoPos{};

  static const boss::Rules kRules;

  static void reflect(Reflect<CtrlBill>& r);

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
  void instanciaBola1();
  void instanciaBola2();
  void instaciaDos();
  void suenaMovimiento();
  void suenaVoz();
  void activaBolaFinal();

  // The final attack.
  void activaColliderBill();
  void impactoColliderBill();
  void activaBtnFinal();
  void disparoFinal();

 private:
  void throwBall(const Ref<GameObject>& from);
  bool killed_ = false;
};

}  // namespace wd
