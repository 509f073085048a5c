#pragma once
// The game's sounds and music: every sound the game knows by name, and the recipe that makes
// it, written with the engine's synthesiser (platform/audio/synth, Song).
#include <span>
#include <string_view>

#include "platform/audio/clip.hpp"
#include "platform/audio/recipe.hpp"
#include "platform/audio/song.hpp"
#include "platform/audio/synth/buffer.hpp"

namespace wd::sounds {

using audio::ClipKind;
using audio::recipes::kEffectPeak;
using audio::recipes::Recipe;
using audio::recipes::Song;
using audio::recipes::songSeconds;

// Every sound of the game, by name, with its recipe.
[[nodiscard]] std::span<const Recipe> catalogue() noexcept;

// Hands the catalogue to the clip bank: once at start-up, before the first clip is asked for.
void install() noexcept;

// Menus and shop.
audio::synth::Samples click();
audio::synth::Samples bubble();
audio::synth::Samples error();
Song unlock();
Song purchase();
audio::synth::Samples tvOn();
audio::synth::Samples countdownTick();
audio::synth::Samples coin();
audio::synth::Samples coinsCount();
Song itemBox();
audio::synth::Samples powerup();
audio::synth::Samples itemOff();
Song lifeUp();

// Guns and blasts.
audio::synth::Samples shot();
audio::synth::Samples shotGatling();
audio::synth::Samples shotRifle();
audio::synth::Samples enemyShot();
audio::synth::Samples shotgun();
audio::synth::Samples reload();
audio::synth::Samples explosion();
audio::synth::Samples dynamiteFuse();
audio::synth::Samples lightning();
audio::synth::Samples shieldBlock();
audio::synth::Samples bombWhistle();
audio::synth::Samples canHit();

// Creatures and people.
audio::synth::Samples zombieCry1();
audio::synth::Samples zombieCry2();
audio::synth::Samples zombieCry3();
audio::synth::Samples zombieHit();
audio::synth::Samples fatHit();
audio::synth::Samples girlScream();
audio::synth::Samples girlCall();
audio::synth::Samples hurt();
audio::synth::Samples grunt();
audio::synth::Samples bird();
audio::synth::Samples skeletonRattle();
audio::synth::Samples skullWhoosh();
audio::synth::Samples skullBurst();
audio::synth::Samples bossLaugh();
audio::synth::Samples bossHit();
audio::synth::Samples bossRoar();
audio::synth::Samples dozorLaugh();

// Rodiv-Ired's machine and the energy balls.
audio::synth::Samples ballCharge();
audio::synth::Samples ballBurst();
audio::synth::Samples machineStep();
audio::synth::Samples machineVoice();
audio::synth::Samples machineWail();

// Jingles.
Song waveComplete();
audio::synth::Samples gameOver();
Song reward();
Song questComplete();

// Music loops.
Song musicBattle();
Song musicBoss();
Song musicMenu();
Song musicBonus();

}  // namespace wd::sounds
