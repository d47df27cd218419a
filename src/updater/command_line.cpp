/*
 * Turns pinfetch's arguments into one UpdaterCommandLine in a single pass from left to right.
 * Flags are handled in the loop itself; options with a value go through a table that pairs a name
 * with a setter, and a setter returns the problem text when it can't use the value. The first
 * problem ends the pass and gives back a fresh line holding just Refuse and that text, so a caller
 * must look at the action before the other fields. Help and version end the pass too, leaving
 * later arguments unread.
 */
#include "updater/command_line.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>

#include "updater/instructions.h"

namespace pinfetch {

namespace {

using Line = UpdaterCommandLine;

// A number above 0: seconds, or a version number.
std::optional<double> positiveNumberOf(const std::string& text) {
  // strtod leaves end at the first character it did not read, so "60s" stops at the "s" and is
  // refused below, while "60" and "1.5" are read to the end.
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  // The finite test is needed beside the sign test: strtod accepts "inf" and "nan", and a
  // comparison of NaN with 0 is false, so it would otherwise pass.
  if (text.empty() || *end != '\0' || !std::isfinite(seconds) || seconds <= 0) return std::nullopt;
  return seconds;
}

// "ok,cancel,ok": the answers to the questions in turn.
std::optional<std::vector<Answer>> answersOf(const std::string& text) {
  // One unknown word refuses the whole list; letter case and blanks count, so "OK" or "ok, ok" is
  // refused.
  std::vector<Answer> answers;
  // Running while start is at most the size lets an empty last word be seen: "ok," leaves start at
  // 3, the word there is empty, and the list is refused. An empty text is refused the same way.
  std::size_t start = 0;
  while (start <= text.size()) {
    // With no comma left, find gives npos and min turns it into the end of the text. For
    // "ok,cancel" the words are at 0 to 2 and 3 to 9; start then becomes 10 and ends the loop.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view word = std::string_view(text).substr(start, comma - start);
    if (word == "ok") answers.push_back(Answer::Ok);
    else if (word == "cancel") answers.push_back(Answer::Cancel);
    else return std::nullopt;
    start = comma + 1;
  }
  return answers;
}

// An option with a value: where it goes, and the problem when the value is unusable.
struct ValueOption {
  const char* name;
  // Stores the value in the line and returns nothing, or returns the problem and leaves the field
  // as it was.
  std::function<std::optional<std::string>(Line&, const std::string&)> set;
};

// Refusing an empty value keeps "" free to mean the default in fields such as workdir and
// publicKey.
std::optional<std::string> setText(std::string& field, const std::string& value, const char* need) {
  if (value.empty()) return std::string(need);
  field = value;
  return std::nullopt;
}

const std::vector<ValueOption>& valueOptions() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid. A
  // new option needs an entry here and a line in the usage text.
  static const std::vector<ValueOption> options{
      {"--workdir", [](Line& l, const std::string& v) { return setText(l.workdir, v, "--workdir needs a directory"); }},
      {"--url", [](Line& l, const std::string& v) { return setText(l.url, v, "--url needs a URL"); }},
      {"--public-key",
       [](Line& l, const std::string& v) { return setText(l.publicKey, v, "--public-key needs a key"); }},
      {"--ca-file", [](Line& l, const std::string& v) { return setText(l.caFile, v, "--ca-file needs a file"); }},
      {"--time-limit",
       [](Line& l, const std::string& v) -> std::optional<std::string> {
         // The field is written only after the check, so it holds either its default or a finite
         // number above 0.
         const std::optional<double> seconds = positiveNumberOf(v);
         if (!seconds) return "--time-limit needs a number of seconds above 0";
         l.timeLimitSeconds = *seconds;
         return std::nullopt;
       }},
      {"--deadline",
       [](Line& l, const std::string& v) -> std::optional<std::string> {
         const std::optional<double> seconds = positiveNumberOf(v);
         if (!seconds) return "--deadline needs a number of seconds above 0";
         l.deadlineSeconds = *seconds;
         return std::nullopt;
       }},
      {"--running-version",
       [](Line& l, const std::string& v) -> std::optional<std::string> {
         // Takes the version number form: "22100" is read whole, but "2.21.0" stops at its second
         // point and is refused.
         const std::optional<double> version = positiveNumberOf(v);
         if (!version) return "--running-version needs a version number above 0 (2.21.0 is 22100)";
         l.runningVersion = *version;
         return std::nullopt;
       }},
      {"--answers",
       [](Line& l, const std::string& v) -> std::optional<std::string> {
         // A repeated --answers replaces the earlier list and does not add to it.
         std::optional<std::vector<Answer>> answers = answersOf(v);
         if (!answers) return "--answers needs a list of ok and cancel, separated by commas";
         l.answers = std::move(*answers);
         return std::nullopt;
       }},
  };
  return options;
}

// Starts from a fresh line, so nothing read before the problem reaches the caller.
Line refused(std::string problem) {
  Line line;
  line.action = Line::Action::Refuse;
  line.problem = std::move(problem);
  return line;
}

// A lone "-" and an empty argument count as words, not options.
bool isOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// Joining the words means that any extra word, as in "pinplotupdatecheckonly now", makes the
// argument differ from the check-only one.
void addWord(Line& line, const std::string& word) {
  if (!line.argument.empty()) line.argument += ' ';
  line.argument += word;
}

// Reads the option at args[i] with its value (the next word or after "="); moves i past it.
std::optional<std::string> readValueOption(Line& line, const std::vector<std::string>& args, std::size_t& i,
                                           bool& known) {
  // A returned nothing has two meanings, which known tells apart: the option was stored, or the
  // name is not in the table.
  const std::string& arg = args[i];
  for (const ValueOption& option : valueOptions()) {
    const std::string name = option.name;
    if (arg == name) {
      known = true;
      // A missing value is passed on as "". Every setter in the table refuses that, so the message
      // is the option's own.
      if (i + 1 >= args.size()) return option.set(line, "");
      // The next word is taken whatever it looks like: "--url -" works, and "--workdir --debug"
      // names a directory "--debug".
      return option.set(line, args[++i]);
    }
    // The "=" is part of the comparison, so a longer name with the same beginning does not match.
    // Only this first "=" is cut off; later ones stay in the value, as in a URL with a query.
    if (arg.starts_with(name + "=")) {
      known = true;
      return option.set(line, arg.substr(name.size() + 1));
    }
  }
  known = false;
  return std::nullopt;
}

}  // namespace

