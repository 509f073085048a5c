#pragma once
// Diagnostic log: one line per message to standard error, never to standard output
// (standard output belongs to the automation console's JSON stream).
#include <cstdio>
#include <string>
#include <string_view>

namespace wd::log {

enum class Level { debug = 0, info = 1, warn = 2, error = 3, off = 4 };

// Messages below this level are dropped. Set from the command line (--log-level).
Level threshold() noexcept;
void setThreshold(Level level) noexcept;

// Tests capture the log through this hook; null restores standard error.
using Sink = void (*)(Level, std::string_view line);
void setSink(Sink sink) noexcept;

void write(Level level, std::string_view message);

inline void debug(std::string_view m) { write(Level::debug, m); }
inline void info(std::string_view m) { write(Level::info, m); }
inline void warn(std::string_view m) { write(Level::warn, m); }
inline void error(std::string_view m) { write(Level::error, m); }

}  // namespace wd::log
