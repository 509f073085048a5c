#pragma once
// The shop panel: sells the levels of the lives and of the six power-ups for coins. A
// power-up is first unlocked, then upgraded through five levels; the lives go from 2 to 4.
// The levels live in the game state, the shop keeps copies it refreshes from there. A
// purchase the player cannot afford shakes its price label in red; its Buy button is greyed
// out beforehand.
#include "platform/render/components.hpp"

namespace wd {

class EstadoJuego;

class CtrlArmy : public Component {
 public:
  WD_CLASS(CtrlArmy)

  // Price of the next level once a row is at its top; no balance is meant to reach it.
  static constexpr int kSentinelPrice = 1200000;

  SoundRef buttonUpgrade;
  SoundRef buttonWrong;
  Ref<ScrollBar> miScroll;
  int coinsStateShop = 0;
  Ref<UiText> coinsTextValue;
  Ref<UiText> mainCoinText;
  Ref<GameObject> panelAyuda;
  Ref<GameObject> panelAyudaEn;
  Prefab efectoMejora;

  Ref<UiText> livesUpgradePrice;
  Ref<GameObject> baseMoneyLives;
  int livesUpgradePriceValue = 0;
  int livesState = 2;
  Ref<UiImage> fillBarLives;

  Ref<UiText> birdUnlockPrice, birdUpgradePrice;
  Ref<GameObject> candadoBird, grupoMejoraBird, baseMoneyBird;
  int priceUnlockBird = 100, birdUpgradePriceValue = 0, birdState = 0;
  Ref<UiImage> fillBarBird;

  Ref<UiText> gatlingUnlockPrice, gatlingUpgradePrice;
  Ref<GameObject> candadoGatling, grupoMejoraGatling, baseMoneyGatling;
  int priceUnlockGatling = 500, gatlingUpgradePriceValue = 0, gatlingState = 0;
  Ref<UiImage> fillBarGatling;

  Ref<UiText> shieldUnlockPrice, shieldUpgradePrice;
  Ref<GameObject> candadoShield, grupoMejoraShield, baseMoneyShield;
  int priceUnlockShield = 800, shieldUpgradePriceValue = 0, shieldState = 0;
  Ref<UiImage> fillBarShield;

  Ref<UiText> tntUnlockPrice, tntUpgradePrice;
  Ref<GameObject> candadoTnt, grupoMejoraTnt, baseMoneyTnt;
  int priceUnlockTnt = 800, tntUpgradePriceValue = 0, tntState = 0;
  Ref<UiImage> fillBarTnt;

  Ref<UiText> tormentaUnlockPrice, tormentaUpgradePrice;
  Ref<GameObject> candadoTormenta, grupoMejoraTormenta, baseMoneyTormenta;
  int priceUnlockTormenta = 1000, tormentaUpgradePriceValue = 0, tormentaState = 0;
  Ref<UiImage> fillBarTormenta;

  Ref<UiText> dozorUnlockPrice, dozorUpgradePrice;
  Ref<GameObject> candadoDozor, grupoMejoraDozor, baseMoneyDozor;
  int priceUnlockDozor = 1000, dozorUpgradePriceValue = 0, dozorState = 0;
  Ref<UiImage> fillBarDozor;

  static void reflect(Reflect<CtrlArmy>& r);

  void start() override;
  void onEnable() override;  // every opening of the shop
  void onDisable() override;

  void desactivaTienda();
  void activaAyuda();
  void actualizaStates();
  void actualizaLivesState();
  void actualizaBirdState();
  void actualizaGatlingState();
  void actualizaShieldState();
  void actualizaTntState();
  void actualizaTormentaState();
  void actualizaDozorState();
  // Greys out the Buy buttons the balance cannot pay for.
  void pintaCompras();
  void upgradeLives();
  void upgradeBird();
  void upgradeGatling();
  void upgradeShield();
  void upgradeTnt();
  void upgradeTormenta();
  void upgradeDozor();
  // Refusal shake of a price label: a red jolt up and down that ends where it began, in white.
  Routine efectoRojo(Ref<UiText> t);

  struct Row;  // one power-up's fields and ladder

 private:
  void actualizaRow(const Row& row);
  void upgradeRow(const Row& row);
  void rechaza(const Ref<UiText>& label);
  void muestraMonedas();
  // Shake offsets not yet undone, per label, so a closed shop leaves no label displaced.
  struct Shake {
    Ref<UiText> label;
    float pending = 0;
  };
  std::vector<Shake> shakes_;
  void mueve(const Ref<UiText>& label, float offset);
};

}  // namespace wd
