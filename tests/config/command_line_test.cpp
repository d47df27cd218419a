#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "config/command_line.h"

namespace pinplot {
namespace {

using Action = CommandLine::Action;

struct LineCase {
  const char* what;
  std::vector<std::string> args;
  Action action;
  bool headless;
  std::string workdir;
  std::string word;
};

// Cases are named by what they check in the test log.
void PrintTo(const LineCase& c, std::ostream* out) { *out << c.what; }


class CommandLineReading : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineReading, ReadsOptionsBeforeTheWord) {
  const LineCase& c = GetParam();
  const CommandLine line = readCommandLine(c.args);
  EXPECT_EQ(line.action, c.action) << c.what;
  if (c.action != Action::Run) return;
  EXPECT_EQ(line.headless, c.headless) << c.what;
  EXPECT_EQ(line.workdir, c.workdir) << c.what;
  EXPECT_EQ(line.word, c.word) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineReading,
    ::testing::Values(
        LineCase{"no arguments: window, current directory, no word", {}, Action::Run, false, "", ""},
        LineCase{"the import word is kept as written (the start-up ignores its case)", {"IMPORT"}, Action::Run,
                 false, "", "IMPORT"},
        LineCase{"options before the word are read off", {"--headless", "--workdir", "/tmp/w", "import"},
                 Action::Run, true, "/tmp/w", "import"},
        LineCase{"options after the word are read off too", {"t", "--workdir=/data", "--headless"}, Action::Run,
                 true, "/data", "t"},
        LineCase{"a directory named like the word is the directory, not the word", {"--workdir", "import"},
                 Action::Run, false, "import", ""},
        LineCase{"after -- a leading dash is part of the word", {"--", "--headless"}, Action::Run, false, "",
                 "--headless"},
        LineCase{"several words stay one command line and so match neither word", {"import", "now"}, Action::Run,
                 false, "", "import now"},
        LineCase{"help wins over the rest", {"--headless", "--help", "--bogus"}, Action::Help, false, "", ""},
        LineCase{"version", {"--version"}, Action::Version, false, "", ""},
        LineCase{"an unknown option is refused", {"--headles"}, Action::Refuse, false, "", ""},
        LineCase{"an unknown short option is refused", {"-x", "import"}, Action::Refuse, false, "", ""},
        LineCase{"--workdir with nothing after it is refused", {"import", "--workdir"}, Action::Refuse, false, "",
                 ""},
        LineCase{"an empty --workdir is refused", {"--workdir="}, Action::Refuse, false, "", ""}));

TEST(CommandLineOptions, TheUpdateCheckAndTheVerboseJournalAreAskedForByTheirOptions) {
  EXPECT_TRUE(readCommandLine({"--headless", "--check-for-updates"}).checkForUpdates);
  EXPECT_FALSE(readCommandLine({"--headless"}).checkForUpdates);
  EXPECT_EQ(readCommandLine({"--check-for-updates", "t"}).word, "t");
  EXPECT_TRUE(readCommandLine({"t", "--verbose", "--headless"}).verbose);
  EXPECT_FALSE(readCommandLine({"--headless", "t"}).verbose);
}

TEST(CommandLineOptions, TheBaseMapIsNamedByItsOption) {
  EXPECT_EQ(readCommandLine({"--base-map", "/maps/import.mbtiles", "import"}).baseMap, "/maps/import.mbtiles")
      << "the file, not the word";
  EXPECT_EQ(readCommandLine({"--base-map", "/maps/import.mbtiles", "import"}).word, "import");
  EXPECT_EQ(readCommandLine({"--base-map=a.mbtiles"}).baseMap, "a.mbtiles");
  EXPECT_EQ(readCommandLine({"t"}).baseMap, "");
  EXPECT_EQ(readCommandLine({"--base-map"}).action, Action::Refuse);
  EXPECT_EQ(readCommandLine({"--base-map="}).action, Action::Refuse);
}

TEST(CommandLineOptions, TheStatusBoardTakesItsAddressEitherWay) {
  EXPECT_EQ(readCommandLine({"--status-board", "0.0.0.0:8080", "t"}).statusBoard, "0.0.0.0:8080");
  EXPECT_EQ(readCommandLine({"--status-board=8074"}).statusBoard, "8074");
  EXPECT_EQ(readCommandLine({"--status-board=8074", "t"}).word, "t");
  EXPECT_EQ(readCommandLine({"--status-board"}).action, CommandLine::Action::Refuse);
  EXPECT_EQ(readCommandLine({"--status-board="}).action, CommandLine::Action::Refuse);
  EXPECT_EQ(readCommandLine({"--message", "KF7ABC-9:return to base", "--message=W1AW:hi", "t"}).messages,
            (std::vector<std::string>{"KF7ABC-9:return to base", "W1AW:hi"}));
  EXPECT_EQ(readCommandLine({"--message", "no colon"}).action, CommandLine::Action::Refuse);
}

TEST(CommandLineText, VersionAndUsageNameTheProgram) {
  EXPECT_STREQ(kVersionText, "pinplot 2.21.0");
  EXPECT_NE(usageText().find("pinplot [--headless [--verbose]] [--workdir DIR] [--base-map FILE] [--check-for-updates] [--status-board [ADDRESS:]PORT] [--message CALL:TEXT]... [t|import]"),
            std::string::npos);
  const CommandLine refused = readCommandLine({"--frobnicate"});
  EXPECT_NE(refused.problem.find("--frobnicate"), std::string::npos);
}

}  // namespace
}  // namespace pinplot
