/*
 * Adds two console commands that report the state of sound as JSON. One finds an object by path
 * and describes each AudioSource among its components; the other summarises the current service's
 * clip bank. A wrong argument count gets a failure reply with the usage.
 */
#include "platform/sound/sound_commands.hpp"

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/world.hpp"
#include "platform/sound/audio_service.hpp"
#include "platform/sound/audio_source.hpp"

namespace wd {

namespace {

nlohmann::json describe(const AudioSource& s) {
  const audio::Mixer& m = AudioService::current().mixer();
  // Asking is not a pure read: this creates the source if needed and pushes changed fields, so the
  // figures below reflect the component as it stands now.
  const audio::SourceId id = s.mixerSource();
  // Rounded: the mixer's float time and volume carry noise nobody wants to compare.
  auto rounded = [](double v, double per) { return std::round(v * per) / per; };
  // Time keeps three decimals and volume two: 1.23456 s becomes 1235 / 1000 = 1.235. Volume is
  // read back from the mixer, while loop and mute come from the component.
  return {{"clip", s.clip.empty() ? nlohmann::json(nullptr) : nlohmann::json(s.clip.name)},
          {"playing", s.isPlaying()},
          {"time", rounded(s.time(), 1000)},
          {"volume", rounded(m.volume(id), 100)},
          {"loop", s.loop},
          {"mute", s.mute},
          {"oneshots", m.oneShotCount(id)}};
}

}  // namespace

void addSoundCommands(CommandRegistry& r) {
  r.add({"audio", "audio <object path>",
         "What the object's audio sources play: clip, playing or stopped, time, volume, loop, mute, one-shots.",
         [](ConsoleContext& ctx, const CommandLine& cl) -> Reply {
           if (cl.size() != 1) return Reply::failure("usage: audio <object path>");
           std::string err;
           GameObject* o = console::objectAt(ctx.world, cl[0], err);
           if (!o) return Reply::failure(err);
           nlohmann::json out = nlohmann::json::array();
           for (const auto& c : o->components())
             if (const auto* s = dynamic_cast<const AudioSource*>(c.get())) out.push_back(describe(*s));
           // No sources is a failure rather than an empty list, so a successful reply has at least
           // one entry.
           if (out.empty()) return Reply::failure("'" + cl[0] + "' has no AudioSource");
           return Reply::success(out);
         }});
  r.add({"clips", "clips",
         "The sound clips: how many of the known ones have their samples made, and how the bank makes them.",
         [](ConsoleContext&, const CommandLine& cl) -> Reply {
           if (cl.size() != 0) return Reply::failure("usage: clips");
           const audio::ClipBank& bank = AudioService::current().clips();
           // Indexed by the numeric value of bank.making(), so the names must keep that enum's
           // order and cover its values.
           static constexpr const char* kMaking[] = {"now", "ahead", "sliced", "lengthsOnly"};
           return Reply::success({{"made", bank.readyCount()},
                                  {"known", audio::ClipBank::names(audio::ClipKind::effect).size() +
                                                audio::ClipBank::names(audio::ClipKind::music).size()},
                                  {"making", kMaking[static_cast<int>(bank.making())]}});
         }});
}

}  // namespace wd
