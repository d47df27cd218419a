// Starting another program (the text editor, the updater), never through a shell.
#pragma once

#include <string>
#include <vector>

namespace pinplot {

struct LaunchResult {
  bool started = false;
  std::string whyNot;  // the platform's reason when it did not start
  int processId = 0;   // for end(), from startFed
};

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Starts `program` (a name looked up on the PATH, or a path) with `arguments` in `directory`,
  // detached: the program runs on after this one ends.
  virtual LaunchResult start(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& directory) = 0;
  // Starts `program` as `start` does, with `input` on its standard input (then its end), so that
  // what no other account may read (a password in a URL) stays off the command line. The program
  // runs on after this one ends; until then end() can stop it.
  virtual LaunchResult startFed(const std::string& program, const std::vector<std::string>& arguments,
                                const std::string& directory, const std::string& input) = 0;
  // Ends a program startFed started, if it still runs, and collects its exit.
  virtual void end(int processId) = 0;
  // Whether `program` names an executable on the PATH.
  virtual bool onPath(const std::string& program) = 0;
  // The folder of this program's own executable, where its companion programs are.
  virtual std::string programFolder() = 0;
};

}  // namespace pinplot
