// What making the game's clips costs: each clip made at once (the longest are the music tracks),
// and the same clips made a piece at a time as a build without threads does between frames (the
// pieces' count and the longest piece, which bounds what one frame can pay), and what mixing
// costs with shots at their own pitch and at the varied pitch of the battle's shots and hits.
//   build/ci/platform/audio/audio_bench [--top N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/clip_bank.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/audio/recipe.hpp"
#include "sounds/sounds.hpp"

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Microseconds per 10 ms block of a battle's mix: the music and eight shots at a time, each new
// shot at `pitch(k)`; the best of five passes of 10 s.
template <typename Pitch>
double mixMicros(const wd::audio::ClipPtr& music, const wd::audio::ClipPtr& shot, Pitch pitch) {
  using namespace wd::audio;
  double best = 1e18;
  for (int pass = 0; pass < 5; ++pass) {
    Mixer m;
    const SourceId bgm = m.createSource(), fx = m.createSource();
    m.setClip(bgm, music);
    m.setLoop(bgm, true);
    m.play(bgm);
    std::vector<float> out(2 * 441);
    const auto start = Clock::now();
    for (int block = 0; block < 1000; ++block) {
      if (block % 6 == 0) m.playOneShot(fx, shot, 0.1f, pitch(block));  // a shot every 60 ms
      m.render(out.data(), 441);
    }
    best = std::min(best, msSince(start) * 1000.0 / 1000);
  }
  return best;
}

struct Timed {
  std::string_view name;
  double ms;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace wd::audio;
  wd::sounds::install();
  std::size_t top = 8;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--top") == 0) top = static_cast<std::size_t>(std::atoi(argv[i + 1]));

  std::vector<Timed> once;
  double onceTotal = 0, longestEffect = 0;
  for (const recipes::Recipe& r : recipes::catalogue()) {
    const auto t = Clock::now();
    const ClipPtr clip = synthesize(r.name);
    const double ms = msSince(t);
    once.push_back({r.name, ms});
    onceTotal += ms;
    if (r.kind == ClipKind::effect) longestEffect = std::max(longestEffect, ms);
  }
  std::sort(once.begin(), once.end(), [](const Timed& a, const Timed& b) { return a.ms > b.ms; });
  std::printf("made at once: %zu clips, %.1f ms in all, the longest effect %.2f ms\n", once.size(), onceTotal,
              longestEffect);
  for (std::size_t i = 0; i < std::min(top, once.size()); ++i)
    std::printf("  %-16s %8.2f ms\n", std::string(once[i].name).c_str(), once[i].ms);

  // A zero budget makes exactly one piece per call. Nothing is asked for, so the clips are made
  // in turn, one after the other, and each piece belongs to the next clip to be finished.
  ClipBank bank;
  bank.setMaking(ClipBank::Making::sliced);
  std::vector<double> pieces;
  struct Clip {
    std::string_view name;
    std::size_t pieces;
    double longest;
  };
  std::vector<Clip> clips;
  const auto names = [] {
    std::vector<std::string_view> out;
    for (const recipes::Recipe& r : recipes::catalogue()) out.push_back(r.name);
    return out;
  }();
  std::size_t firstOfClip = 0;
  const auto all = Clock::now();
  for (bool done = false; !done;) {
    const auto t = Clock::now();
    done = bank.makeSome(0);
    if (done) break;
    pieces.push_back(msSince(t));
    if (bank.readyCount() > clips.size()) {
      const double longest = *std::max_element(pieces.begin() + static_cast<long>(firstOfClip), pieces.end());
      clips.push_back({names[clips.size()], pieces.size() - firstOfClip, longest});
      firstOfClip = pieces.size();
    }
  }
  const double slicedTotal = msSince(all);
  std::vector<double> sorted = pieces;
  std::sort(sorted.begin(), sorted.end());
  const auto at = [&](double q) {
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sorted.size())))];
  };
  std::printf("made in pieces: %zu pieces, %.1f ms in all; a piece: median %.3f ms, p99 %.3f ms, longest %.2f ms\n",
              pieces.size(), slicedTotal, at(0.5), at(0.99), sorted.back());
  std::sort(clips.begin(), clips.end(), [](const Clip& a, const Clip& b) { return a.longest > b.longest; });
  std::printf("the clips of the longest pieces:\n");
  for (std::size_t i = 0; i < std::min(top, clips.size()); ++i)
    std::printf("  %-16s %5zu pieces, the longest %6.2f ms\n", std::string(clips[i].name).c_str(), clips[i].pieces,
                clips[i].longest);

  const ClipPtr music = synthesize("music_battle"), shot = synthesize("shot");
  const double plain = mixMicros(music, shot, [](int) { return 1.f; });
  const double varied =
      mixMicros(music, shot, [](int k) { return 0.94f + 0.12f * static_cast<float>((k * 37) % 100) / 100.f; });
  std::printf(
      "mixing 10 ms (music and about eight shots at once): %.1f us with shots at their own pitch, %.1f us varied\n",
      plain, varied);
  return 0;
}
