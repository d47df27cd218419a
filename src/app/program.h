// The program's core as one object: the window state, the working directory, the error file,
// what the subsystems keep between reports, the context every procedure works with, and the
// handlers of every subsystem installed once. The Qt program and the tests drive it the same way.
#pragma once

#include <filesystem>
#include <string>

#include "window/context.h"

namespace pinplot {

class Program {
 public:
  Program(Platform& platform, std::filesystem::path workdir);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs the start-up sequence with the command-line word ("", "t" or "import"); false when an
  // import was asked for and its file could not be read.
  bool start(const std::string& commandLine);

  // Device events, as the adapters deliver them.
  void serialEvent(int eventCode);
  void telnetData();

  MainWindowState state;
  WorkDir dir;
  ErrorLog errors;
  Memos memos;
  Context ctx;
};

}  // namespace pinplot
