#pragma once
// How the player's saves are going, told by whatever stores them and read by the game's notice.
//
// Any storage backend reports here: the desktop's file writer (core/save) after each file it
// writes or fails to write, and a page's browser storage after each copy it makes. The game
// shows the player a short notice while a save is failing (the progress is not stored; free
// some space) and another once every failing file has been written again (core/state,
// AvisoGuardado). The log gets one line with the reason at the first failure of a run of them,
// and one when saving works again; the failures in between are debug lines.
//
// The calls are cheap and safe from any thread: `written` on a healthy store is one atomic
// read, and `changes()` is what a notice polls every frame.
//
//   wd::save_status::failed("datos.dat", "No space left on device");
//   wd::save_status::written("datos.dat");
#include <cstdint>
#include <string>
#include <string_view>

namespace wd::save_status {

// `what` names the file (or the store) that could not be saved; `why` is the system's reason.
// Until `written(what)` comes, that file counts as failing.
void failed(std::string_view what, std::string_view why) noexcept;
// `what` was saved: it no longer counts as failing (nothing happens if it never did).
void written(std::string_view what) noexcept;

struct Status {
  bool failing = false;  // some file's last save failed
  std::string why;       // the reason of the latest failure (empty when nothing fails)
};
[[nodiscard]] Status current();
// Grows at every failure and when saving works again: a reader compares it with the value it
// last saw and reads `current()` only when it moved.
[[nodiscard]] std::uint64_t changes() noexcept;

// Tests only: forget every failure, as at the start of a run.
void resetForTests() noexcept;

}  // namespace wd::save_status
