// pinfetch's command line, and the text it shows of URLs and lines from the network.
#include "updater/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "updater/shown_text.h"

namespace pinfetch {
namespace {

using Action = UpdaterCommandLine::Action;

TEST(UpdaterCommandLine, CheckOnlyModeOnlyForTheExactArgument) {
  struct Case {
    std::vector<std::string> args;
    bool checkOnly;
  };
  const std::vector<Case> cases{
      {{"pinplotupdatecheckonly"}, true},
      {{"--headless", "pinplotupdatecheckonly"}, true},
      {{"pinplotupdatecheckonly", "--headless"}, true},
      {{"--", "pinplotupdatecheckonly"}, true},
      {{}, false},
      {{"PINPLOTUPDATECHECKONLY"}, false},
      {{"pinplotupdatecheckonly "}, false},
      {{" pinplotupdatecheckonly"}, false},
      {{"pinplotupdatecheckonly", ""}, false},
      {{"pinplotupdatecheckonly", "x"}, false},
      {{"--", "--headless", "pinplotupdatecheckonly"}, false},
  };
  for (const Case& c : cases) {
    const UpdaterCommandLine line = readUpdaterCommandLine(c.args);
    ASSERT_EQ(line.action, Action::Run) << ::testing::PrintToString(c.args);
    EXPECT_EQ(line.checkOnly(), c.checkOnly) << ::testing::PrintToString(c.args);
  }
}

TEST(UpdaterCommandLine, OptionsAndTheirDefaults) {
  const UpdaterCommandLine defaults = readUpdaterCommandLine({});
  EXPECT_EQ(defaults.url, "https://update.pinplot.org/software/update/pinfetchinstructions.txt");
  EXPECT_TRUE(defaults.url.ends_with("/software/update/pinfetchinstructions.txt"));
  EXPECT_EQ(defaults.timeLimitSeconds, 60);
  EXPECT_EQ(defaults.deadlineSeconds, 1800);
  EXPECT_FALSE(defaults.runningVersion) << "pinfetch's own version stands in";
  EXPECT_TRUE(defaults.publicKey.empty());
  EXPECT_FALSE(defaults.headless);

  const UpdaterCommandLine line =
      readUpdaterCommandLine({"--headless", "--workdir", "/tmp/w", "--url=http://x/i.txt", "--public-key", "K=",
                              "--time-limit", "0.5", "--answers", "cancel,ok", "--ca-file", "ca.pem", "--debug",
                              "--deadline", "12.5", "--running-version=22100"});
  ASSERT_EQ(line.action, Action::Run) << line.problem;
  EXPECT_TRUE(line.headless);
  EXPECT_TRUE(line.debug);
  EXPECT_EQ(line.workdir, "/tmp/w");
  EXPECT_EQ(line.url, "http://x/i.txt");
  EXPECT_EQ(line.publicKey, "K=");
  EXPECT_EQ(line.timeLimitSeconds, 0.5);
  EXPECT_EQ(line.answers, (std::vector<Answer>{Answer::Cancel, Answer::Ok}));
  EXPECT_EQ(line.caFile, "ca.pem");
  EXPECT_EQ(line.deadlineSeconds, 12.5);
  EXPECT_EQ(line.runningVersion, 22100);
}

TEST(UpdaterCommandLine, RefusedLines) {
  struct Case {
    std::vector<std::string> args;
    const char* problem;
  };
  const std::vector<Case> cases{
      {{"--workdir"}, "--workdir needs a directory"},
      {{"--workdir="}, "--workdir needs a directory"},
      {{"--url"}, "--url needs a URL"},
      {{"--public-key", ""}, "--public-key needs a key"},
      {{"--time-limit", "0"}, "--time-limit needs a number of seconds above 0"},
      {{"--time-limit", "-1"}, "--time-limit needs a number of seconds above 0"},
      {{"--time-limit", "5s"}, "--time-limit needs a number of seconds above 0"},
      {{"--time-limit", "inf"}, "--time-limit needs a number of seconds above 0"},
      {{"--deadline", "0"}, "--deadline needs a number of seconds above 0"},
      {{"--deadline", "never"}, "--deadline needs a number of seconds above 0"},
      {{"--running-version", "2.21.0"}, "--running-version needs a version number above 0 (2.21.0 is 22100)"},
      {{"--running-version"}, "--running-version needs a version number above 0 (2.21.0 is 22100)"},
      {{"--answers", "yes"}, "--answers needs a list of ok and cancel, separated by commas"},
      {{"--answers", "ok,,cancel"}, "--answers needs a list of ok and cancel, separated by commas"},
      {{"--answers", "OK"}, "--answers needs a list of ok and cancel, separated by commas"},
      {{"--verbose"}, "unknown option --verbose"},
      {{"pinplotupdatecheckonly", "-x"}, "unknown option -x"},
  };
  for (const Case& c : cases) {
    const UpdaterCommandLine line = readUpdaterCommandLine(c.args);
    EXPECT_EQ(line.action, Action::Refuse) << ::testing::PrintToString(c.args);
    EXPECT_EQ(line.problem, c.problem) << ::testing::PrintToString(c.args);
  }
  EXPECT_EQ(readUpdaterCommandLine({"--url", "x", "--help"}).action, Action::Help);
  EXPECT_EQ(readUpdaterCommandLine({"--version", "--bogus"}).action, Action::Version);
}

TEST(DisplayUrl, CredentialsAndQueriesAreHidden) {
  struct Case {
    const char* url;
    const char* shown;
  };
  const std::vector<Case> cases{
      {"http://update.example/software/update/pinfetchinstructions.txt",
       "http://update.example/software/update/pinfetchinstructions.txt"},
      {"http://ham:hunter2@update.example:8080/u/pinplot", "http://***@update.example:8080/u/pinplot"},
      {"https://ham@update.example/x", "https://***@update.example/x"},
      {"http://a:b@c@update.example/x", "http://***@update.example/x"},
      {"http://update.example/x?token=s3cret#top", "http://update.example/x?***#top"},
      {"http://ham:pw@update.example?key=1", "http://***@update.example?***"},
      {"http://update.example/~ham/@x", "http://update.example/~ham/@x"},
      {"http://update.example/x.sig", "http://update.example/x.sig"},
      {"ham:pw@update.example", "***@update.example"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(displayUrl(c.url), c.shown) << c.url;
}

TEST(ShownText, ControlCharactersAreWrittenOut) {
  EXPECT_EQ(shownText("STOPMSG plain text"), "STOPMSG plain text");
  EXPECT_EQ(shownText("a\nb\r\x1b[2J\x7f"), "a\\x0Ab\\x0D\\x1B[2J\\x7F");
  EXPECT_EQ(shownText(std::string("\0", 1)), "\\x00");
  EXPECT_EQ(shownText("\xe9t\xe9"), "\xe9t\xe9");
}

}  // namespace
}  // namespace pinfetch
