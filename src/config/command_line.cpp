#include "config/command_line.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace pinplot {

namespace {

constexpr const char* kWorkdirOption = "--workdir";
constexpr const char* kStatusBoardOption = "--status-board";

// The value of an option given as "--name VALUE" or "--name=VALUE"; nothing when `arg` is another
// option. Moves `i` past a separate value.
std::optional<std::string> optionValue(const std::vector<std::string>& args, std::size_t& i, std::string_view name) {
  const std::string& arg = args[i];
  if (arg == name) return i + 1 < args.size() ? args[++i] : std::string();
  if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') return arg.substr(name.size() + 1);
  return std::nullopt;
}

CommandLine refused(std::string problem) {
  CommandLine line;
  line.action = CommandLine::Action::Refuse;
  line.problem = std::move(problem);
  return line;
}

bool isOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

void addWord(CommandLine& line, const std::string& word) {
  if (!line.word.empty()) line.word += ' ';
  line.word += word;
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool optionsEnded = false;
  bool sawWorkdir = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || !isOption(arg)) {
      addWord(line, arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      line.action = CommandLine::Action::Help;
      return line;
    } else if (arg == "--version") {
      line.action = CommandLine::Action::Version;
      return line;
    } else if (arg == "--headless") {
      line.headless = true;
    } else if (arg == "--check-for-updates") {
      line.checkForUpdates = true;
    } else if (const std::optional<std::string> dir = optionValue(args, i, kWorkdirOption)) {
      line.workdir = *dir;
      sawWorkdir = true;
    } else if (const std::optional<std::string> board = optionValue(args, i, kStatusBoardOption)) {
      if (board->empty()) return refused("--status-board needs [ADDRESS:]PORT");
      line.statusBoard = *board;
    } else {
      return refused("unknown option " + arg);
    }
  }
  if (sawWorkdir && line.workdir.empty()) return refused("--workdir needs a directory");
  return line;
}

std::string usageText() {
  return "Usage: pinplot [--headless] [--workdir DIR] [--check-for-updates] [--status-board [ADDRESS:]PORT] [t|import]\n"
         "       pinplot --help | --version\n"
         "\n"
         "Follows up to eight radio units by their position reports and writes the data files\n"
         "that map programs import. All files are kept in the working directory.\n"
         "\n"
         "  t              start with the telnet (APRS-IS) status shown\n"
         "  import         replay the lines of pinplot.imp from the working directory\n"
         "  --headless     run with no window: message boxes are printed on standard error and\n"
         "                 answered with their default button; with \"import\" the program ends\n"
         "                 after the replay, otherwise it runs until interrupted\n"
         "  --workdir DIR  working directory (default: the current directory)\n"
         "  --check-for-updates\n"
         "                 after the start-up, check for updates as Help -> Check for Pinplot\n"
         "                 Updates does; headless, the update question is answered OK, so a\n"
         "                 newer version is installed, and the program ends after the check\n"
         "  --status-board [ADDRESS:]PORT\n"
         "                 serve the status board, a web page of the units, at this address\n"
         "                 (default address 127.0.0.1, this computer only; another address\n"
         "                 requires the access token printed in the URL); kept for later starts\n"
         "  --help         show this text\n"
         "  --version      show the version\n"
         "\n"
         "Environment: PINPLOT_SERIAL_DEVICE names the serial device to use for any port number\n"
         "(otherwise port n is /dev/ttyS<n-1>).\n";
}

}  // namespace pinplot
