#pragma once
#include <cstdint>

// Owns the two audio sources (music and effects) and the shared clips: the menu click and
// the four music tracks. One live instance, reached through `soundManager`.
#include "platform/engine/object.hpp"
#include "platform/engine/scene_singleton.hpp"
#include "platform/engine/routine.hpp"

namespace wd {

class AudioSource;

class SoundManager : public Component {
 public:
  WD_CLASS(SoundManager)

  Ref<AudioSource> sourceSfx;
  Ref<AudioSource> sourceMusic;
  SoundRef audioMenuButton;
  SoundRef bgmInGame;
  SoundRef bgmInBoss;
  SoundRef bgmMenu;
  SoundRef bgmBonus;

  static inline SceneSingleton<SoundManager> soundManager;

  static void reflect(Reflect<SoundManager>& r);

  void awake() override;
  void start() override;
  void onApplicationQuit() override;
  void onDestroy() override;

  void playSfx(const SoundRef& clip, float volume);
  // A shot or a hit: a little higher or lower (within 6 %) and a little quieter (85 to 100 %)
  // each time, from the manager's own seeded sequence, so the same run sounds the same.
  void playSfxVaried(const SoundRef& clip, float volume);
  void playMenuButton(float volume);
  void playMusicInGame(float volume);
  void playMusicInBoss(float volume);
  void playMusicMenu(float volume);
  void playMusicInBonus(float volume);
  void MuteMusic();
  void MuteSfx();
  void cargaJuego();
  void quitaJuego();
  [[nodiscard]] bool musicPlaying() const;
  void stopMusic();

 private:
  void playMusic(const SoundRef& clip, float volume);
  Routine applyStoredMutes();
  float nextVariation();  // 0..1
  std::uint32_t variation_ = 0x9E3779B9u;
};

}  // namespace wd
