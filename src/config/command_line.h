// The program's command line:
//   pinplot [--headless [--verbose]] [--workdir DIR] [--base-map FILE] [--check-for-updates] [--status-board [ADDRESS:]PORT]
//           [--serial DEVICE[:SPEED] [--serial-kiss]] [--kiss-tcp HOST:PORT]
//           [--aprs-is HOST:PORT] [--aprs-is-user CALL] [--aprs-is-password-stdin]
//           [--message CALL:TEXT]... [t|import]
//   pinplot [--headless] [--workdir DIR] export ics309 FILE | export ics214 FILE | export tracks FOLDER
//   pinplot --help | --version
// The source options are saved in pinplot.cfg as the menus save them; the APRS-IS password is
// read from standard input (one line), never from the command line, which any user can list.
// The options are read off first; what remains is the command-line word the start-up sequence
// compares with "t" and "import" (letter case ignored there).
#pragma once

#include <string>
#include <vector>

namespace pinplot {

inline constexpr const char* kVersionText = "pinplot " PINPLOT_VERSION;

struct CommandLine {
  enum class Action { Run, Help, Version, Refuse };
  Action action = Action::Run;
  bool headless = false;
  bool verbose = false;          // headless: the journal gets every change of the status line too
  bool checkForUpdates = false;  // run the update check after the start-up
  std::string workdir;  // "" for the current directory
  std::string baseMap;  // the MBTiles file to show under the Unit Plot; "" for the saved choice
  std::string statusBoard;  // [ADDRESS:]PORT as given, "" when not given
  std::vector<std::string> messages;  // CALL:TEXT, each sent as the Messages window sends it
  std::string serialDevice;  // a device path, "" when not given
  std::string serialSpeed;   // bits per second, "" for the saved speed
  bool serialKiss = false;   // the TNC on the serial device speaks KISS
  std::string kissTcp;       // HOST:PORT as given
  std::string aprsIsHost;    // with aprsIsPort, "" when not given
  int aprsIsPort = 0;
  std::string aprsIsUser;
  bool aprsIsPasswordStdin = false;
  std::string word;     // the remaining words, joined by one blank
  // "export WHAT PATH": what to export ("ics309", "ics214", "tracks") and where, exactly as given.
  std::string exportWhat;
  std::string exportPath;
  std::string problem;  // why the line was refused
};

CommandLine readCommandLine(const std::vector<std::string>& args);
std::string usageText();

}  // namespace pinplot
