#pragma once
// Writes a clip as a 16-bit mono WAV file, for listening to sounds outside the game.
#include <string>

#include "platform/audio/clip.hpp"

namespace wd::audio {

// False (with a log line) when the file cannot be written or the clip is empty.
[[nodiscard]] bool writeWav(const Clip& clip, const std::string& path, int repeats = 1);

}  // namespace wd::audio
