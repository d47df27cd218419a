/*
 * Turns the program's arguments into one CommandLine: settings, words to act on, or a refusal with
 * its reason. readCommandLine walks the arguments once and hands what it does not know itself to
 * readSourceOption; both take values through optionValue, which moves the shared index past a
 * value given as its own argument. The first problem ends the walk, and refused then returns a
 * fresh record, so nothing read before it survives. After the walk come the checks that need the
 * whole line: the serial KISS pairing, then exportAsked, which reads the arguments a second time.
 */
#include "config/command_line.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace pinplot {

namespace {

constexpr const char* kWorkdirOption = "--workdir";
constexpr const char* kBaseMapOption = "--base-map";
constexpr const char* kStatusBoardOption = "--status-board";
constexpr const char* kMessageOption = "--message";

CommandLine refused(std::string problem) {
  CommandLine line;
  line.action = CommandLine::Action::Refuse;
  line.problem = std::move(problem);
  return line;
}

bool isOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// An option with a value, given as "--name VALUE" or "--name=VALUE": the value, stepping past
// it; none when `arg` is another option. An empty value is refused by the caller.
std::optional<std::string> optionValue(const std::vector<std::string>& args, std::size_t& i, const std::string& name) {
  const std::string& arg = args[i];
  // The next argument is taken whatever it looks like, and i moves onto it so that the caller's
  // loop steps over it. With no argument left the value is empty, which the callers refuse.
  if (arg == name) return i + 1 < args.size() ? args[++i] : std::string();
  // The "=" belongs to the match: "--serial-kiss" is not taken for "--serial", nor
  // "--aprs-is-user=N0CALL" for "--aprs-is". What follows the first "=" is kept whole, further "="
  // included.
  if (arg.starts_with(name + "=")) return arg.substr(name.size() + 1);
  return std::nullopt;
}

// True for one to six digits. The limit keeps std::stoi in the callers within int, since 999999 is
// the largest number that gets through.
bool allDigits(std::string_view text) {
  if (text.empty() || text.size() > 6) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// DEVICE[:SPEED]: a path, and a speed after its last colon when what follows it is a number.
bool readSerial(CommandLine& line, const std::string& value) {
  // A device path may hold colons itself: "/dev/ttyUSB0:9600" gives the device and 9600, while in
  // "/dev/serial/by-path/pci-0:1.0-port0" the part after the colon is no number and the whole text
  // stays the device.
  const std::size_t colon = value.rfind(':');
  const bool speedGiven = colon != std::string::npos && allDigits(std::string_view(value).substr(colon + 1));
  line.serialDevice = speedGiven ? value.substr(0, colon) : value;
  // Cleared when no speed is given, so that a repeated --serial leaves no speed of an earlier one
  // behind.
  line.serialSpeed = speedGiven ? value.substr(colon + 1) : std::string();
  // An absolute path is required, so an empty value fails here too. std::stoi runs only on a speed
  // that allDigits accepted, and a speed of 0 is refused.
  return line.serialDevice.starts_with('/') && (line.serialSpeed.empty() || std::stoi(line.serialSpeed) > 0);
}

// HOST:PORT, the port from 1 to 65535.
bool readHostPort(const std::string& value, std::string& host, int& port) {
  // Searching from the end keeps a host with colons whole: "::1:8001" gives host "::1" and port
  // 8001. A colon in first place would mean an empty host.
  const std::size_t colon = value.rfind(':');
  if (colon == std::string::npos || colon == 0 || !allDigits(std::string_view(value).substr(colon + 1))) return false;
  // Both results are set before the range is checked, so on false they may hold a refused value
  // such as 70000; the callers then report a problem.
  port = std::stoi(value.substr(colon + 1));
  host = value.substr(0, colon);
  return port >= 1 && port <= 65535;
}

// The options that choose a source; false when `args[i]` is none of them.
bool readSourceOption(const std::vector<std::string>& args, std::size_t& i, CommandLine& line, std::string& problem) {
  // A branch that matches returns true even when the value is bad: false means only that the
  // option is unknown, and problem carries the complaint.
  if (args[i] == "--serial-kiss") {
    line.serialKiss = true;
  } else if (args[i] == "--aprs-is-password-stdin") {
    line.aprsIsPasswordStdin = true;
  } else if (const auto serial = optionValue(args, i, "--serial")) {
    if (!readSerial(line, *serial)) problem = "--serial needs DEVICE[:SPEED], the device as its path (/dev/ttyUSB0:9600)";
  } else if (const auto kiss = optionValue(args, i, "--kiss-tcp")) {
    std::string host;
    int port = 0;
    if (!readHostPort(*kiss, host, port)) problem = "--kiss-tcp needs HOST:PORT";
    line.kissTcp = *kiss;
  } else if (const auto server = optionValue(args, i, "--aprs-is")) {
    if (!readHostPort(*server, line.aprsIsHost, line.aprsIsPort)) problem = "--aprs-is needs HOST:PORT";
  } else if (const auto user = optionValue(args, i, "--aprs-is-user")) {
    if (user->empty()) problem = "--aprs-is-user needs a callsign";
    line.aprsIsUser = *user;
  } else if (args[i].starts_with("--aprs-is-password")) {
    // Comes after the exact test for --aprs-is-password-stdin, so any other spelling that begins
    // this way ends here. The "unknown option" refusal would repeat the argument, password and
    // all; this message leaves it out.
    problem = "the APRS-IS password is read from standard input (--aprs-is-password-stdin), never given on the command line";
  } else {
    return false;
  }
  return true;
}

void addWord(CommandLine& line, const std::string& word) {
  if (!line.word.empty()) line.word += ' ';
  line.word += word;
}

bool isExportWord(const std::string& word) {
  for (const char* known : {"ics309", "ics214", "tracks"}) {
    if (word == known) return true;
  }
  return false;
}

// An option given as "--name VALUE", its value the next argument.
bool takesSeparateValue(const std::string& arg) {
  // Has to list every option that optionValue reads: without --workdir here, "--workdir /tmp
  // export ics309 a.pdf" would count four words in exportAsked and be refused. The "--name=VALUE"
  // form does not match, as it holds its own value.
  for (const char* valued : {kWorkdirOption, kBaseMapOption, kStatusBoardOption, kMessageOption, "--serial", "--kiss-tcp",
                             "--aprs-is", "--aprs-is-user"}) {
    if (arg == valued) return true;
  }
  return false;
}

// "export WHAT PATH" as the words: the path kept as given, blanks and all.
CommandLine exportAsked(CommandLine line, const std::vector<std::string>& args) {
  if (line.word != "export" && !line.word.starts_with("export ")) return line;
  // The words are gathered anew from the arguments because the joined text no longer shows where
  // one ended: "my log.pdf" would fall into two.
  std::vector<std::string> words;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Follows the same rules as readCommandLine's walk, which has already refused bad options; the
    // two must agree on what is a word.
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && isOption(arg)) {
      if (takesSeparateValue(arg)) ++i;
    } else {
      words.push_back(arg);
    }
  }
  // A missing, extra or empty word is refused here, so an unquoted "my log.pdf" gives four words
  // and the refusal rather than a file "my".
  if (words.size() != 3 || !isExportWord(words[1]) || words[2].empty()) {
    return refused("export needs ics309 FILE, ics214 FILE or tracks FOLDER");
  }
  line.exportWhat = words[1];
  line.exportPath = words[2];
  return line;
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // After "--" an argument beginning with "-" is a word like any other, which lets an export
    // path begin that way.
    if (optionsEnded || !isOption(arg)) {
      addWord(line, arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      // Returns at once: a mistake after --help goes unreported, while one before it has already
      // been refused. --version works alike.
      line.action = CommandLine::Action::Help;
      return line;
    } else if (arg == "--version") {
      line.action = CommandLine::Action::Version;
      return line;
    } else if (arg == "--headless") {
      line.headless = true;
    } else if (arg == "--verbose") {
      line.verbose = true;
    } else if (arg == "--check-for-updates") {
      line.checkForUpdates = true;
    } else if (const auto workdir = optionValue(args, i, kWorkdirOption)) {
      if (workdir->empty()) return refused("--workdir needs a directory");
      line.workdir = *workdir;
    } else if (const auto baseMap = optionValue(args, i, kBaseMapOption)) {
      if (baseMap->empty()) return refused("--base-map needs an MBTiles file");
      line.baseMap = *baseMap;
    } else if (const auto board = optionValue(args, i, kStatusBoardOption)) {
      if (board->empty()) return refused("--status-board needs [ADDRESS:]PORT");
      line.statusBoard = *board;
    } else if (const auto message = optionValue(args, i, kMessageOption)) {
      if (message->find(':') == std::string::npos) return refused("--message needs CALL:TEXT");
      // Messages add up in the order given, while a repeated option with a single value keeps the
      // last one. Only the colon is required here.
      line.messages.push_back(*message);
    } else if (std::string problem; readSourceOption(args, i, line, problem)) {
      if (!problem.empty()) return refused(problem);
    } else {
      return refused("unknown option " + arg);
    }
  }
  // Tested after the walk so that --serial-kiss may stand before or after --serial.
  if (line.serialKiss && line.serialDevice.empty()) return refused("--serial-kiss needs --serial DEVICE");
  return exportAsked(line, args);
}

