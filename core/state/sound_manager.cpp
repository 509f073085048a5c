/*
 * Plays effects on one audio source and a looping music track on another, and keeps both sources'
 * mute flags in step with the saved game state. The instance that wins the singleton in awake also
 * installs the buttons' click hook, and quitting or destruction, whichever comes first, takes both
 * down. Mute choices travel two ways: a routine copies them from EstadoJuego to the sources after
 * start, and the two toggles write them back and save at once. A missing source is skipped, while
 * a missing game state leaves the mutes unchanged.
 */
#include "core/state/sound_manager.hpp"

#include "core/state/estado_juego.hpp"
#include "platform/base/log.hpp"
#include "platform/engine/world.hpp"
#include "platform/render/components.hpp"
#include "platform/sound/audio_source.hpp"

namespace wd {

void SoundManager::reflect(Reflect<SoundManager>& r) {
  r.field("sourceSfx", &SoundManager::sourceSfx)
      .field("sourceMusic", &SoundManager::sourceMusic)
      .field("audioMenuButton", &SoundManager::audioMenuButton)
      .field("bgmInGame", &SoundManager::bgmInGame)
      .field("bgmInBoss", &SoundManager::bgmInBoss)
      .field("bgmMenu", &SoundManager::bgmMenu)
      .field("bgmBonus", &SoundManager::bgmBonus);
  r.op("MuteMusic", &SoundManager::MuteMusic)
      .op("MuteSfx", &SoundManager::MuteSfx)
      .op("cargaJuego", &SoundManager::cargaJuego)
      .op("quitaJuego", &SoundManager::quitaJuego)
      .op("stopMusic", &SoundManager::stopMusic);
}

void SoundManager::awake() {
  // A repeated awake on the live instance does nothing, and an instance whose claim fails leaves
  // before it can replace the click hook.
  if (soundManager.get() == this || !soundManager.claim(*this)) return;
  // Buttons that carry their own click sound play it on the effects source.
  Button::playClickSound = [](const SoundRef& clip, float volume) {
    // The hook holds no pointer to this instance; it looks the singleton up at each click, so a
    // click without a manager is silent.
    if (soundManager) soundManager->playSfx(clip, volume);
  };
}

// A player who muted the music or the effects finds them muted at the next start too, as
// the menu's off marks say. The store loads at scene start, so wait one frame for it.
void SoundManager::start() {
  if (soundManager == this) startRoutine(applyStoredMutes(), Name("applyStoredMutes"));
}

Routine SoundManager::applyStoredMutes() {
  co_await nextFrame();
  const EstadoJuego* estado = EstadoJuego::estadoJuego;
  if (!estado) co_return;
  if (AudioSource* m = sourceMusic.get()) {
    // Each change of mute is followed by refresh, here and in both toggles; keep the pair
    // together.
    m->mute = estado->muteMusic;
    m->refresh();
  }
  if (AudioSource* s = sourceSfx.get()) {
    s->mute = estado->muteSfx;
    s->refresh();
  }
}

void SoundManager::onApplicationQuit() {
  // Only the live instance may clear the hook. Once released here, a later onDestroy finds another
  // owner or none and returns.
  if (soundManager != this) return;
  soundManager.release(*this);
  Button::playClickSound = nullptr;
}

void SoundManager::onDestroy() {
  if (soundManager != this) return;
  soundManager.release(*this);
  Button::playClickSound = nullptr;
}

void SoundManager::playSfx(const SoundRef& clip, float volume) {
  if (AudioSource* s = sourceSfx.get()) s->playOneShot(clip, volume);
}

float SoundManager::nextVariation() {
  // xorshift32: cheap, and the same sequence from the same start.
  variation_ ^= variation_ << 13;
  // The three shifts never turn a nonzero state into zero. A zero seed would stay zero and give
  // the same pitch for good.
  variation_ ^= variation_ >> 17;
  variation_ ^= variation_ << 5;
  // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result runs from 0 to
  // just under 1. A state of 0x80000000 gives 8388608 / 16777216 = 0.5.
  return static_cast<float>(variation_ >> 8) / static_cast<float>(1u << 24);
}

void SoundManager::playSfxVaried(const SoundRef& clip, float volume) {
  // Only the pitch varies: each effect keeps the volume its caller gives.
  const float pitch = 0.94f + 0.12f * nextVariation();
  // A variation of 0 gives pitch 0.94, 0.5 gives 1.0, and the top stays about 1.06. The number is
  // drawn before the source is checked, so the sequence advances even when nothing plays.
  if (AudioSource* s = sourceSfx.get()) s->playOneShot(clip, volume, pitch);
}

void SoundManager::playMenuButton(float volume) { playSfx(audioMenuButton, volume); }

void SoundManager::playMusic(const SoundRef& clip, float volume) {
  AudioSource* s = sourceMusic.get();
  if (!s) return;
  s->clip = clip;
  s->loop = true;
  s->volume = volume;
  s->play();  // from the beginning, also when this track was already playing
}

void SoundManager::playMusicInGame(float volume) { playMusic(bgmInGame, volume); }
void SoundManager::playMusicInBoss(float volume) { playMusic(bgmInBoss, volume); }
void SoundManager::playMusicMenu(float volume) { playMusic(bgmMenu, volume); }
void SoundManager::playMusicInBonus(float volume) { playMusic(bgmBonus, volume); }

void SoundManager::MuteMusic() {
  EstadoJuego* estado = EstadoJuego::estadoJuego;
  if (!estado) {
    log::warn("SoundManager: MuteMusic without a game state; nothing changed");
    return;
  }
  AudioSource* s = sourceMusic.get();
  // The saved flag decides the direction, not the source's own, so the toggle still works and
  // saves when there is no music source.
  if (estado->muteMusic) {
    if (s) {
      s->mute = false;
      s->refresh();
    }
    estado->muteMusic = false;
    estado->Guardar();
    // Unmuting starts the menu track from its beginning, whatever clip the source held before.
    playMusicMenu(0.4f);
  } else {
    if (s) {
      s->mute = true;
      s->refresh();
    }
    estado->muteMusic = true;
    estado->Guardar();
  }
}

void SoundManager::MuteSfx() {
  EstadoJuego* estado = EstadoJuego::estadoJuego;
  if (!estado) {
    log::warn("SoundManager: MuteSfx without a game state; nothing changed");
    return;
  }
  AudioSource* s = sourceSfx.get();
  if (estado->muteSfx) {
    if (s) s->mute = false;
    estado->muteSfx = false;
  } else {
    if (s) s->mute = true;
    estado->muteSfx = true;
  }
  if (s) s->refresh();
  // Saved last, when the flag has already flipped, so the file gets the new choice.
  estado->Guardar();
}

void SoundManager::cargaJuego() {
  playMenuButton(0.05f);
  world().loadScene("GameScene");
}

void SoundManager::quitaJuego() {
  playMenuButton(0.05f);
  world().quit();
}

bool SoundManager::musicPlaying() const {
  const AudioSource* s = sourceMusic.get();
  return s && s->isPlaying();
}

void SoundManager::stopMusic() {
  if (AudioSource* s = sourceMusic.get()) s->stop();
}

}  // namespace wd
