// The end of a game, the ways back to the menu, the rating prompt, the boss flow and the reward TV.
#include "battle/game_ctrl.hpp"
#include "core/bus/notifications.hpp"
#include "battle/scene_util.hpp"
#include "battle/wave_table.hpp"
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

void GameCtrl::activaGameOver() { startRoutine(gameOver(), Name("gameOver")); }

// Runs in stages: the world is stopped and the labels filled at once, the panel and coins follow
// after 1.4 seconds, and the score counts up last.
Routine GameCtrl::gameOver() {
  post(notify::personajeMuerto);
  // Set before the first wait, so `DisparoZombie` ignores further hits and a boss ending no longer
  // schedules `fightEnded`.
  playerDead = true;
  if (!efectoMuerte.empty()) world().instantiate(efectoMuerte, posicionEfectosPers);
  hide(personaje);
  desactivaPiscinas();
  save();

  setText(rondaNow, waveActual);
  setText(rondaNowEn, waveActual);
  // `actualizaOleada` adds a wave's kills to the total only on completion, so the unfinished wave
  // is added here: 30 before and 4 now show 34.
  setText(eliminadosNow, totalZombiesEliminados + zombiesEliminados);
  setText(eliminadosNowEn, totalZombiesEliminados + zombiesEliminados);
  setText(puntuacionFinal, "0");
  if (EstadoJuego* e = EstadoJuego::estadoJuego) {
    e->waveReached = std::max(e->waveReached, waveActual);
    e->puntuacionMaxima = std::max(e->puntuacionMaxima, puntuacionActual);
    setText(rondaTop, e->waveReached);
    setText(rondaTopEn, e->waveReached);
    setText(puntuacionTop, e->puntuacionMaxima);
    setText(puntuacionTopEn, e->puntuacionMaxima);
  }

  co_await wait(1.4);

  show(english() ? grupoEnGo : grupoSpGo);
  show(panelGameOver);
  if (EstadoJuego* e = EstadoJuego::estadoJuego) {
    // The score is paid into the stored coins and saved before the count-up, so leaving during the
    // animation loses nothing.
    coinsActual = e->coinsState + puntuacionActual;
    e->coinsState = coinsActual;
    e->Guardar();
    // `RewardedVideo2` clears `specialCheckOn` when a continue is earned and `bossKilled` sets it
    // again. While the offer is shown, the advert countdown below does not move.
    if (battle::isContinueWave(waveActual) && e->specialCheckOn) {
      show(panelSpecialCheck);
      battle::playState(tvSpecialCheck, "TvAdsON");
      show(fightAgain);
      show(luchaDeNuevo);
    } else if (--e->adInterCountDown == 0) {
      ads::AdvertService::current().show();
      e->adInterCountDown = 3;
    }
  }

  co_await wait(0.5);

  // Includes both ends, so a score of 0 still writes its label. 250 points take at least 2.5
  // seconds.
  for (int shown = 0; shown <= puntuacionActual; ++shown) {
    setText(puntuacionFinal, shown);
    setText(puntuacionFinalEn, shown);
    co_await wait(0.01);
  }
  setText(coinsTextValue, coinsActual);
}

// Pays the score into the coins on the way out. `gameOver` has already done so once its panel is
// up; `aPrincipal2` is the exit that leaves the coins alone.
void GameCtrl::aPrincipal() {
  coinsActual += puntuacionActual;
  if (EstadoJuego* e = EstadoJuego::estadoJuego) {
    e->coinsState = coinsActual;
    setText(coinsTextValue, coinsActual);
    e->Guardar();
  }
  if (SoundManager* s = SoundManager::soundManager) s->stopMusic();
  world().loadScene("MainScene");
}

void GameCtrl::aPrincipal2() {
  if (SoundManager* s = SoundManager::soundManager) s->stopMusic();
  world().loadScene("MainScene");
}

// Answer 1 pays 500 coins and opens the store page, 2 adds 2 to the countdown, and 3 lowers it
// without pay. Each clears `rateActive`, which stops `selectChar` from prompting; any other number
// just closes the panels.
void GameCtrl::rateButton(int n) {
  EstadoJuego* e = EstadoJuego::estadoJuego;
  if (e && n == 1) {
    e->countDownRate -= 1000;
    e->rateActive = false;
    e->coinsState += 500;
    coinsActual = e->coinsState;
    setText(coinsTextValueInicio, coinsActual);
    playSfx(vidaSfx, 0.5f);
    // Saved before the browser or store takes over, so the reward is kept if the game does not
    // come back.
    e->Guardar();
    if (auto url = storePageUrl(currentSettings())) {
      if (openWebAddress) openWebAddress(*url);
      else log::info("GameCtrl: store page " + *url);
    }
  } else if (e && n == 2) {
    e->countDownRate += 2;
    e->rateActive = false;
    e->Guardar();
  } else if (e && n == 3) {
    e->countDownRate -= 1000;
    e->rateActive = false;
    e->Guardar();
  }
  hide(panelRate);
  hide(panelRateEn);
}

