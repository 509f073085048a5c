#pragma once
// The player character: shows every successful shot (alternating hands, upward or to the
// front by the point the enemy stood at) and runs the power-ups drawn from the item box.
// It never decides whether anything dies.
#include "core/bus/notifications.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine/object.hpp"

namespace wd {

class CtrlPersonaje : public Component {
 public:
  WD_CLASS(CtrlPersonaje)

  bool manoDerUsada = false;  // the right hand fired last: the next shot uses the left
  Ref<Animator> manoD;
  Ref<Animator> manoI;
  Ref<GameObject> manoDerecha;
  Ref<GameObject> manoIzquierda;
  SoundRef disp1;
  SoundRef disp2;
  SoundRef itemOn;
  SoundRef itemOff;
  Ref<GameObject> cajaItem;
  Ref<GameObject> gatling;
  Ref<GameObject> shield;
  Ref<GameObject> dinamita;
  Ref<GameObject> nubeTormenta;
  Ref<GameObject> dozor;
  bool anyItem = false;
  int gatlingState = 0;
  float timeOfGatling = 0;
  bool usandoGatling = false;
  bool gatlingUnlocked = false;
  int shieldState = 0;
  float timeOfShield = 0;
  bool usandoShield = false;
  bool shieldUnlocked = false;
  int dinamitaState = 0;
  bool dinamitaUnlocked = false;
  bool dinamitaON = false;
  bool tormentaUnlocked = false;
  int tormentaState = 0;
  float timeOfTormenta = 0;
  bool tormentaOn = false;
  bool dozorUnlocked = false;
  int dozorState = 0;
  bool dozorOn = false;

  static void reflect(Reflect<CtrlPersonaje>& r);

  void start() override;

  void actualizaItemState();
  void actualizaGatlingState();
  void actualizaShieldState();
  void actualizaDinamitaState();
  void actualizaTormentaState();
  void actualizaDozorState();

  void dispara(int tipo);
  void dispara();
  void disparaVentana1();
  void disparaFrente();

  void activaItem();
  void activaCajaItem();
  void activaGatling();
  void desactivaGatling();
  void activaShield();
  void desactivaShield();
  void activaDinamita();
  void dinamitaOFF();
  void activaTormenta();
  void desactivaTormenta();
  void activaDozor();
  void finDeDozor();

  void celebraCompletada();
  void dejaCelebrar();

  Routine cuentaGatling();
  Routine finalizandoGatling();
  Routine cuentaShield();
  Routine finalizandoShield();
  Routine cuentaTormenta();

  // Whether point code `tipo` is shot to the front (window V3, door, skull, mohawk).
  [[nodiscard]] static bool frontShot(int tipo) noexcept { return tipo == 2 || tipo == 3 || tipo == 6 || tipo == 7; }

 private:
  void post(Name name) { wd::post(*this, name); }
  void play(const SoundRef& clip, float volume);
  void playShot(const SoundRef& clip);  // a gun shot, a little different each time
};

}  // namespace wd
