// The program's core as one object: the window state, the working directory, the error file,
// what the subsystems keep between reports, the context every procedure works with, the
// handlers of every subsystem installed once, and the listener the devices report to. The Qt
// program and the tests drive it the same way.
#pragma once

#include <filesystem>
#include <string>

#include "intake/device_events.h"
#include "tak/tak_links.h"
#include "window/context.h"

namespace pinplot {

class Program {
 public:
  Program(Platform& platform, std::filesystem::path workdir);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs the start-up sequence with the command-line word ("", "t" or "import"); false when an
  // import was asked for and its file could not be read.
  bool start(const std::string& commandLine);
  // The program's end: the serial port and the two connections are closed.
  void stop();

  MainWindowState state;
  WorkDir dir;
  ErrorLog errors;
  Memos memos;
  Context ctx;

 private:
  DeviceEvents devices_{ctx};
  TakEvents tak_{ctx};
};

}  // namespace pinplot
