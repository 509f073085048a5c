#pragma once
// The bonus stage after a boss kill: a 3-second countdown, then 60 seconds in which cans fly
// out of ten launchers (and now and then a bomb out of its own); every can destroyed is worth
// 5 coins. At the end a result panel counts the cans and the coins up, pays them into the
// balance, saves and shows the close button. Closing posts "finDeBonus". The counts go up one
// step a frame; a tap on the result shows the totals at once.
//
// The set-up runs when the panel is switched on and again at its first start, as the stage
// has always done: on the first stage of a scene two throwers run side by side.
#include <array>
#include <string>

#include "platform/engine/routine.hpp"
#include "platform/render/components.hpp"

namespace wd {

class BonusLanzaLatas : public Component {
 public:
  WD_CLASS(BonusLanzaLatas)

  Ref<UiText> coinsTextFinalValue;
  Ref<UiText> coinsGeneralText;
  Ref<UiText> latasDestruidasValue;
  Ref<UiText> timeText;
  Ref<UiText> countDown;
  int coinsBonusActual = 0;
  int coinsGeneral = 0;
  int latasDestruidas = 0;
  Ref<GameObject> buttonCerrar;
  Prefab lata;
  Ref<GameObject> lanzalatas1, lanzalatas2, lanzalatas3, lanzalatas4, lanzalatas5;
  Ref<GameObject> lanzalatas6, lanzalatas7, lanzalatas8, lanzalatas9, lanzalatas10;
  Prefab bombaBonus;
  Ref<GameObject> lanzaBombas;
  float time = 60;
  bool tiempoDisponible = true;
  bool countDownFinished = false;
  bool bonusTerminado = false;
  Ref<GameObject> panelEndBonus;
  Ref<UiText> textoTituloFinal;
  Prefab efectoBurstMonedas;
  SoundRef monedasSfx;
  Ref<UiText> gameOverCoins;
  // The cans so far, shown while the stage plays (optional).
  Ref<UiText> contadorLatas;

  static void reflect(Reflect<BonusLanzaLatas>& r);

  void onEnable() override;
  void start() override;
  void update() override;

  void setUp();
  Routine lanzandoLatas();
  Routine lanzandoBombas();
  Routine endBonus();
  void lataDestruida();
  void cierraBonus();
  // A tap on the result while it counts: the counts jump to their totals (paid the same).
  void saltaCuenta();

  [[nodiscard]] std::array<const Ref<GameObject>*, 10> lanzadores() const;

 private:
  void clearThrown();
  int shownSeconds_ = -1;
  bool contando_ = false;  // the result panel is counting up
  bool saltar_ = false;    // ... and a tap asked for the totals
};

}  // namespace wd
