#pragma once
// The running game: devices, data, the world and the frame loop.
//
// Window: real time drives fixed logical steps of 1/60 s; a stall (debugger, slow disk)
// costs at most kMaxCatchUp of game time instead of one huge step. The game stops while the
// window is hidden or unfocused. Headless: each frame is exactly 1/60 s and frames run only
// while a script or the console asks for them.
#include "game/options.hpp"

namespace wd::game {

inline constexpr double kStep = 1.0 / 60.0;
inline constexpr double kMaxCatchUp = 0.25;

// Builds every scene and template and prints the report; exit code 0 or 1.
int checkData(const Options& options);

// Runs the game; returns the process exit code. Nothing escapes it (an exception that did would
// end the process anyway), and saying so lets a browser page keep its frame alive after its
// frame loop hands control back to the page (VideoBackend::runFrames): the caller has no
// clean-up on the way out that would release the frame's stack.
int run(const Options& options) noexcept;

}  // namespace wd::game
