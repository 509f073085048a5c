/*
 * Lists the game's synthesized clips in one constant table and hands it to the audio layer.
 * Nothing is rendered here: a row only pairs a clip name with the function that makes its samples,
 * and install passes the whole table on in one call.
 */
#include "sounds/sounds.hpp"

namespace wd::sounds {
namespace {

// A row gives the name, the kind, a synthesis function, the length in seconds and, for some clips,
// a second function slot. Each row fills exactly one of the two slots and leaves the other null.
// The length is written by hand beside the function, so change both together: dozorLaugh asks for
// 4 syllables 0.16 apart plus a 0.15 tail, 4 * 0.16 + 0.15 = 0.79, the number in its row. The
// music rows compute theirs with songSeconds, which has to stay usable in a constant expression
// because the table is constexpr.
constexpr Recipe kCatalogue[] = {
    // The menu plays its click at 0.05: levelled 9 dB above the others, it sounds there about 3 dB
    // under the menu music's loudness (wavdump --menu-mix measures it; docs/audio.md).
    {"click", ClipKind::effect, click, 0.09, nullptr, 2.5f},
    {"bubble", ClipKind::effect, bubble, 0.14},
    {"error", ClipKind::effect, error, 0.34},
    {"unlock", ClipKind::effect, nullptr, 0.75, unlock},
    {"purchase", ClipKind::effect, nullptr, 0.8, purchase},
    {"tv_on", ClipKind::effect, tvOn, 0.8},
    {"countdown_tick", ClipKind::effect, countdownTick, 0.12},
    {"coin", ClipKind::effect, coin, 0.42},
    {"coins_count", ClipKind::effect, coinsCount, 0.05},
    {"item_box", ClipKind::effect, nullptr, 0.7, itemBox},
    {"powerup", ClipKind::effect, powerup, 0.62},
    {"item_off", ClipKind::effect, itemOff, 0.42},
    {"life_up", ClipKind::effect, nullptr, 0.8, lifeUp},

    {"shot", ClipKind::effect, shot, 0.5},
    {"shot_gatling", ClipKind::effect, shotGatling, 0.16},
    {"shot_rifle", ClipKind::effect, shotRifle, 0.7},
    {"enemy_shot", ClipKind::effect, enemyShot, 0.55},
    {"shotgun", ClipKind::effect, shotgun, 0.85},
    {"reload", ClipKind::effect, reload, 0.52},
    {"explosion", ClipKind::effect, explosion, 1.4},
    {"dynamite_fuse", ClipKind::effect, dynamiteFuse, 1.2},
    {"lightning", ClipKind::effect, lightning, 1.5},
    {"shield_block", ClipKind::effect, shieldBlock, 0.6},
    {"bomb_whistle", ClipKind::effect, bombWhistle, 1.2},
    {"can_hit", ClipKind::effect, canHit, 0.35},

    {"zombie_cry1", ClipKind::effect, zombieCry1, 0.95},
    {"zombie_cry2", ClipKind::effect, zombieCry2, 1.15},
    {"zombie_cry3", ClipKind::effect, zombieCry3, 0.6},
    {"zombie_hit", ClipKind::effect, zombieHit, 0.28},
    {"fat_hit", ClipKind::effect, fatHit, 0.45},
    {"girl_scream", ClipKind::effect, girlScream, 0.9},
    {"girl_call", ClipKind::effect, girlCall, 0.7},
    {"hurt", ClipKind::effect, hurt, 0.62},
    {"grunt", ClipKind::effect, grunt, 0.3},
    {"bird", ClipKind::effect, bird, 0.5},
    {"skeleton_rattle", ClipKind::effect, skeletonRattle, 0.65},
    {"skull_whoosh", ClipKind::effect, skullWhoosh, 0.75},
    {"skull_burst", ClipKind::effect, skullBurst, 0.5},
    {"boss_laugh", ClipKind::effect, bossLaugh, 1.1},
    {"boss_hit", ClipKind::effect, bossHit, 0.5},
    {"boss_roar", ClipKind::effect, bossRoar, 1.4},
    {"dozor_laugh", ClipKind::effect, dozorLaugh, 0.79},
    {"ball_charge", ClipKind::effect, ballCharge, 0.85},
    {"ball_burst", ClipKind::effect, ballBurst, 0.5},
    {"machine_step", ClipKind::effect, machineStep, 0.7},
    {"machine_voice", ClipKind::effect, machineVoice, 1.1},
    {"machine_wail", ClipKind::effect, machineWail, 1.6},

    {"wave_complete", ClipKind::effect, nullptr, 1.35, waveComplete},
    {"game_over", ClipKind::effect, gameOver, 1.45},
    {"reward", ClipKind::effect, nullptr, 1.3, reward},
    {"quest_complete", ClipKind::effect, nullptr, 1.05, questComplete},

    {"music_battle", ClipKind::music, nullptr, songSeconds(150, 8), musicBattle},
    {"music_boss", ClipKind::music, nullptr, songSeconds(170, 8), musicBoss},
    {"music_menu", ClipKind::music, nullptr, songSeconds(100, 8), musicMenu},
    {"music_bonus", ClipKind::music, nullptr, songSeconds(176, 8), musicBonus},
};

}  // namespace

// The span views the table itself without copying it; the table has static storage, so the view
// stays valid for the whole run.
std::span<const Recipe> catalogue() noexcept { return kCatalogue; }

// Passes the same table that catalogue() returns, so a row added above reaches both without
// further changes here.
void install() noexcept { audio::recipes::useCatalogue(kCatalogue); }

}  // namespace wd::sounds
