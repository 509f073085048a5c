#pragma once
// The battle controller of "GameScene": starts a battle from the stored state, keeps the
// score, coins and lives, runs the waves from the wave table, reacts to the boss fights,
// runs the game over and the reward TV. Split over game_ctrl*.cpp by concern.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/object.hpp"
#include "platform/render/components.hpp"

namespace wd {

class EstadoJuego;

class GameCtrl : public Component {
 public:
  WD_CLASS(GameCtrl)

  Ref<UiText> textoPuntuacion;
  Ref<UiText> textRonda;
  Ref<UiText> textoEnemEliminados, textoEnemEliminadosEn;
  Ref<UiText> textoTotalEliminados, textoTotalEliminadosEn;
  Ref<UiText> textoRondasRestantes, textoRondasRestantesEn;
  Ref<UiText> rondaAlcanzada, rondaAlcanzadaEn;
  Ref<UiText> puntuacionAlcanzada, puntuacionAlcanzadaEn;
  Ref<UiText> coinsTextValue;
  Ref<UiText> coinsTextValueInicio;
  Ref<GameObject> TVads;
  int puntuacionActual = 0;
  int coinsActual = 0;
  Ref<GameObject> vida1, vida2, vida3, vida4;
  int vidasActuales = 0;
  int maxLife = 0;
  Prefab efectoVida;
  SoundRef vidaSfx;
  Ref<GameObject> personaje;
  Prefab efectoMuerte;
  Prefab efectoGolpe;
  SoundRef herido;
  SoundRef gruntM, gruntF;
  SoundRef shield;
  std::vector<SpriteRef> characters;
  Ref<GameObject> cieloA;
  Ref<GameObject> panelGameOver;
  Ref<GameObject> panelWaveCompleted;
  Ref<GameObject> panelPuntos;
  Ref<GameObject> panelRate, panelRateEn;
  Vec2 posicionEfectosPers{};
  int timesOfBlink = 4;
  Ref<GameObject> p1, p2, p3, p4, p5, p6, p7, p8;
  Ref<GameObject> fatPool, randomPool, spacePool;
  int bossActual = 1;
  Ref<GameObject> healthBar;
  Ref<GameObject> bomberJoe, uglyJack, billBrain, badBony;
  Ref<UiText> rondaNow, rondaNowEn;
  Ref<UiText> eliminadosNow, eliminadosNowEn;
  Ref<UiText> puntuacionFinal, puntuacionFinalEn;
  Ref<UiText> rondaTop, rondaTopEn;
  Ref<UiText> puntuacionTop, puntuacionTopEn;
  Ref<GameObject> grupoSpGo, grupoEnGo;
  Ref<GameObject> panelSpecialCheck;
  Ref<GameObject> luchaDeNuevo, fightAgain;
  Ref<GameObject> tvSpecialCheck;
  Ref<GameObject> grupoSp, grupoEn;
  Ref<GameObject> panelNuevoEnemigo, panelMejorPartida, panelNuevoEnemigoEn, panelMejorPartidaEn;
  Ref<GameObject> bonusStage;
  bool randomPoolstop = false;
  bool p1stop = false, p2stop = false, p3stop = false, p4stop = false;
  bool p5stop = true, p6stop = true, p7stop = true, p8stop = true;
  bool fatstop = true;
  bool mohawkstop = true;  // never changes; part of the completion test
  bool spacestop = true;
  bool bossFightended = true;
  bool waveunLocked = true;
  bool playerDead = false;
  int waveActual = 1;
  int waveOverload = 10;
  int waveZombies = 0;
  int zombiesEliminados = 0;
  int totalZombiesEliminados = 0;
  int wavesLeftToAd = 5;
  bool usandoShield = false;
  Ref<GameObject> panelPrimeraSp, panelPrimeraEn;
  Ref<GameObject> zombieHowTo, manoHowTo;
  Prefab efectoSangre;
  bool primeraPartida = false;
  SoundRef zombieSFX;
  std::string gameId;  // empty: both come from the game's settings
  bool testMode = true;

  // Opens a web address in the platform's browser or store; the game installs the real one.
  static inline std::function<void(const std::string&)> openWebAddress;

  static void reflect(Reflect<GameCtrl>& r);

  void awake() override;
  void start() override;

  // Battle start, score and lives.
  void actualizaVidas();
  void selectChar(int n);
  void comienzaJuego();
  void cargaJuego();
  void activaSpecialWave();
  void zombieHowToPlay();
  void desactivaPrimeras();
  void zombieMuerto();
  void girlMuerta();
  void finDeBonus();
  void activaShield();
  void desactivaShield();
  void DisparoZombie();
  void colorTransparent();
  void colorWhite();
  void creaObservers();

  // Wave director.
  void nextWave();
  void activaPiscinas();
  void desactivaPiscinas();
  void actualizaPiscinas();
  void zombieGenerado();
  void p1Parada();
  void p2Parada();
  void p3Parada();
  void p4Parada();
  void p5Parada();
  void p6Parada();
  void p7Parada();
  void p8Parada();
  void fatParada();
  void randomParada();
  void spaceParada();
  void checkWave();
  void actualizaOleada();
  void compruebaNovedad();

  // Game over and the ways back to the menu.
  void activaGameOver();
  Routine gameOver();
  void aPrincipal();
  void aPrincipal2();
  void rateButton(int n);

  // Boss flow and the reward TV.
  void asignaTextoBoss();
  void bossEnd();
  void bossKilled();
  void fightEnded();
  void apagaPanelPuntos();
  void activaPanelPuntos();
  void anuncioVisto();
  Routine recompensaTv();

  [[nodiscard]] bool english() const noexcept;
  // The eleven slot objects in wave-table order (V1 ... mohawk, fat, space, random).
  [[nodiscard]] std::array<Ref<GameObject>*, 11> slotObjects() noexcept;
  [[nodiscard]] std::array<bool*, 11> slotStops() noexcept;

 private:
  void slotStopped(bool& flag);
  [[nodiscard]] bool allSlotsStopped() const noexcept;
  void post(Name name);
  void save();
  void playSfx(const SoundRef& clip, float volume);
  void showLivesUpTo(int n);
  void tintSky(gfx::Color c);
};

}  // namespace wd
