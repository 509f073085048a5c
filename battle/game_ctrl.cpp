/*
 * Sets up a battle from the stored state, then turns button clicks and posted notifications into
 * changes of score, lives and character. `start` copies lives, wave, coins and boss out of
 * EstadoJuego and registers the observers last; `comienzaJuego` then opens the first wave through
 * `nextWave`. Kills, hits and shield changes arrive as notifications whose names are also op
 * names, so the strings in `reflect`, `creaObservers` and the `invoke` calls have to agree. Losing
 * the last life hands control to `activaGameOver`.
 */
#include "battle/game_ctrl.hpp"

#include "core/bus/notifications.hpp"
#include "battle/scene_util.hpp"
#include "core/bus/notification_center.hpp"
#include "core/settings/settings.hpp"
#include "core/state/estado_juego.hpp"
#include "core/state/sound_manager.hpp"
#include "platform/ads/advert_service.hpp"
#include "platform/base/log.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/screen_feedback.hpp"

namespace wd {

using battle::hide;
using battle::setText;
using battle::show;

namespace {

// The battle needs the game state; a scene opened on its own (tools, tests) gets a fresh store.
EstadoJuego& estado(World& world) {
  if (!EstadoJuego::estadoJuego) {
    log::warn("GameCtrl: no game state in the scene; starting one");
    GameObject& o = world.createObject("EstadoJuego");
    o.addComponent<EstadoJuego>();
  }
  // Dereferences the static pointer, so adding the component above must already have set it.
  return *EstadoJuego::estadoJuego;
}

}  // namespace

void GameCtrl::reflect(Reflect<GameCtrl>& r) {
// The registered name is the member's own spelling, so renaming a member also changes the name
// that scene data and notifications have to use.
#define WD_F(m) r.field(#m, &GameCtrl::m);
  // clang-format off
  WD_F(textoPuntuacion) WD_F(textRonda) WD_F(textoEnemEliminados) WD_F(textoEnemEliminadosEn)
  WD_F(textoTotalEliminados) WD_F(textoTotalEliminadosEn) WD_F(textoRondasRestantes) WD_F(textoRondasRestantesEn)
  WD_F(rondaAlcanzada) WD_F(rondaAlcanzadaEn) WD_F(puntuacionAlcanzada) WD_F(puntuacionAlcanzadaEn)
  WD_F(coinsTextValue) WD_F(coinsTextValueInicio) WD_F(TVads) WD_F(puntuacionActual) WD_F(coinsActual)
  WD_F(vida1) WD_F(vida2) WD_F(vida3) WD_F(vida4) WD_F(vidasActuales) WD_F(maxLife) WD_F(efectoVida)
  WD_F(vidaSfx) WD_F(personaje) WD_F(efectoMuerte) WD_F(efectoGolpe) WD_F(herido) WD_F(gruntM) WD_F(gruntF)
  WD_F(shield) WD_F(characters) WD_F(cieloA) WD_F(panelGameOver) WD_F(panelWaveCompleted) WD_F(panelPuntos)
  WD_F(panelRate) WD_F(panelRateEn) WD_F(posicionEfectosPers) WD_F(timesOfBlink)
  WD_F(p1) WD_F(p2) WD_F(p3) WD_F(p4) WD_F(p5) WD_F(p6) WD_F(p7) WD_F(p8)
  WD_F(fatPool) WD_F(randomPool) WD_F(spacePool) WD_F(bossActual) WD_F(healthBar)
  WD_F(bomberJoe) WD_F(uglyJack) WD_F(billBrain) WD_F(badBony)
  WD_F(rondaNow) WD_F(rondaNowEn) WD_F(eliminadosNow) WD_F(eliminadosNowEn) WD_F(puntuacionFinal)
  WD_F(puntuacionFinalEn) WD_F(rondaTop) WD_F(rondaTopEn) WD_F(puntuacionTop) WD_F(puntuacionTopEn)
  WD_F(grupoSpGo) WD_F(grupoEnGo) WD_F(panelSpecialCheck) WD_F(luchaDeNuevo) WD_F(fightAgain)
  WD_F(tvSpecialCheck) WD_F(grupoSp) WD_F(grupoEn) WD_F(panelNuevoEnemigo) WD_F(panelMejorPartida)
  WD_F(panelNuevoEnemigoEn) WD_F(panelMejorPartidaEn) WD_F(bonusStage)
  WD_F(randomPoolstop) WD_F(p1stop) WD_F(p2stop) WD_F(p3stop) WD_F(p4stop) WD_F(p5stop) WD_F(p6stop)
  WD_F(p7stop) WD_F(p8stop) WD_F(fatstop) WD_F(mohawkstop) WD_F(spacestop) WD_F(bossFightended)
  WD_F(waveunLocked) WD_F(playerDead) WD_F(waveActual) WD_F(waveOverload) WD_F(waveZombies)
  WD_F(zombiesEliminados) WD_F(totalZombiesEliminados) WD_F(wavesLeftToAd) WD_F(usandoShield)
  WD_F(panelPrimeraSp) WD_F(panelPrimeraEn) WD_F(zombieHowTo) WD_F(manoHowTo) WD_F(efectoSangre)
  WD_F(primeraPartida) WD_F(zombieSFX) WD_F(gameId) WD_F(testMode)
  // clang-format on
#undef WD_F
#define WD_OP(m) r.op(#m, &GameCtrl::m);
      // clang-format off
  WD_OP(actualizaVidas) WD_OP(comienzaJuego) WD_OP(cargaJuego) WD_OP(activaSpecialWave)
  WD_OP(zombieHowToPlay) WD_OP(desactivaPrimeras) WD_OP(zombieMuerto) WD_OP(girlMuerta) WD_OP(finDeBonus)
  WD_OP(activaShield) WD_OP(desactivaShield) WD_OP(DisparoZombie) WD_OP(colorTransparent) WD_OP(colorWhite)
  WD_OP(creaObservers) WD_OP(nextWave) WD_OP(activaPiscinas) WD_OP(desactivaPiscinas) WD_OP(actualizaPiscinas)
  WD_OP(zombieGenerado) WD_OP(p1Parada) WD_OP(p2Parada) WD_OP(p3Parada) WD_OP(p4Parada) WD_OP(p5Parada)
  WD_OP(p6Parada) WD_OP(p7Parada) WD_OP(p8Parada) WD_OP(fatParada) WD_OP(randomParada) WD_OP(spaceParada)
  WD_OP(checkWave) WD_OP(actualizaOleada) WD_OP(compruebaNovedad) WD_OP(activaGameOver) WD_OP(gameOver)
  WD_OP(aPrincipal) WD_OP(aPrincipal2) WD_OP(asignaTextoBoss) WD_OP(bossEnd) WD_OP(bossKilled)
  WD_OP(fightEnded) WD_OP(apagaPanelPuntos) WD_OP(activaPanelPuntos) WD_OP(anuncioVisto) WD_OP(recompensaTv)
  // clang-format on
#undef WD_OP
                                                  r.op("selectChar", &GameCtrl::selectChar);
  r.op("rateButton", &GameCtrl::rateButton);
}

// An id that is already set keeps its own `testMode`; only an empty one takes both values from the
// settings. `start` passes the pair on, so this has to run first.
void GameCtrl::awake() {
  if (gameId.empty()) {
    gameId = currentSettings().advertGameId;
    testMode = currentSettings().advertTestMode;
  }
}

void GameCtrl::start() {
  ads::AdvertService::current().initialize(gameId, testMode);
  EstadoJuego& e = estado(world());
  // Comes before all the reads below, so the battle starts from the state this call leaves in
  // place.
  e.Cargar();
  primeraPartida = e.primeraPartida;
  if (primeraPartida) show(english() ? panelPrimeraEn : panelPrimeraSp);
  // Music that is already playing goes on; the menu track starts only in silence.
  if (SoundManager* s = SoundManager::soundManager; s && !s->musicPlaying()) s->playMusicMenu(0.4f);
  // Sampled once, one unit to the right of the character. Hit and death effects use this point
  // later, even after the character is hidden.
  if (GameObject* pj = personaje.get()) posicionEfectosPers = pj->position() + Vec2{1, 0};

  // A continue restores the lives and wave that `nextWave` stored at a boss checkpoint. The flag
  // is used up here, so the next ordinary start goes back to `livesState` and `waveCheckPoint`.
  if (e.SpecialCheckSelected) {
    vidasActuales = e.VidasCheck;
    waveActual = e.SpecialCheckWave;
    e.SpecialCheckSelected = false;
  } else {
    vidasActuales = e.livesState;
    waveActual = e.waveCheckPoint;
  }
  // Taken from the stored lives even on a continue: with VidasCheck 1 and livesState 4 the battle
  // starts on one life, but `recompensaTv` may still build it up to four.
  maxLife = e.livesState;
  puntuacionActual = 0;
  setText(textoPuntuacion, puntuacionActual);
  coinsActual = e.coinsState;
  setText(coinsTextValue, coinsActual);
  // The character choice shows the balance too; without this it would read the layout's 0.
  setText(coinsTextValueInicio, coinsActual);
  bossActual = e.bossActual;
  e.waveActual = waveActual;

  // These calls read the wave, boss and lives assigned above, so they cannot move up.
  actualizaPiscinas();
  asignaTextoBoss();
  actualizaVidas();
  creaObservers();
}

// Without a game state this is false, so the Spanish texts and panels are the fallback.
bool GameCtrl::english() const noexcept {
  return EstadoJuego::estadoJuego && EstadoJuego::estadoJuego->languageDetected == 1;
}

void GameCtrl::post(Name name) { wd::post(*this, name); }

void GameCtrl::save() { estado(world()).Guardar(); }

void GameCtrl::playSfx(const SoundRef& clip, float volume) {
  if (SoundManager* s = SoundManager::soundManager) s->playSfx(clip, volume);
}

// Each name listed is also an op in `reflect`. A new notification for the controller needs an
// entry in both places.
void GameCtrl::creaObservers() {
  NotificationCenter* c = NotificationCenter::DefaultCenter(world());
  if (!c) return;
  for (std::string_view n :
       {"DisparoZombie", "zombieMuerto",    "girlMuerta",  "zombieGenerado", "p1Parada",   "p2Parada",
        "p3Parada",      "p4Parada",        "p5Parada",    "p6Parada",       "p7Parada",   "p8Parada",
        "fatParada",     "randomParada",    "spaceParada", "bossEnd",        "bossKilled", "anuncioVisto",
        "activaShield",  "desactivaShield", "finDeBonus"})
    c->AddObserver(this, n);
}

// Only switches icons on. A count outside 1 to 4 changes nothing, and taking icons away is left to
// `DisparoZombie` and `recompensaTv`.
void GameCtrl::actualizaVidas() {
  if (vidasActuales < 1 || vidasActuales > 4) return;
  showLivesUpTo(vidasActuales);
}

void GameCtrl::showLivesUpTo(int n) {
  const Ref<GameObject>* icons[] = {&vida1, &vida2, &vida3, &vida4};
  for (int i = 0; i < n && i < 4; ++i) show(*icons[i]);
}

// Character 0 and any unknown number keep the defaults set here, which matches how
// `ChoiceMark::mark` falls back to the first card.
void GameCtrl::selectChar(int n) {
  int index = 0;
  const SoundRef* grunt = &gruntM;
  float pivotY = 0.1f;
  switch (n) {
    case 1:
      index = 1;
      grunt = &gruntF;
      break;
    case 2: index = 2; break;
    case 3:
      index = 3;
      grunt = &gruntF;
      pivotY = 0.16f;
      break;
    default: break;
  }
  GameObject* body = personaje ? personaje->child(1) : nullptr;
  // With too few sprites in `characters` the picture stays as it was, while the hurt sound below
  // still changes.
  if (body && index < static_cast<int>(characters.size())) {
    const SpriteRef& sprite = characters[static_cast<size_t>(index)];
    // The body may be a UI image or a world sprite; only the image needs its size and pivot set
    // again, because the frames differ.
    if (auto* img = body->getComponent<UiImage>()) {
      img->sprite = sprite;
      img->setNativeSize();
      img->pivot = {0.5f, pivotY};
    } else if (auto* sr = body->getComponent<SpriteRenderer>()) {
      sr->sprite = sprite;
      sr->size = {};  // the frame's own size
    }
  }
  // This is the clip `DisparoZombie` plays when a hit lands.
  herido = *grunt;
  if (SoundManager* s = SoundManager::soundManager) s->playMenuButton(0.05f);

  EstadoJuego& e = estado(world());
  // Trying several characters in a row counts down once, as long as the flag stays set.
  if (!e.rateDecreased) {
    e.checkCountDownRate();
    e.rateDecreased = true;
    e.Guardar();  // the countdown is part of the saved state
  }
  // Outside the block above, so each pick shows the prompt again until `rateButton` clears
  // `rateActive`.
  if (e.rateActive) show(english() ? panelRateEn : panelRate);
}

void GameCtrl::comienzaJuego() {
  if (SoundManager* s = SoundManager::soundManager) s->playMusicInGame(0.3f);
  post(notify::nuevaPartida);
  setText(textRonda, (english() ? "Wave " : "Ronda ") + std::to_string(waveActual));
  waveOverload = 10;
  // The quota of the opening wave only: wave 1 or 2 gets 10, wave 12 gets 12. Later waves get
  // theirs in `actualizaOleada`.
  waveZombies = waveActual >= 3 ? waveActual : 10;
  playerDead = false;
  // `rateButton` may have added 500 coins since `start`, and it refreshes only the label of the
  // character choice, so the battle's label is set again here.
  coinsActual = estado(world()).coinsState;
  setText(coinsTextValue, coinsActual);
  nextWave();
}

// Loading the scene anew runs `start` again, which is where a continue chosen through
// `SpecialCheckSelected` takes effect.
void GameCtrl::cargaJuego() {
  if (SoundManager* s = SoundManager::soundManager) s->playMenuButton(0.3f);
  world().loadScene("GameScene");
}

void GameCtrl::activaSpecialWave() { cargaJuego(); }

void GameCtrl::zombieHowToPlay() {
  if (GameObject* z = zombieHowTo.get()) {
    // The effect takes its place from the zombie, so it is spawned before the zombie is destroyed.
    spawnAt(world(), efectoSangre, *z);
    world().destroy(*z);
  }
  playSfx(zombieSFX, 0.5f);
  if (GameObject* h = manoHowTo.get()) world().destroy(*h);
  invoke(Name("desactivaPrimeras"), 1.0);
  EstadoJuego& e = estado(world());
  // Saved at once, so `start` does not show the first-game panel next time.
  e.primeraPartida = false;
  e.Guardar();
}

// Hides both languages, so it need not know which panel `start` showed.
void GameCtrl::desactivaPrimeras() {
  playSfx(vidaSfx, 0.5f);
  hide(panelPrimeraSp);
  hide(panelPrimeraEn);
}

// Raises two counts: the score runs through the whole battle, while `zombiesEliminados` goes back
// to 0 in `nextWave`.
void GameCtrl::zombieMuerto() {
  ++puntuacionActual;
  ++zombiesEliminados;
  post(notify::enemigoMuerto);
  setText(textoPuntuacion, puntuacionActual);
}

// The score stops at zero: 25 becomes 15, but 7 becomes 0. The kill count is left alone.
void GameCtrl::girlMuerta() {
  puntuacionActual = std::max(0, puntuacionActual - 10);
  setText(textoPuntuacion, puntuacionActual);
}

// `aPrincipal` writes `coinsActual` plus the score back to the store, so a stale copy here would
// overwrite whatever the stored balance gained meanwhile.
void GameCtrl::finDeBonus() { coinsActual = estado(world()).coinsState; }

void GameCtrl::activaShield() { usandoShield = true; }
void GameCtrl::desactivaShield() { usandoShield = false; }

void GameCtrl::DisparoZombie() {
  // One unit above the effects point: a character at (0, 0) gives effects at (1, 0) and hits at
  // (1, 1).
  const Vec2 hitAt = posicionEfectosPers + Vec2{0, 1};
  // A shielded hit costs no life and starts no blinking; after death it has no effect at all.
  if (usandoShield) {
    if (!playerDead) {
      if (!efectoGolpe.empty()) world().instantiate(efectoGolpe, hitAt);
      playSfx(shield, 0.3f);
      post(notify::ataqueEvitado);
    }
    return;
  }
  // Hits that still arrive while the game over runs are dropped.
  if (playerDead) return;
  timesOfBlink = 4;
  if (!efectoGolpe.empty()) world().instantiate(efectoGolpe, hitAt);
  colorTransparent();
  playSfx(herido, 0.5f);
  // The hurt is felt: a short shake and a red glow at the screen's edges.
  ScreenFeedback::shake(world(), 0.14f, 0.3f);
  ScreenFeedback::flashEdges(world());

  if (vidasActuales <= 0) return;
  const Ref<GameObject>* icons[] = {&vida1, &vida2, &vida3, &vida4};
  // The icon goes before the count drops: with 3 lives `vida3` is hidden, then 2 remain.
  if (vidasActuales <= 4) hide(*icons[vidasActuales - 1]);
  --vidasActuales;
  post(notify::vidaPerdida);
  // Reached once per battle lost, since the check for 0 lives above turns back later hits.
  if (vidasActuales == 0) activaGameOver();
}

void GameCtrl::colorTransparent() {
  if (GameObject* pj = personaje.get()) setColorsUnder(*pj, gfx::Color{1, 1, 1, 0}, false);
  invoke(Name("colorWhite"), 0.1);
}

// Alternates with `colorTransparent` every 0.1 seconds. From 4 the count runs 3, 2, 1, 0, -1, so
// one hit gives five blinks and the chain ends on white.
void GameCtrl::colorWhite() {
  --timesOfBlink;
  if (GameObject* pj = personaje.get()) setColorsUnder(*pj, gfx::Color{1, 1, 1, 1}, true);
  if (timesOfBlink >= 0) invoke(Name("colorTransparent"), 0.1);
}

}  // namespace wd
