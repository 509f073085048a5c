// wavdump: writes the game's synthesised sounds to .wav files for listening and checking.
//   wavdump NAME [OUT.wav] [--repeat N]   one clip (repeat a loop N times to hear its seam)
//   wavdump --all DIR                      every clip into DIR/NAME.wav
//   wavdump --list                         the names, effects then music
//   wavdump --menu-mix OUT.wav [CLICK]     the menu as the game mixes it: the menu music at 0.6
//                                          with a click at 0.05 every second for 8 s, written
//                                          out and measured (levels in dBFS)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/clip_bank.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/audio/wav_writer.hpp"
#include "sounds/sounds.hpp"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: wavdump NAME [OUT.wav] [--repeat N] | --all DIR | --list | --menu-mix OUT.wav [CLICK]\n");
  return 2;
}

double dbfs(double x) { return x > 0 ? 20 * std::log10(x) : -200; }

double rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  to = std::min(to, s.size());
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

double peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double p = 0;
  to = std::min(to, s.size());
  for (std::size_t i = from; i < to; ++i) p = std::max(p, static_cast<double>(std::fabs(s[i])));
  return p;
}

// The loudest `window` of samples by RMS: how loud a short sound is while it sounds.
double loudestWindow(const std::vector<float>& s, std::size_t window) {
  double best = 0;
  for (std::size_t i = 0; i + window <= s.size(); i += window / 8) best = std::max(best, rms(s, i, i + window));
  return best;
}

// Renders `seconds` of the mixer's output (one channel of its stereo) with `set` choosing what
// plays: the game's own mixer, source volumes and one-shot volumes, so the figures are what
// the sound card would be handed.
template <typename Set>
std::vector<float> renderMix(double seconds, Set&& set) {
  using namespace wd::audio;
  Mixer mixer;
  set(mixer);
  const auto frames = static_cast<std::size_t>(seconds * mixer.sampleRate());
  std::vector<float> stereo(2 * frames), mono(frames);
  constexpr int kBlock = 512;
  for (std::size_t at = 0; at < frames; at += kBlock) {
    const int n = static_cast<int>(std::min<std::size_t>(kBlock, frames - at));
    mixer.render(stereo.data() + 2 * at, n);
  }
  for (std::size_t i = 0; i < frames; ++i) mono[i] = stereo[2 * i];
  return mono;
}

// The menu's music (0.6, as the menu starts it) under clicks at 0.05 (the menu's buttons).
int menuMix(const std::string& out, const std::string& clickName) {
  using namespace wd::audio;
  if (!ClipBank::known(clickName)) {
    std::fprintf(stderr, "wavdump: no sound named '%s'\n", clickName.c_str());
    return 1;
  }
  ClipPtr music = synthesize("music_menu"), click = synthesize(clickName);
  if (!music || !click) return 1;
  constexpr double kSeconds = 8;
  constexpr float kMusicVolume = 0.6f, kClickVolume = 0.05f;
  auto musicOnly = renderMix(kSeconds, [&](Mixer& m) {
    SourceId id = m.createSource();
    m.setClip(id, music);
    m.setLoop(id, true);
    m.setVolume(id, kMusicVolume);
    m.play(id);
  });
  auto clickOnly = renderMix(0.5, [&](Mixer& m) { m.playOneShot(m.createSource(), click, kClickVolume); });
  // The mix: music, and a click every second from 0.5 s on, each played as the menu plays it.
  Mixer mixer;
  SourceId m = mixer.createSource(), fx = mixer.createSource();
  mixer.setClip(m, music);
  mixer.setLoop(m, true);
  mixer.setVolume(m, kMusicVolume);
  mixer.play(m);
  const int rate = mixer.sampleRate();
  const auto frames = static_cast<std::size_t>(kSeconds * rate);
  std::vector<float> stereo(2 * frames), mono(frames);
  constexpr int kBlock = 441;  // 10 ms
  for (std::size_t at = 0; at < frames; at += kBlock) {
    if (at % static_cast<std::size_t>(rate) == static_cast<std::size_t>(rate / 2))
      mixer.playOneShot(fx, click, kClickVolume);
    const int n = static_cast<int>(std::min<std::size_t>(kBlock, frames - at));
    mixer.render(stereo.data() + 2 * at, n);
  }
  for (std::size_t i = 0; i < frames; ++i) mono[i] = stereo[2 * i];
  Clip recording("menu_mix", std::move(mono), rate);
  if (!writeWav(recording, out)) return 1;

  const std::size_t window = static_cast<std::size_t>(0.02 * rate);  // 20 ms
  const double musicRms = rms(musicOnly, 0, musicOnly.size());
  const double clickLoud = loudestWindow(clickOnly, window);
  std::printf("recording: %s (%.0f s, the menu music at %.2f, '%s' at %.2f every second)\n", out.c_str(), kSeconds,
              kMusicVolume, clickName.c_str(), kClickVolume);
  std::printf("music: RMS %.1f dBFS, peak %.1f dBFS\n", dbfs(musicRms), dbfs(peak(musicOnly, 0, musicOnly.size())));
  std::printf("click: peak %.1f dBFS, loudest 20 ms RMS %.1f dBFS, %.0f ms above -60 dBFS\n",
              dbfs(peak(clickOnly, 0, clickOnly.size())), dbfs(clickLoud),
              1000.0 *
                  static_cast<double>(std::count_if(clickOnly.begin(), clickOnly.end(),
                                                    [](float x) { return std::fabs(x) > 0.001f; })) /
                  rate);
  std::printf("click - music: %+.1f dB (loudest 20 ms of the click against the music's RMS)\n",
              dbfs(clickLoud) - dbfs(musicRms));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace wd::audio;
  wd::sounds::install();
  if (argc < 2) return usage();
  std::string_view first = argv[1];
  if (first == "--list") {
    for (auto kind : {ClipKind::effect, ClipKind::music}) {
      for (std::string_view n : ClipBank::names(kind)) std::printf("%.*s\n", static_cast<int>(n.size()), n.data());
    }
    return 0;
  }
  if (first == "--all") {
    if (argc < 3) return usage();
    const std::string dir = argv[2];
    int failures = 0;
    for (auto kind : {ClipKind::effect, ClipKind::music}) {
      for (std::string_view n : ClipBank::names(kind)) {
        ClipPtr clip = synthesize(n);
        if (!clip || !writeWav(*clip, dir + "/" + std::string(n) + ".wav")) ++failures;
      }
    }
    return failures == 0 ? 0 : 1;
  }
  if (first == "--menu-mix") {
    if (argc < 3) return usage();
    return menuMix(argv[2], argc > 3 ? argv[3] : "click");
  }
  if (!ClipBank::known(first)) {
    std::fprintf(stderr, "wavdump: no sound named '%s' (try --list)\n", argv[1]);
    return 1;
  }
  std::string out = std::string(first) + ".wav";
  int repeats = 1;
  for (int i = 2; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--repeat" && i + 1 < argc) {
      repeats = std::atoi(argv[++i]);
      if (repeats < 1 || repeats > 100) return usage();
    } else {
      out = argv[i];
    }
  }
  ClipPtr clip = synthesize(first);
  if (!clip || !writeWav(*clip, out, repeats)) return 1;
  std::printf("%s: %.3f s -> %s\n", clip->name.c_str(), clip->duration() * repeats, out.c_str());
  return 0;
}