// Bosses 1 to 4 map to entries 0 to 3. Anything else leaves the label as it is, which `bossKilled`
// relies on when it briefly holds 5.
void GameCtrl::asignaTextoBoss() {
  static constexpr const char* kNames[] = {"Vavada Vad", "Div Eded Evoz", "Rodiv-Ired", "Rov-Ezer"};
  if (bossActual < 1 || bossActual > 4) return;
  if (GameObject* bar = healthBar.get())
    if (auto* t = bar->getComponentInChildren<UiText>(true)) t->text = kNames[bossActual - 1];
}

void GameCtrl::bossEnd() {
  // The next game starts after the boss's first wave (11, 27, 43, 58).
  EstadoJuego* e = EstadoJuego::estadoJuego;
  if (e && bossActual >= 1 && bossActual <= 4) e->waveCheckPoint = chapters::bossWaves(bossActual).firstWave + 1;
  save();
  hide(healthBar);
  // A dead player must not complete the wave, so the fight is then left unfinished.
  if (!playerDead) invoke(Name("fightEnded"), 2.0);
}

void GameCtrl::bossKilled() {
  ScreenFeedback::shake(world(), 0.32f, 0.7f);  // the boss goes down with a bang
  // From here on the beaten boss is `bossActual - 1`. Beating the second gives 3, so the
  // checkpoint below follows the second boss's last wave; beating the fourth gives 5, then 4
  // again.
  ++bossActual;
  EstadoJuego* e = EstadoJuego::estadoJuego;
  if (e) e->bossMenu = true;
  asignaTextoBoss();
  if (bossActual == 5) bossActual = 4;  // the last chapter's boss can be fought again
  if (e) {
    e->bossMenuValue = std::max(e->bossMenuValue, bossActual);
    // After the second wave of the boss just beaten (16, 32, 48); Rov-Ezer, beaten again as the
    // last chapter's boss, leaves it at Rodiv-Ired's (48).
    if (bossActual >= 2 && bossActual <= 4) e->waveCheckPoint = chapters::bossWaves(bossActual - 1).secondWave + 1;
    // `compruebaNovedad` reads this flag to show the bonus stage.
    e->bonusDisponible = true;
    e->bossActual = bossActual;
    e->specialCheckOn = true;
  }
  save();
  hide(healthBar);
  if (!playerDead) invoke(Name("fightEnded"), 2.0);
}

// The slots may all have stopped during the fight without completing the wave, because
// `slotStopped` waits for this flag. The check is therefore repeated here.
void GameCtrl::fightEnded() {
  bossFightended = true;
  checkWave();
}

// Only the alpha goes to zero. The objects stay active, so the score text keeps being updated
// under a boss fight.
void GameCtrl::apagaPanelPuntos() {
  if (GameObject* p = panelPuntos.get())
    if (auto* img = p->getComponent<UiImage>()) img->color = gfx::Color{0, 0, 0, 0};
  if (UiText* t = textoPuntuacion.get()) t->color.a = 0;
}

void GameCtrl::activaPanelPuntos() {
  if (GameObject* p = panelPuntos.get())
    if (auto* img = p->getComponent<UiImage>()) img->color = gfx::Color{0, 0, 0, 168.f / 255.f};
  if (UiText* t = textoPuntuacion.get()) t->color.a = 1;
}

void GameCtrl::anuncioVisto() { startRoutine(recompensaTv(), Name("recompensaTv")); }

Routine GameCtrl::recompensaTv() {
  battle::playState(TVads, "TvAds");
  co_await wait(1.0);
  // The notification comes for any finished reward video, so the TV pays only when its count of
  // waves has run out.
  if (wavesLeftToAd > 0) co_return;
  wavesLeftToAd = 5;
  if (GameObject* tv = TVads.get()) spawnAt(world(), efectoVida, *tv);
  playSfx(vidaSfx, 0.5f);
  setText(textoRondasRestantes, "5 rondas \n para activar");
  setText(textoRondasRestantesEn, "5 waves to \n  activate");

  const Ref<GameObject>* icons[] = {&vida1, &vida2, &vida3, &vida4};
  int given = 0;
  // One life becomes two; two become three and three become four only if `maxLife` allows it. With
  // four lives the count of waves is still reset but nothing is added.
  if (vidasActuales == 1) given = 2;
  else if (vidasActuales == 2 && maxLife >= 3) given = 3;
  else if (vidasActuales == 3 && maxLife == 4) given = 4;
  if (given == 0) co_return;
  for (int i = 0; i < vidasActuales; ++i) hide(*icons[i]);
  for (int i = 0; i < given; ++i) show(*icons[i]);
  vidasActuales = given;
}

}  // namespace wd
