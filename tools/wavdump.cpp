// wavdump: writes the game's synthesised sounds to .wav files for listening and checking.
//   wavdump NAME [OUT.wav] [--repeat N]   one clip (repeat a loop N times to hear its seam)
//   wavdump --all DIR                      every clip into DIR/NAME.wav
//   wavdump --list                         the names, effects then music
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/audio/clip_bank.hpp"
#include "platform/audio/wav_writer.hpp"

namespace {

int usage() {
  std::fprintf(stderr, "usage: wavdump NAME [OUT.wav] [--repeat N] | --all DIR | --list\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace wd::audio;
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