// One literal kept by hand: an option added to the parsing above shows in the help only when it is
// written here too, in the synopsis and in the list.
std::string usageText() {
  return "Usage: pinplot [--headless [--verbose]] [--workdir DIR] [--base-map FILE] [--check-for-updates] [--status-board [ADDRESS:]PORT]\n"
         "               [--serial DEVICE[:SPEED] [--serial-kiss]] [--kiss-tcp HOST:PORT]\n"
         "               [--aprs-is HOST:PORT] [--aprs-is-user CALL] [--aprs-is-password-stdin]\n"
         "               [--message CALL:TEXT]... [t|import]\n"
         "       pinplot [--headless] [--workdir DIR] export ics309|ics214 FILE | export tracks FOLDER\n"
         "       pinplot --help | --version\n"
         "\n"
         "Follows up to eight radio units by their position reports and writes the data files\n"
         "that map programs import. All files are kept in the working directory.\n"
         "\n"
         "  t              connect to the APRS-IS server with the saved settings at the start\n"
         "  import         replay the lines of pinplot.imp from the working directory\n"
         "  --headless     run with no window: message boxes are printed on standard error and\n"
         "                 answered with their default button; with \"import\" the program ends\n"
         "                 after the replay, otherwise it runs until interrupted; standard error\n"
         "                 gets one line for each event that matters (a source opened, failed or\n"
         "                 closed, a report of a tracked unit, an error of a device or a file)\n"
         "  --verbose      headless, also every change of the status line\n"
         "  --workdir DIR  working directory (default: the current directory)\n"
         "  --base-map FILE\n"
         "                 show the MBTiles file FILE (raster tiles) under the Unit Plot, as its\n"
         "                 Base map... button does; the choice is saved\n"
         "  --check-for-updates\n"
         "                 after the start-up, check for updates as Help -> Check for Pinplot\n"
         "                 Updates does; headless, the update question is answered OK, so a\n"
         "                 newer version is installed, and the program ends after the check\n"
         "  --status-board [ADDRESS:]PORT\n"
         "                 serve the status board, a web page of the units, at this address\n"
         "                 (default address 127.0.0.1, this computer only; another address\n"
         "                 requires the access token of the URL the Configuration menu shows;\n"
         "                 \"0.0.0.0:8073 cp.local\" adds names it may be opened by); kept\n"
         "                 for later starts\n"
         "  --serial DEVICE[:SPEED]\n"
         "                 read the TNC on the serial device DEVICE (its path: /dev/ttyUSB0, or a\n"
         "                 pseudo-terminal such as Dire Wolf's) at SPEED bits per second (1200 to\n"
         "                 115200; default the saved speed), as the Ports menu sets it\n"
         "  --serial-kiss  the TNC on the serial device speaks KISS\n"
         "  --kiss-tcp HOST:PORT\n"
         "                 connect to the KISS TNC served at HOST:PORT (Dire Wolf: localhost:8001)\n"
         "  --aprs-is HOST:PORT\n"
         "                 the APRS-IS server (rotate.aprs2.net:14580); connected with \"t\"\n"
         "  --aprs-is-user CALL\n"
         "                 the callsign the APRS-IS server is given at login\n"
         "  --aprs-is-password-stdin\n"
         "                 read the APRS-IS password from the first line of standard input\n"
         "                 (never from the command line, where every user of the machine sees it)\n"
         "                 The source options are saved in pinplot.cfg, for later starts.\n"
         "  --message CALL:TEXT\n"
         "                 send TEXT to the station CALL as an APRS message once the start-up is\n"
         "                 over, as the Messages window sends it (numbered, retried until it is\n"
         "                 acknowledged); needs My Station's callsign and a source switched on\n"
         "  export ics309 FILE\n"
         "                 write the operation's communications log (ICS 309) of the current\n"
         "                 operational period as PDF, or as CSV when FILE ends in .csv, and end\n"
         "  export ics214 FILE\n"
         "                 the same for the activity log (ICS 214)\n"
         "  export tracks FOLDER\n"
         "                 write each unit's track of the whole operation with its times, GPX 1.1\n"
         "                 and KML (gx:Track), one file per unit and one of all units, and end\n"
         "  --help         show this text\n"
         "  --version      show the version\n"
         "\n"
         "Serial ports: port n is the n-th serial device the system lists, USB adapters first,\n"
         "each group in the order of the devices' paths (/dev/ttyUSB2 before /dev/ttyUSB10); the\n"
         "Ports menu's prompt shows the list. Where the system has a stable name for the device\n"
         "(/dev/serial/by-id/...), it is saved beside the number and the port opens that device\n"
         "by it, whatever number it has later.\n"
         "\n"
         "Environment: PINPLOT_SERIAL_DEVICE names the serial device to use for any port number;\n"
         "PINPLOT_SERIAL_BY_ID names the folder of stable names (default /dev/serial/by-id).\n";
}

}  // namespace pinplot
