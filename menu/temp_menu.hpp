#pragma once
// The main menu of "MainScene": reveals its buttons one by one, shows the coin balance,
// toggles music and effects, refreshes the completed-quest mark, opens the boss-selection
// menu and applies the chosen boss, starts the battle and quits. The daily-reward fields
// lives here too (temp_menu_reward.cpp): the check 4 s after the start, the stage of three
// hats, the pick, the reveal and the payout.
#include <string>

#include "platform/render/components.hpp"

namespace wd {

class CtrlQuestState;

class TempMenu : public Component {
 public:
  WD_CLASS(TempMenu)

  Ref<GameObject> exit;
  Ref<GameObject> shop;
  Ref<GameObject> play;
  Ref<GameObject> quests;
  Ref<GameObject> music;
  Ref<GameObject> sound;
  Ref<GameObject> coins;
  SoundRef bubble;
  Ref<UiText> coinsTextValue;
  int coinsActual = 0;
  Ref<CtrlQuestState> panelQuests;
  Ref<GameObject> buttonMusicOff;
  Ref<GameObject> buttonSfxOff;
  Ref<GameObject> questCompletada;
  bool musicMuted = false;
  bool sfxMuted = false;
  Ref<GameObject> bossButton;
  Ref<GameObject> panelBoss;
  Ref<GameObject> panelBossEn;
  Ref<GameObject> buttonJoe, buttonJack, buttonBill, buttonBony;
  Ref<GameObject> buttonJoeEn, buttonJackEn, buttonBillEn, buttonBonyEn;
  Prefab efectoSkull;

  // Daily reward.
  Ref<GameObject> rewardStage;
  Ref<GameObject> rewardButton;
  Ref<GameObject> rewardButtonOff;
  Ref<UiText> rewardIzqValue, rewardCenValue, rewardDerValue;
  Ref<GameObject> rewardIzquierda, rewardCentro, rewardDerecha;
  Ref<GameObject> sombreroI, sombreroC, sombreroD;
  Ref<GameObject> buttonIz, buttonC, buttonD;
  Prefab efectoSombrero;
  Prefab efectoMonedas;
  Prefab efectoCompletada;
  SoundRef efectoMonedasSfx;
  SoundRef explosionSfx;
  Ref<GameObject> panelAviso, panelAvisoEn;
  std::string fechaDeHoy;
  std::string fechaUltimoReward;
  int rewardIzq = 50, rewardCen = 100, rewardDer = 200;
  int rewardFinal = 0;

  static void reflect(Reflect<TempMenu>& r);

  void start() override;
  Routine activaBotones();
  void cargaJuego();
  void quitaJuego();
  void muteMusic();
  void muteSfx();
  void abreQuests();
  void cierraQuests();
  void compruebaQuests();
  void abreBosses();
  void bomberJoe();
  void uglyJack();
  void billBrain();
  void badBony();
  void finDeBonus();

  // Daily reward.
  Routine compruebaReward();
  void abreReward();
  void actualizaReward();
  void eligeIzquierda();
  void eligeCentro();
  void eligeDerecha();
  Routine izquierdaElegida();
  Routine centroElegido();
  Routine derechaElegida();

 private:
  void eligePremio(int cual);
  Routine revelaPremio(int cual);
  void muestraMonedas();
  void eligeBoss(int waveCheckPoint, int boss, const Ref<GameObject>& button);
};

}  // namespace wd
