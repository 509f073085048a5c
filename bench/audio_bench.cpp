// What making the game's clips costs: each clip made at once (the longest are the music tracks),
// and the same clips made a piece at a time as a build without threads does between frames (the
// pieces' count and the longest piece, which bounds what one frame can pay).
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
#include "platform/audio/recipes/recipes.hpp"

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct Timed {
  std::string_view name;
  double ms;
};

}  // namespace

int main(int argc, char** argv) {
  using namespace wd::audio;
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
  for (std::size_t i = 0; i < std::min(top, once.size()); ++i) std::printf("  %-16s %8.2f ms\n", std::string(once[i].name).c_str(), once[i].ms);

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
  const auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(q * static_cast<double>(sorted.size())))]; };
  std::printf("made in pieces: %zu pieces, %.1f ms in all; a piece: median %.3f ms, p99 %.3f ms, longest %.2f ms\n",
              pieces.size(), slicedTotal, at(0.5), at(0.99), sorted.back());
  std::sort(clips.begin(), clips.end(), [](const Clip& a, const Clip& b) { return a.longest > b.longest; });
  std::printf("the clips of the longest pieces:\n");
  for (std::size_t i = 0; i < std::min(top, clips.size()); ++i)
    std::printf("  %-16s %5zu pieces, the longest %6.2f ms\n", std::string(clips[i].name).c_str(), clips[i].pieces, clips[i].longest);
  return 0;
}
