#pragma once
// Every sound the game knows by name, and the recipe that makes it.
#include <span>
#include <string_view>

#include "platform/audio/clip.hpp"
#include "platform/audio/recipes/song.hpp"
#include "platform/audio/synth/buffer.hpp"

namespace wd::audio::recipes {

// The level every effect is finished to unless its recipe says otherwise.
inline constexpr float kEffectPeak = 0.89f;

struct Recipe {
  std::string_view name;
  ClipKind kind;
  synth::Samples (*make)();  // an effect's raw sound; the bank finishes it (DC, fades, level)
  // The clip's length, known without making it (a silent output needs nothing else); a test
  // holds every recipe to it.
  double seconds;
  // A music loop, a jingle or an effect of several sounds is composed instead (its tracks and
  // steps written down, nothing rendered), so that it can be rendered at once or a note at a time.
  Song (*compose)() = nullptr;
  // The peak the bank levels an effect to. Effects sit just under full scale; a sound that the
  // game always plays very quietly (the menu click, at 0.05) is levelled above it, so that it
  // is heard at that volume (the mixer works in floats and limits the sum).
  float peak = kEffectPeak;
};

// The length of a loop of `bars` bars at `bpm` (the recipes' Song).
[[nodiscard]] constexpr double songSeconds(double bpm, int bars, int beatsPerBar = 4) noexcept {
  return static_cast<double>(bars * beatsPerBar) * 60.0 / bpm;
}

[[nodiscard]] std::span<const Recipe> catalogue() noexcept;

// Menus and shop.
synth::Samples click();
synth::Samples bubble();
synth::Samples error();
Song unlock();
Song purchase();
synth::Samples tvOn();
synth::Samples countdownTick();
synth::Samples coin();
synth::Samples coinsCount();
Song itemBox();
synth::Samples powerup();
synth::Samples itemOff();
Song lifeUp();

// Guns and blasts.
synth::Samples shot();
synth::Samples shotGatling();
synth::Samples shotRifle();
synth::Samples enemyShot();
synth::Samples shotgun();
synth::Samples reload();
synth::Samples explosion();
synth::Samples dynamiteFuse();
synth::Samples lightning();
synth::Samples shieldBlock();
synth::Samples bombWhistle();
synth::Samples canHit();

// Creatures and people.
synth::Samples zombieCry1();
synth::Samples zombieCry2();
synth::Samples zombieCry3();
synth::Samples zombieHit();
synth::Samples fatHit();
synth::Samples girlScream();
synth::Samples girlCall();
synth::Samples hurt();
synth::Samples grunt();
synth::Samples bird();
synth::Samples skeletonRattle();
synth::Samples skullWhoosh();
synth::Samples skullBurst();
synth::Samples bossLaugh();
synth::Samples bossHit();
synth::Samples bossRoar();
synth::Samples dozorLaugh();

// Rodiv-Ired's machine and the energy balls.
synth::Samples ballCharge();
synth::Samples ballBurst();
synth::Samples machineStep();
synth::Samples machineVoice();
synth::Samples machineWail();

// Jingles.
Song waveComplete();
synth::Samples gameOver();
Song reward();
Song questComplete();

// Music loops.
Song musicBattle();
Song musicBoss();
Song musicMenu();
Song musicBonus();

}  // namespace wd::audio::recipes
