// The real pinplot program running in a working directory of its own while a test feeds its
// devices: started with the environment given (the test's devices, shorter waits), in its window
// or headless, its standard error (the headless journal) kept in a file. Header only.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace pinplot::testing {

class RunningProgram {
 public:
  // `word`: the command-line word ("t" for a telnet start, "" for none); `options`: more options
  // before it.
  RunningProgram(const std::filesystem::path& dir, bool headless, const std::map<std::string, std::string>& environment,
                 const std::string& word = "t", const std::vector<std::string>& options = {})
      : dir_(dir) {
    std::filesystem::create_directories(dir_ / "work");
    const std::string program = std::string(PINPLOT_BIN_DIR) + "/pinplot";
    std::vector<std::string> args = {program, "--workdir", (dir_ / "work").string()};
    args.insert(args.end(), options.begin(), options.end());
    if (!word.empty()) args.push_back(word);
    if (headless) args.insert(args.begin() + 1, "--headless");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = (dir_ / "stdout.txt").string(), err = (dir_ / "stderr.txt").string();
    pid_ = ::fork();
    if (pid_ != 0) return;
    std::freopen(out.c_str(), "w", stdout);
    std::freopen(err.c_str(), "w", stderr);
    for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
    if (headless) ::unsetenv("DISPLAY");
    ::execv(program.c_str(), argv.data());
    std::_Exit(127);
  }
  ~RunningProgram() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  pid_t pid() const { return pid_; }
  std::string log() const { return slurp(dir_ / "stderr.txt"); }
  std::string file(const std::string& name) const { return slurp(dir_ / "work" / name); }
  bool running() { return !ended_ && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
  // Waits until the journal shows `text`; false when the program ends or the wait runs out first.
  bool logShows(const std::string& text) {
    return waitFor([&] { return log().find(text) != std::string::npos || !running(); }) &&
           log().find(text) != std::string::npos;
  }
  // Ends the program with `signal`; its exit status.
  int end(int signal) {
    ::kill(pid_, signal);
    int raw = 0;
    ::waitpid(pid_, &raw, 0);
    ended_ = true;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }

 private:
  std::filesystem::path dir_;
  pid_t pid_ = -1;
  bool ended_ = false;
};

}  // namespace pinplot::testing
