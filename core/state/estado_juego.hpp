#pragma once
// The game's persistent state: progress, coins, upgrade levels, sound settings and
// first-run flags, saved to "datos.dat" in the private data folder, plus a few values that
// live only for one run. One live instance, reached through `estadoJuego`; it survives
// scene loads and a second copy brought by a later scene destroys itself.
#include <string>

#include "core/save/record_store.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/scene_singleton.hpp"

namespace wd {

class EstadoJuego : public Component {
 public:
  WD_CLASS(EstadoJuego)

  int bossActual = 1;
  int languageDetected = 0;
  int waveReached = 1;
  int waveCheckPoint = 1;
  int waveActual = 1;
  bool bonusDisponible = false;
  bool bossMenu = false;
  int bossMenuValue = 1;
  bool firstReward = true;
  std::string fechaUltimoReward;
  bool muteMusic = false;
  bool muteSfx = false;
  int puntuacionMaxima = 0;
  bool firstTimeShop = true;
  bool anyItem = false;
  int coinsState = 0;
  int livesState = 2;
  int birdState = 0;
  int gatlingState = 0;
  int shieldState = 0;
  int tntState = 0;
  int tormentaState = 0;
  int dozorState = 0;
  int VidasCheck = 2;
  int SpecialCheckWave = 1;
  bool specialCheckOn = true;
  bool SpecialCheckSelected = false;
  int adInterCountDown = 3;
  bool primeraPartida = true;
  int countDownRate = 5;
  bool rateActive = false;
  bool rateDecreased = false;

  static inline SceneSingleton<EstadoJuego> estadoJuego;
  std::string rutaArchivo;

  static void reflect(Reflect<EstadoJuego>& r);

  void awake() override;  // creation: file path, the singleton and its survival
  void start() override;  // Cargar
  void onApplicationQuit() override;
  void onDestroy() override;

  void Cargar();
  void Guardar();
  // Guardar that tells whether the file was written.
  bool save();
  void Reset();
  void autodetectLanguage();
  void checkCountDownRate();

  [[nodiscard]] bool english() const noexcept { return languageDetected == 1; }

 private:
  save::StoreFile file_;
};

}  // namespace wd
