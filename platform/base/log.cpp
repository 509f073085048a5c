/*
 * Drops messages below the threshold and hands the others to the sink, or to standard error when
 * none is set.
 */
#include "platform/base/log.hpp"

namespace wd::log {
namespace {
Level g_threshold = Level::info;
Sink g_sink = nullptr;
constexpr const char* kNames[] = {"debug", "info", "warn", "error"};
}  // namespace

Level threshold() noexcept { return g_threshold; }
void setThreshold(Level level) noexcept { g_threshold = level; }
void setSink(Sink sink) noexcept { g_sink = sink; }

void write(Level level, std::string_view message) {
  // A message sent at level off would pass the first test when the threshold is off too, and
  // kNames has no entry for it.
  if (level < g_threshold || level == Level::off) return;
  if (g_sink) {
    g_sink(level, message);
    return;
  }
  std::fprintf(stderr, "[%s] %.*s\n", kNames[static_cast<int>(level)], static_cast<int>(message.size()),
               message.data());
}

}  // namespace wd::log
