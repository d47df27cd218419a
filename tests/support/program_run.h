// Running a real program of this project (pinplot, pinfetch, the publisher's tool) to its end
// and reading what it wrote. Header only, so pinfetch's tests use it without pinplot's code.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace pinplot::testing {

struct Outcome {
  int status = -1;  // exit status, or 128 + signal number
  std::string out;
  std::string err;
};

// A file's bytes ("" when it cannot be read).
inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void spit(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A running program's resident memory in kB, from /proc; -1 when it cannot be read.
inline long residentKb(pid_t pid) {
  const std::string status = slurp("/proc/" + std::to_string(pid) + "/status");
  const std::size_t at = status.find("VmRSS:");
  return at == std::string::npos ? -1 : std::stol(status.substr(at + 6));
}

struct ProgramRunOptions {
  std::function<void()> inChild;                // in the child before the program starts (its environment)
  std::function<void(pid_t)> whileRunning;      // in the test while the program runs
  unsigned limitSeconds = 120;                  // then the program is ended
};

// Runs `args` (args[0] is the program's path) with standard output and error going to
// "<scratch>.out" and "<scratch>.err". A run that hangs is ended after the limit, so a fault shows
// as a failed case rather than a stuck suite.
inline Outcome runProgram(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                          const ProgramRunOptions& options = {}) {
  const std::filesystem::path out = scratch.string() + ".out", err = scratch.string() + ".err";
  const pid_t child = ::fork();
  if (child == 0) {
    std::freopen(out.c_str(), "w", stdout);
    std::freopen(err.c_str(), "w", stderr);
    if (options.inChild) options.inChild();
    ::alarm(options.limitSeconds);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(args[0].c_str(), argv.data());
    std::_Exit(127);
  }
  if (options.whileRunning) options.whileRunning(child);
  int raw = 0;
  ::waitpid(child, &raw, 0);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw), slurp(out), slurp(err)};
}

// Waits for what another program or thread does: true once `done` holds, false after `patience`.
inline bool waitFor(const std::function<bool()>& done, std::chrono::seconds patience = std::chrono::seconds(60)) {
  const auto limit = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace pinplot::testing
