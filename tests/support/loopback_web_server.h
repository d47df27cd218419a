// tests/updater/update_server.py serving a folder, over HTTP or HTTPS (with the test certificate
// in tests/updater/data), on a free loopback port, for the real pinfetch and pinplot programs.
// Header only, so pinfetch's tests use it without pinplot's code.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace pinplot::testing {

class LoopbackServer {
 public:
  // `updaterTests` is the tests/updater folder of the sources.
  LoopbackServer(const std::filesystem::path& updaterTests, const std::filesystem::path& root, bool tls) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::close(fds[0]);
      std::vector<std::string> args{"python3", (updaterTests / "update_server.py").string(), root.string()};
      if (tls) {
        args.insert(args.end(), {"--tls", (updaterTests / "data/loopback-cert.pem").string(),
                                 (updaterTests / "data/loopback-key.pem").string()});
      }
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execvp("python3", argv.data());
      std::_Exit(127);
    }
    ::close(fds[1]);
    std::string line;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(fds[0]);
    if (!line.starts_with("port ")) throw std::runtime_error("the loopback server did not start: " + line);
    port_ = std::stoi(line.substr(5));
  }
  ~LoopbackServer() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace pinplot::testing
