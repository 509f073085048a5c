/*
 * Drives the main menu. On start it launches two timed routines, one revealing the buttons and one
 * checking the daily reward, and subscribes to two notifications that refresh the quest mark and
 * the coins. From then on the button handlers act on the shared EstadoJuego and redraw from it, so
 * the coin number and mute flags held here are only copies. Picking a boss rewrites the checkpoint
 * and the current wave in that shared state, which is how the choice outlives the menu. The
 * singletons are checked for null before each use.
 */
#include "menu/temp_menu.hpp"

#include <array>

#include "core/bus/notification_center.hpp"
#include "core/state/estado_juego.hpp"
#include "core/state/estado_quest.hpp"
#include "core/state/sound_manager.hpp"
#include "menu/ctrl_quest_state.hpp"
#include "menu/menu_calls.hpp"
#include "platform/engine/world.hpp"

namespace wd {

using menu::menuClick;
using menu::show;

void TempMenu::reflect(Reflect<TempMenu>& r) {
  r.field("exit", &TempMenu::exit)
      .field("shop", &TempMenu::shop)
      .field("play", &TempMenu::play)
      .field("quests", &TempMenu::quests)
      .field("music", &TempMenu::music)
      .field("sound", &TempMenu::sound)
      .field("coins", &TempMenu::coins)
      .field("bubble", &TempMenu::bubble)
      .field("coinsTextValue", &TempMenu::coinsTextValue)
      .field("coinsActual", &TempMenu::coinsActual)
      .field("panelQuests", &TempMenu::panelQuests)
      .field("buttonMusicOff", &TempMenu::buttonMusicOff)
      .field("buttonSfxOff", &TempMenu::buttonSfxOff)
      .field("questCompletada", &TempMenu::questCompletada)
      .field("musicMuted", &TempMenu::musicMuted)
      .field("sfxMuted", &TempMenu::sfxMuted)
      .field("bossButton", &TempMenu::bossButton)
      .field("panelBoss", &TempMenu::panelBoss)
      .field("panelBossEn", &TempMenu::panelBossEn)
      .field("buttonJoe", &TempMenu::buttonJoe)
      .field("buttonJack", &TempMenu::buttonJack)
      .field("buttonBill", &TempMenu::buttonBill)
      .field("buttonBony", &TempMenu::buttonBony)
      .field("buttonJoeEn", &TempMenu::buttonJoeEn)
      .field("buttonJackEn", &TempMenu::buttonJackEn)
      .field("buttonBillEn", &TempMenu::buttonBillEn)
      .field("buttonBonyEn", &TempMenu::buttonBonyEn)
      .field("efectoSkull", &TempMenu::efectoSkull)
      .field("rewardStage", &TempMenu::rewardStage)
      .field("rewardButton", &TempMenu::rewardButton)
      .field("rewardButtonOff", &TempMenu::rewardButtonOff)
      .field("rewardIzqValue", &TempMenu::rewardIzqValue)
      .field("rewardCenValue", &TempMenu::rewardCenValue)
      .field("rewardDerValue", &TempMenu::rewardDerValue)
      .field("rewardIzquierda", &TempMenu::rewardIzquierda)
      .field("rewardCentro", &TempMenu::rewardCentro)
      .field("rewardDerecha", &TempMenu::rewardDerecha)
      .field("sombreroI", &TempMenu::sombreroI)
      .field("sombreroC", &TempMenu::sombreroC)
      .field("sombreroD", &TempMenu::sombreroD)
      .field("buttonIz", &TempMenu::buttonIz)
      .field("buttonC", &TempMenu::buttonC)
      .field("buttonD", &TempMenu::buttonD)
      .field("efectoSombrero", &TempMenu::efectoSombrero)
      .field("efectoMonedas", &TempMenu::efectoMonedas)
      .field("efectoCompletada", &TempMenu::efectoCompletada)
      .field("efectoMonedasSfx", &TempMenu::efectoMonedasSfx)
      .field("explosionSfx", &TempMenu::explosionSfx)
      .field("panelAviso", &TempMenu::panelAviso)
      .field("panelAvisoEn", &TempMenu::panelAvisoEn)
      .field("fechaDeHoy", &TempMenu::fechaDeHoy)
      .field("fechaUltimoReward", &TempMenu::fechaUltimoReward)
      .field("rewardIzq", &TempMenu::rewardIzq)
      .field("rewardCen", &TempMenu::rewardCen)
      .field("rewardDer", &TempMenu::rewardDer)
      .field("rewardFinal", &TempMenu::rewardFinal);
  // The strings given to startRoutine and AddObserver in this class match op names registered
  // here, so renaming a method means changing both places. The private helpers muestraMonedas and
  // eligeBoss are not registered and are reached only through the methods that call them.
  r.op("activaBotones", &TempMenu::activaBotones);
  r.op("cargaJuego", &TempMenu::cargaJuego);
  r.op("quitaJuego", &TempMenu::quitaJuego);
  r.op("muteMusic", &TempMenu::muteMusic);
  r.op("muteSfx", &TempMenu::muteSfx);
  r.op("abreQuests", &TempMenu::abreQuests);
  r.op("cierraQuests", &TempMenu::cierraQuests);
  r.op("compruebaQuests", &TempMenu::compruebaQuests);
  r.op("abreBosses", &TempMenu::abreBosses);
  r.op("bomberJoe", &TempMenu::bomberJoe);
  r.op("uglyJack", &TempMenu::uglyJack);
  r.op("billBrain", &TempMenu::billBrain);
  r.op("badBony", &TempMenu::badBony);
  r.op("finDeBonus", &TempMenu::finDeBonus);
  r.op("compruebaReward", &TempMenu::compruebaReward);
  r.op("abreReward", &TempMenu::abreReward);
  r.op("actualizaReward", &TempMenu::actualizaReward);
  r.op("eligeIzquierda", &TempMenu::eligeIzquierda);
  r.op("eligeCentro", &TempMenu::eligeCentro);
  r.op("eligeDerecha", &TempMenu::eligeDerecha);
  r.op("izquierdaElegida", &TempMenu::izquierdaElegida);
  r.op("centroElegido", &TempMenu::centroElegido);
  r.op("derechaElegida", &TempMenu::derechaElegida);
}

void TempMenu::start() {
  // Starting this first is harmless to the reveal: the routine waits 4 seconds before it reads or
  // shows anything.
  startRoutine("compruebaReward");
  compruebaQuests();
  if (NotificationCenter* bus = NotificationCenter::DefaultCenter(world())) {
    bus->AddObserver(this, "compruebaQuests");
    bus->AddObserver(this, "finDeBonus");
  }
  startRoutine("activaBotones");
  EstadoJuego* e = EstadoJuego::estadoJuego;
  // With no game state the buttons still appear, because their routine is already running, but the
  // coins, the mute marks and the wave are left untouched.
  if (!e) return;
  muestraMonedas();
  musicMuted = e->muteMusic;
  sfxMuted = e->muteSfx;
  // The next battle starts at the checkpoint wave.
  e->waveActual = e->waveCheckPoint;
  show(buttonMusicOff, musicMuted);
  show(buttonSfxOff, sfxMuted);
}

// Timeline in seconds: the exit button appears at 1.2 and another follows every 0.2, so the coins
// appear at 2.4 and the loop ends at 2.6. The music starts at 2.9, which leaves the menu complete
// before the reward check wakes at 4.0.
Routine TempMenu::activaBotones() {
  co_await wait(1.2);
  // The first four pop up with a bubble; the rest appear silently.
  const std::array<const Ref<GameObject>*, 7> order = {&exit, &shop, &quests, &play, &sound, &music, &coins};
  for (size_t i = 0; i < order.size(); ++i) {
    show(*order[i], true);
    if (i < 4) menu::playSfx(bubble, 0.5f);
    co_await wait(0.2);
  }
  show(rewardButtonOff, true);
  if (EstadoJuego::estadoJuego && EstadoJuego::estadoJuego->bossMenu) show(bossButton, true);
  co_await wait(0.3);
  if (SoundManager* s = SoundManager::soundManager) s->playMusicMenu(0.6f);
}

void TempMenu::cargaJuego() {
  menuClick(0.05f);
  world().loadScene("GameScene");
}

void TempMenu::quitaJuego() {
  menuClick(0.5f);
  world().quit();
}

void TempMenu::muteMusic() {
  // The mark is set from the value before the flip: when the music is on, the flag is false, so
  // the mark is shown and the flag then becomes true. Swapping these two lines would show the
  // opposite of the state. muteSfx follows the same order.
  show(buttonMusicOff, !musicMuted);
  musicMuted = !musicMuted;
  if (SoundManager* s = SoundManager::soundManager) s->MuteMusic();
}

void TempMenu::muteSfx() {
  show(buttonSfxOff, !sfxMuted);
  sfxMuted = !sfxMuted;
  if (SoundManager* s = SoundManager::soundManager) s->MuteSfx();
}

void TempMenu::abreQuests() {
  if (CtrlQuestState* q = panelQuests.get()) q->iniciar();
  compruebaQuests();
}

void TempMenu::cierraQuests() {
  // Mark and balance are both read again here, so a change made to either while the panel was open
  // becomes visible on closing it.
  compruebaQuests();
  muestraMonedas();
}

void TempMenu::compruebaQuests() {
  const EstadoQuest* q = EstadoQuest::estadoQuest;
  // One completed quest out of the two is enough. Without a quest state the mark is hidden rather
  // than left as it was.
  show(questCompletada, q && (q->quest1Completed || q->quest2Completed));
}

void TempMenu::finDeBonus() { muestraMonedas(); }

// Overwrites the menu's copy with the stored balance, so coinsActual must not be used to hold an
// unsaved amount. Without a game state the old number and text stay.
void TempMenu::muestraMonedas() {
  if (!EstadoJuego::estadoJuego) return;
  coinsActual = EstadoJuego::estadoJuego->coinsState;
  if (UiText* t = coinsTextValue.get()) t->text = std::to_string(coinsActual);
}

void TempMenu::abreBosses() {
  EstadoJuego* e = EstadoJuego::estadoJuego;
  if (!e) return;
  // bossMenuValue is only ever raised here, so it remembers the furthest boss. If it is 4 and the
  // player goes back to boss 2, bossActual drops to 2 but four buttons are still offered next
  // time.
  if (e->bossMenuValue < e->bossActual) e->bossMenuValue = e->bossActual;
  // Bosses already reached are offered, in both languages at once.
  const int reached = e->bossMenuValue;
  // The upper limit also keeps the loop inside the four-entry arrays. A value of 3 reveals Joe,
  // Jack and Bill; a value of 1 switches on no button here. Buttons are only shown, never hidden
  // again.
  if (reached >= 2 && reached <= 4) {
    const Ref<GameObject>* es[] = {&buttonJoe, &buttonJack, &buttonBill, &buttonBony};
    const Ref<GameObject>* en[] = {&buttonJoeEn, &buttonJackEn, &buttonBillEn, &buttonBonyEn};
    for (int i = 0; i < reached; ++i) {
      show(*es[i], true);
      show(*en[i], true);
    }
  }
  if (e->languageDetected != 0) show(panelBossEn, true);
  else show(panelBoss, true);
}

void TempMenu::bomberJoe() { eligeBoss(1, 1, buttonJoe); }
void TempMenu::uglyJack() { eligeBoss(16, 2, buttonJack); }
void TempMenu::billBrain() { eligeBoss(32, 3, buttonBill); }
void TempMenu::badBony() { eligeBoss(48, 4, buttonBony); }

// Shared by the four boss buttons, which differ only in their numbers: uglyJack, for instance,
// stores checkpoint 16 and boss 2. The choice does not load the battle; cargaJuego does that
// separately.
void TempMenu::eligeBoss(int waveCheckPoint, int boss, const Ref<GameObject>& button) {
  menuClick(0.05f);
  EstadoJuego* e = EstadoJuego::estadoJuego;
  if (!e) return;
  e->waveCheckPoint = waveCheckPoint;
  e->bossActual = boss;
  e->Guardar();
  // The Spanish button marks the spot in both languages: the two menus share one layout.
  if (GameObject* b = button.get()) spawnAt(world(), efectoSkull, *b);
  // start() copied the checkpoint into the current wave before this choice was made, so it has to
  // be copied again or the battle would begin at the earlier wave.
  e->waveActual = e->waveCheckPoint;
}

}  // namespace wd
