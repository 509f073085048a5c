/*
 * Lists the game's sounds in one constant table, each name beside its kind and the function behind
 * it, and gives callers a read-only view of the whole.
 */
#include "platform/audio/recipes/recipes.hpp"

namespace wd::audio::recipes {
namespace {

// The rows hold function addresses, so building the table makes no sound; the work starts when a
// row's function is called. Names are string literals and live as long as the program, so a
// string_view of one stays valid. A name is the key a clip is asked for by, so a changed spelling
// here must be changed at every place that asks for it. Values fill Recipe's fields by position,
// so they must follow the order in which the struct declares them.
constexpr Recipe kCatalogue[] = {
    {"click", ClipKind::effect, click},
    {"bubble", ClipKind::effect, bubble},
    {"error", ClipKind::effect, error},
    {"unlock", ClipKind::effect, unlock},
    {"purchase", ClipKind::effect, purchase},
    {"tv_on", ClipKind::effect, tvOn},
    {"countdown_tick", ClipKind::effect, countdownTick},
    {"coin", ClipKind::effect, coin},
    {"coins_count", ClipKind::effect, coinsCount},
    {"item_box", ClipKind::effect, itemBox},
    {"powerup", ClipKind::effect, powerup},
    {"item_off", ClipKind::effect, itemOff},
    {"life_up", ClipKind::effect, lifeUp},

    {"shot", ClipKind::effect, shot},
    {"shot_gatling", ClipKind::effect, shotGatling},
    {"shot_rifle", ClipKind::effect, shotRifle},
    {"enemy_shot", ClipKind::effect, enemyShot},
    {"shotgun", ClipKind::effect, shotgun},
    {"reload", ClipKind::effect, reload},
    {"explosion", ClipKind::effect, explosion},
    {"dynamite_fuse", ClipKind::effect, dynamiteFuse},
    {"lightning", ClipKind::effect, lightning},
    {"shield_block", ClipKind::effect, shieldBlock},
    {"bomb_whistle", ClipKind::effect, bombWhistle},
    {"can_hit", ClipKind::effect, canHit},

    {"zombie_cry1", ClipKind::effect, zombieCry1},
    {"zombie_cry2", ClipKind::effect, zombieCry2},
    {"zombie_cry3", ClipKind::effect, zombieCry3},
    {"zombie_hit", ClipKind::effect, zombieHit},
    {"fat_hit", ClipKind::effect, fatHit},
    {"girl_scream", ClipKind::effect, girlScream},
    {"girl_call", ClipKind::effect, girlCall},
    {"hurt", ClipKind::effect, hurt},
    {"grunt", ClipKind::effect, grunt},
    {"bird", ClipKind::effect, bird},
    {"skeleton_rattle", ClipKind::effect, skeletonRattle},
    {"skull_whoosh", ClipKind::effect, skullWhoosh},
    {"skull_burst", ClipKind::effect, skullBurst},
    {"boss_laugh", ClipKind::effect, bossLaugh},
    {"boss_hit", ClipKind::effect, bossHit},
    {"boss_roar", ClipKind::effect, bossRoar},
    {"dozor_laugh", ClipKind::effect, dozorLaugh},
    {"ball_charge", ClipKind::effect, ballCharge},
    {"ball_burst", ClipKind::effect, ballBurst},
    {"machine_step", ClipKind::effect, machineStep},
    {"machine_voice", ClipKind::effect, machineVoice},
    {"machine_wail", ClipKind::effect, machineWail},

    {"wave_complete", ClipKind::effect, waveComplete},
    {"game_over", ClipKind::effect, gameOver},
    {"reward", ClipKind::effect, reward},
    {"quest_complete", ClipKind::effect, questComplete},

    {"music_battle", ClipKind::music, musicBattle},
    {"music_boss", ClipKind::music, musicBoss},
    {"music_menu", ClipKind::music, musicMenu},
    {"music_bonus", ClipKind::music, musicBonus},
};

}  // namespace

// The span takes its size from the array, so a new row is included without a count to update. It
// points at static storage, so callers may keep it without copying the rows.
std::span<const Recipe> catalogue() noexcept { return kCatalogue; }

}  // namespace wd::audio::recipes
