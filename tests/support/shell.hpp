#pragma once
// Tests that start programs through the shell (popen, system). Every path pasted into a
// command line is quoted: a checkout or a temporary folder whose path holds a space, a quote or
// a dollar sign must not split an argument or run anything.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace wd::testing {

// 'text' for a POSIX shell; a single quote inside becomes '\''.
[[nodiscard]] inline std::string shellQuote(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  out += '\'';
  return out;
}
[[nodiscard]] inline std::string shellQuote(const std::filesystem::path& path) {
  return shellQuote(std::string_view(path.native()));
}
[[nodiscard]] inline std::string shellQuote(const std::string& text) { return shellQuote(std::string_view(text)); }
[[nodiscard]] inline std::string shellQuote(const char* text) { return shellQuote(std::string_view(text)); }

struct ShellRun {
  int code = -1;    // the exit status; -1 when killed by a signal or not started
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs `command` with /bin/sh and collects both outputs.
[[nodiscard]] inline ShellRun runShell(const std::string& command) {
  static int serial = 0;
  const auto errFile = std::filesystem::temp_directory_path() /
                       ("wd_shell_err_" + std::to_string(::getpid()) + "_" + std::to_string(serial++) + ".txt");
  ShellRun r;
  FILE* p = popen(("{ " + command + " ; } 2>" + shellQuote(errFile)).c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errFile);
  r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::filesystem::remove(errFile);
  return r;
}

}  // namespace wd::testing
