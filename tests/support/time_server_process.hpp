#pragma once
// The project's time server (tools/timeserver/time_server.py) run for one test: started on a
// free loopback port with the given flags, stopped when the object goes. Its certificate is
// made once per folder; tests that need a wrong one ask for a second folder.
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>
#include "tests/support/scratch_folder.hpp"

namespace wd::test {

class TimeServerProcess {
 public:
  explicit TimeServerProcess(std::vector<std::string> flags = {},
                             std::filesystem::path certDir = scratchFolder("wd-test-time-server")) {
    certDir_ = certDir;
    int out[2];
    if (::pipe(out) != 0) return;
    std::vector<std::string> args = {"python3", std::string(WD_SOURCE_DIR) + "/tools/timeserver/time_server.py",
                                     "--quiet", "--cert-dir", certDir.string()};
    args.insert(args.end(), flags.begin(), flags.end());
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test that crashes leaves no server behind
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // The first line names the port and the certificate; 20 s covers making the certificate.
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    char c = 0;
    while (::poll(&p, 1, 20000) > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    const auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object()) {
      port = j.value("port", 0);
      cert = j.value("cert", "");
      url = j.value("url", "");
    }
  }
  ~TimeServerProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(certDir_, ec);
  }
  TimeServerProcess(const TimeServerProcess&) = delete;
  TimeServerProcess& operator=(const TimeServerProcess&) = delete;

  [[nodiscard]] bool running() const { return port > 0; }

  int port = 0;
  std::string cert;  // the PEM file to trust
  std::string url;   // "https://127.0.0.1:PORT"

 private:
  pid_t pid_ = -1;
  std::filesystem::path certDir_;  // this server's own, removed with it
};

}  // namespace wd::test