UpdaterCommandLine readUpdaterCommandLine(const std::vector<std::string>& args) {
  Line line;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // After "--" even words with a leading "-" belong to the argument.
    if (optionsEnded || !isOption(arg)) {
      addWord(line, arg);
      continue;
    }
    if (arg == "--") optionsEnded = true;
    else if (arg == "--help" || arg == "-h") line.action = Line::Action::Help;
    else if (arg == "--version") line.action = Line::Action::Version;
    else if (arg == "--headless") line.headless = true;
    else if (arg == "--debug") line.debug = true;
    else {
      bool known = false;
      if (std::optional<std::string> problem = readValueOption(line, args, i, known)) return refused(*problem);
      if (!known) return refused("unknown option " + arg);
    }
    // Help and version win over whatever follows them: "--help --bogus" shows the help, but
    // "--bogus --help" is refused, as the unknown option comes first.
    if (line.action != Line::Action::Run) return line;
  }
  return line;
}

// The URL comes from its constant, but the defaults 60 and 1800 are written out here and must be
// changed together with kDefaultTimeLimitSeconds and kDefaultDeadlineSeconds.
std::string updaterUsageText() {
  return "Usage: pinfetch [OPTIONS] [pinplotupdatecheckonly]\n"
         "       pinfetch --help | --version\n"
         "\n"
         "Fetches Pinplot's update instructions, checks the publisher's signature on them, and\n"
         "downloads the files they name into the working directory. Started by pinplot's update\n"
         "check; with \"pinplotupdatecheckonly\" it only stores the instructions file\n"
         "(pinfetchinstructions.txt) for pinplot to read.\n"
         "\n"
         "  --headless            run with no window: message boxes are printed on standard error\n"
         "                        and answered with their default button\n"
         "  --workdir DIR         working directory (default: the current directory)\n"
         "  --url URL             the instructions file's URL (default:\n"
         "                        " + std::string(kDefaultInstructionsUrl) + ");\n"
         "                        \"-\" reads it from the first line of standard input\n"
         "  --public-key KEY      the publisher's Ed25519 public key, base64 (default: the one line\n"
         "                        of update-key.pub beside this program, else the built-in key)\n"
         "  --time-limit SECONDS  time a download may wait for more of its answer (default: 60)\n"
         "  --deadline SECONDS    time the whole run may take to download (default: 1800)\n"
         "  --running-version N   full mode follows only instructions posting a version above N,\n"
         "                        as 22100 for 2.21.0 (default: this pinfetch's own version)\n"
         "  --answers LIST        headless answers to the instructions' questions, in turn:\n"
         "                        ok or cancel, separated by commas (then: the default, ok)\n"
         "  --ca-file FILE        also trust the certificate authorities in FILE (PEM) for https,\n"
         "                        for an update server with a certificate of its own\n"
         "  --debug               print each step on standard error (never a key or password)\n"
         "  --help                show this text\n"
         "  --version             show the version\n"
         "\n"
         "An instructions file and its signature may hold 1 MB each, a file 1 GB.\n"
         "\n"
         "Exit status: 0 when the run ended normally, 1 after a failure (its message was shown),\n"
         "2 for a wrong command line.\n";
}

}  // namespace pinfetch
