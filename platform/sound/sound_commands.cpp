#include "platform/sound/sound_commands.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/world.hpp"
#include "platform/sound/audio_service.hpp"
#include "platform/sound/audio_source.hpp"

namespace wd {

namespace {

std::string describe(const AudioSource& s) {
  const audio::Mixer& m = AudioService::current().mixer();
  const audio::SourceId id = s.mixerSource();
  char nums[64];
  std::snprintf(nums, sizeof nums, " time=%.3f volume=%.2f", s.time(), static_cast<double>(m.volume(id)));
  return "clip=" + (s.clip.empty() ? std::string("none") : s.clip.name) + (s.isPlaying() ? " playing" : " stopped") +
         nums + (s.loop ? " loop" : "") + (s.mute ? " muted" : "") + " oneshots=" + std::to_string(m.oneShotCount(id));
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
           std::string out;
           for (const auto& c : o->components())
             if (const auto* s = dynamic_cast<const AudioSource*>(c.get())) out += (out.empty() ? "" : "; ") + describe(*s);
           if (out.empty()) return Reply::failure("'" + cl[0] + "' has no AudioSource");
           return Reply::success(out);
         }});
}

}  // namespace wd
