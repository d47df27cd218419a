// pinfetch's command line:
//   pinfetch [--headless] [--workdir DIR] [--url URL|-] [--public-key KEY] [--time-limit SECONDS]
//            [--deadline SECONDS] [--running-version N] [--answers LIST] [--ca-file FILE] [--debug]
//            [pinplotupdatecheckonly]
//   pinfetch --help | --version
// The options are read off first (each also as --name=VALUE); the remaining words, joined by one
// blank, are the argument, which selects check-only mode only when it is exactly
// "pinplotupdatecheckonly" (letter case and blanks count).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "updater/instructions.h"
#include "updater/updater.h"

namespace pinfetch {

inline constexpr const char* kVersionText = "pinfetch Ver1.3b (Pinplot " PINPLOT_VERSION ")";
using pinplot::kDefaultInstructionsUrl;
inline constexpr double kDefaultTimeLimitSeconds = 60;
inline constexpr double kDefaultDeadlineSeconds = 1800;
// "--url -": the URL is the first line of standard input, so that a name and password in it are
// not on the command line, which every local account can read.
using pinplot::kUrlOnStandardInput;

struct UpdaterCommandLine {
  enum class Action { Run, Help, Version, Refuse };
  Action action = Action::Run;
  bool headless = false;
  bool debug = false;
  std::string workdir;  // "" for the current directory
  std::string url = kDefaultInstructionsUrl;
  std::string publicKey;  // "" for the built-in publisher key
  double timeLimitSeconds = kDefaultTimeLimitSeconds;
  double deadlineSeconds = kDefaultDeadlineSeconds;
  std::optional<double> runningVersion;  // none: the version pinfetch was built with
  std::vector<Answer> answers;  // headless answers to the questions, in turn
  std::string caFile;           // more certificate authorities to trust for https (PEM)
  std::string argument;
  std::string problem;  // why the line was refused

  bool checkOnly() const { return argument == kCheckOnlyArgument; }
};

UpdaterCommandLine readUpdaterCommandLine(const std::vector<std::string>& args);
std::string updaterUsageText();

}  // namespace pinfetch
