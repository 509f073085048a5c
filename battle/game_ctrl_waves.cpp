// The wave director: which slots run, the enemy quota, the slots' stops and the completion.
#include "battle/game_ctrl.hpp"

#include <algorithm>

#include "core/bus/notifications.hpp"
#include "battle/scene_util.hpp"
#include "battle/wave_table.hpp"
#include "core/state/estado_juego.hpp"
#include "core/state/sound_manager.hpp"
#include "platform/engine/world.hpp"

namespace wd {

using battle::hide;
using battle::setText;
using battle::show;

namespace {

// The sky during the last chapter's boss waves.
constexpr gfx::Color kDarkSky{0.23f, 0.23f, 0.23f, 1};

}  // namespace

// Entry n here and entry n of `slotStops` must be the same slot, and follow the `Slot` numbering,
// because `nextWave` walks both with one index: 8 is `fatPool` and `fatstop`.
std::array<Ref<GameObject>*, 11> GameCtrl::slotObjects() noexcept {
  return {&p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &fatPool, &spacePool, &randomPool};
}

std::array<bool*, 11> GameCtrl::slotStops() noexcept {
  return {&p1stop, &p2stop, &p3stop,  &p4stop,    &p5stop,        &p6stop,
          &p7stop, &p8stop, &fatstop, &spacestop, &randomPoolstop};
}

void GameCtrl::activaPiscinas() {
  for (auto* o : slotObjects()) show(*o);
}

void GameCtrl::desactivaPiscinas() {
  for (auto* o : slotObjects()) hide(*o);
}

// A battle resumed at a checkpoint or continued on a boss wave skips the rows that bring
// the hostages, disguised zombies and rifle zombies in: post every unlock already passed.
// The row of the starting wave posts its own in `nextWave`.
void GameCtrl::actualizaPiscinas() {
  // Starting at wave 12 replays rows 1 to 11; wave 1 replays none. Waves past the table stop at
  // its last row.
  const int passed = std::min(waveActual - 1, battle::kLastTableWave);
  for (int w = 1; w <= passed; ++w)
    if (const battle::WaveRow& row = battle::waveRow(w); row.unlock) post(*row.unlock);
}

void GameCtrl::tintSky(gfx::Color c) {
  if (GameObject* sky = cieloA.get()) battle::setFirstImageColor(*sky, c);
}

void GameCtrl::nextWave() {
  using namespace battle;
  // Opens the gate that `checkWave` closed, so this wave can be completed in its turn.
  waveunLocked = true;
  EstadoJuego* e = EstadoJuego::estadoJuego;
  if (e) e->waveActual = waveActual;
  // Shows every slot first; the loop below hides those the row does not use.
  activaPiscinas();

  const WaveRow& row = waveRow(waveActual);
  const Ref<GameObject>* bosses[] = {&bomberJoe, &uglyJack, &billBrain, &badBony};
  // The enum value is the index into `bosses`, so `none` has to be ruled out before the cast.
  const Ref<GameObject>* rowBoss = row.boss == BossObject::none ? nullptr : bosses[static_cast<int>(row.boss)];
  SoundManager* sound = SoundManager::soundManager;

  if (row.unlock) post(*row.unlock);
  // These are the values `start` restores after a continue, so the player comes back to this wave
  // with the lives held on entering it.
  if (row.kind == RowKind::boss && row.checkpoint && e) {
    e->VidasCheck = vidasActuales;
    e->SpecialCheckWave = waveActual;
  }
  // Undoes what the boss row set up: boss object, score panel, music and, where the row asks for
  // it, the sky.
  if (row.kind == RowKind::after) {
    if (rowBoss) hide(*rowBoss);
    activaPanelPuntos();
    if (sound) sound->playMusicInGame(0.3f);
    if (row.sky == Sky::white) tintSky(gfx::Color{1, 1, 1, 1});
  }

  auto objects = slotObjects();
  auto stops = slotStops();
  for (int s = 0; s < kSlotCount; ++s) {
    // An unused slot counts as stopped from the outset, so completion waits only for the active
    // ones. With two slots active, nine of the eleven flags start true.
    bool active = isActive(row, static_cast<Slot>(s));
    *stops[static_cast<size_t>(s)] = !active;
    if (!active) hide(*objects[static_cast<size_t>(s)]);
  }

  if (row.kind == RowKind::boss) {
    apagaPanelPuntos();
    show(healthBar);
    if (rowBoss) show(*rowBoss);
    if (sound) sound->playMusicInBoss(0.4f);
    post(notify::bossBattle);
    // Holds the wave open even when all slots have stopped, until `fightEnded` sets it back.
    bossFightended = false;
    if (row.sky == Sky::tinted) tintSky(kDarkSky);
  }

  setText(textRonda, (english() ? "Wave " : "Ronda ") + std::to_string(waveActual));
  // Posted once the slots, their flags and the boss state are in place, so those who answer it
  // find the new wave set up.
  post(notify::startWave);
  hide(panelWaveCompleted);
  zombiesEliminados = 0;
}

// With a quota of 10 the tenth enemy brings the count to 0 and the eleventh to -1, which posts the
// ending. Further enemies post it again, and some waves are exempt altogether.
void GameCtrl::zombieGenerado() {
  --waveZombies;
  if (waveZombies < 0 && !battle::countNeverEndsWave(waveActual)) post(notify::endingWave);
}

bool GameCtrl::allSlotsStopped() const noexcept {
  return p1stop && p2stop && p3stop && p4stop && p5stop && p6stop && p7stop && p8stop && fatstop && spacestop &&
         randomPoolstop && mohawkstop;
}

// Takes the flag by reference so one body serves all the slots. A repeated stop is harmless to the
// flag, and `checkWave` guards against completing twice.
void GameCtrl::slotStopped(bool& flag) {
  flag = true;
  if (allSlotsStopped() && bossFightended) checkWave();
}

void GameCtrl::p1Parada() { slotStopped(p1stop); }
void GameCtrl::p2Parada() { slotStopped(p2stop); }
void GameCtrl::p3Parada() { slotStopped(p3stop); }
void GameCtrl::p4Parada() { slotStopped(p4stop); }
void GameCtrl::p5Parada() { slotStopped(p5stop); }
void GameCtrl::p6Parada() { slotStopped(p6stop); }
void GameCtrl::p7Parada() { slotStopped(p7stop); }
void GameCtrl::p8Parada() { slotStopped(p8stop); }
void GameCtrl::fatParada() { slotStopped(fatstop); }
void GameCtrl::randomParada() { slotStopped(randomPoolstop); }
void GameCtrl::spaceParada() { slotStopped(spacestop); }

void GameCtrl::checkWave() {
  if (!(allSlotsStopped() && bossFightended && waveunLocked)) return;
  // Closed before the 3-second delay; otherwise another stop in that time would schedule
  // `actualizaOleada` again and skip a wave.
  waveunLocked = false;
  post(notify::celebraCompletada);
  invoke(Name("actualizaOleada"), 3.0);
}

void GameCtrl::actualizaOleada() {
  EstadoJuego* e = EstadoJuego::estadoJuego;
  if (e) {
    e->waveReached = std::max(e->waveReached, waveActual);
    e->puntuacionMaxima = std::max(e->puntuacionMaxima, puntuacionActual);
    e->Guardar();
    setText(rondaAlcanzada, e->waveReached);
    setText(rondaAlcanzadaEn, e->waveReached);
    setText(puntuacionAlcanzada, e->puntuacionMaxima);
    setText(puntuacionAlcanzadaEn, e->puntuacionMaxima);
  }
  setText(textoEnemEliminados, zombiesEliminados);
  setText(textoEnemEliminadosEn, zombiesEliminados);
  // Added once per completed wave, before `nextWave` clears the wave's own count.
  totalZombiesEliminados += zombiesEliminados;
  setText(textoTotalEliminados, totalZombiesEliminados);
  setText(textoTotalEliminadosEn, totalZombiesEliminados);

  --wavesLeftToAd;
  setText(textoRondasRestantes, std::to_string(wavesLeftToAd) + " rondas \n para activar");
  setText(textoRondasRestantesEn, std::to_string(wavesLeftToAd) + " waves to \n  activate");

  // Uses the wave just finished, so it must precede the increment: after wave 1 it gives 10 + 1 +
  // 1 = 12 for wave 2.
  waveZombies = waveOverload + waveActual + 1;
  ++waveActual;
  // Runs after the increment, so the news is about the wave to come.
  compruebaNovedad();
  show(english() ? grupoEn : grupoSp);
  show(panelWaveCompleted);

  // The count keeps falling below zero while the TV goes unwatched, and blanking the labels keeps
  // such numbers off the screen. `recompensaTv` sets it back to 5.
  if (wavesLeftToAd <= 0) {
    setText(textoRondasRestantes, "");
    setText(textoRondasRestantesEn, "");
    battle::playState(TVads, "TvAdsON");
  }
}

void GameCtrl::compruebaNovedad() {
  const bool en = english();
  const Ref<GameObject>& nuevo = en ? panelNuevoEnemigoEn : panelNuevoEnemigo;
  const Ref<GameObject>& mejor = en ? panelMejorPartidaEn : panelMejorPartida;
  // Waves 3, 7 and 11 bring pictures 0, 1 and 2; the other waves show the best-game panel instead.
  int picture = waveActual == 3 ? 0 : waveActual == 7 ? 1 : waveActual == 11 ? 2 : -1;
  if (picture >= 0) {
    show(nuevo);
    if (GameObject* n = nuevo.get(); n && n->childCount() > 0) {
      GameObject* pictures = n->child(0);
      for (int i = 0; i < 3 && i < pictures->childCount(); ++i) pictures->child(i)->setActive(i == picture);
    }
    hide(mejor);
  } else {
    show(mejor);
    hide(nuevo);
  }
  if (EstadoJuego::estadoJuego && EstadoJuego::estadoJuego->bonusDisponible) show(bonusStage);
}

}  // namespace wd
