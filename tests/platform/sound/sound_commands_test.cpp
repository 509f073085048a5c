/*
 * Runs the console commands audio and clips through a registry local to each test and compares
 * their replies with exact JSON. Each test first installs a silent AudioService of its own, then
 * builds a world and a context for the commands to work on.
 */
#include "platform/sound/sound_commands.hpp"

#include <gtest/gtest.h>

#include "platform/audio/recipe.hpp"
#include "platform/engine/world.hpp"
#include "platform/sound/audio_service.hpp"
#include "platform/sound/audio_source.hpp"
#include "sounds/sounds.hpp"

namespace wd {
namespace {

// The service plays the game's own sounds.
[[maybe_unused]] const bool kSoundsInstalled = (sounds::install(), true);

TEST(SoundCommands, AudioDescribesEachSourceOfTheObject) {
  AudioService service(AudioService::Output::silent);
  AudioService::install(&service);
  World world(1);
  GameObject& o = world.createObject("SoundManager");
  auto& music = o.addComponent<AudioSource>();
  music.clip = SoundRef{"coin"};
  music.loop = true;
  music.volume = 0.4f;
  music.play();
  // This source has no clip of its own, so its clip is reported as null, yet the one-shot alone
  // makes playing true.
  auto& sfx = o.addComponent<AudioSource>();
  sfx.mute = true;
  sfx.playOneShot("shot", 1.f);
  world.createObject("Silent");
  CommandRegistry r;
  addSoundCommands(r);
  ConsoleHost host;
  ConsoleContext ctx{world, host};
  Reply rep = r.execute(ctx, "audio SoundManager");
  ASSERT_TRUE(rep.ok) << rep.error;
  EXPECT_EQ(rep.value, nlohmann::json::parse(R"([
    {"clip":"coin","playing":true,"time":0.0,"volume":0.4,"loop":true,"mute":false,"oneshots":0},
    {"clip":null,"playing":true,"time":0.0,"volume":1.0,"loop":false,"mute":true,"oneshots":1}])"));
  // An object without an AudioSource is an error, and so is a name no object has; neither gives an
  // empty list.
  EXPECT_FALSE(r.execute(ctx, "audio Silent").ok);
  EXPECT_FALSE(r.execute(ctx, "audio Nowhere").ok);
  // The service is a local, so the installed pointer is cleared before it goes out of scope.
  AudioService::install(nullptr);
}

TEST(SoundCommands, ClipsCountsTheClipsMadeSoFar) {
  AudioService service(AudioService::Output::silent);
  const AudioService::Installation installed(service);
  // With sliced making a requested clip is only queued: made is still 0 after the request below.
  service.clips().setMaking(audio::ClipBank::Making::sliced);
  (void)service.clip("coin");
  World world(1);
  CommandRegistry r;
  addSoundCommands(r);
  ConsoleHost host;
  ConsoleContext ctx{world, host};
  const std::size_t known = audio::recipes::catalogue().size();
  Reply rep = r.execute(ctx, "clips");
  ASSERT_TRUE(rep.ok) << rep.error;
  EXPECT_EQ(rep.value, (nlohmann::json{{"made", 0}, {"known", known}, {"making", "sliced"}}));
  service.clips().makeSome(0);  // one piece: the asked-for effect
  EXPECT_EQ(r.execute(ctx, "clips").value["made"], 1);
  EXPECT_FALSE(r.execute(ctx, "clips now").ok);
}

}  // namespace
}  // namespace wd
