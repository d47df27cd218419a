/*
 * Checks how readCommandLine turns a list of arguments into a CommandLine: the action to take, the
 * values of the options, and whatever is left over as the word. A table of LineCase rows drives
 * one parameterised test for the general rules, and the plain tests after it each take a group of
 * options or the texts shown to the user. The lists hold the arguments alone, without the
 * program's name in front. Every case makes its own call, so rows can be added or moved without
 * affecting one another.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "config/command_line.h"

namespace pinplot {
namespace {

using Action = CommandLine::Action;

// One command line and the reading expected of it. The fields after action count only when action
// is Run; the other rows fill them with false and empty text.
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
  // A line that is refused, or that asks for help or the version, is judged by its action alone.
  // For "--headless --help --bogus" the test stops here, so the value of headless is left open.
  if (c.action != Action::Run) return;
  EXPECT_EQ(line.headless, c.headless) << c.what;
  EXPECT_EQ(line.workdir, c.workdir) << c.what;
  EXPECT_EQ(line.word, c.word) << c.what;
}

// An option's value is taken before the word is looked for, so "--workdir import" gives the
// directory import and an empty word. Leftover arguments are joined with one space: "import now"
// is then equal to neither t nor import. After "--" nothing is read as an option, so "--headless"
// becomes the word and headless stays false.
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
  // The switch takes no value, so the argument after it is still the word.
  EXPECT_EQ(readCommandLine({"--check-for-updates", "t"}).word, "t");
  EXPECT_TRUE(readCommandLine({"t", "--verbose", "--headless"}).verbose);
  EXPECT_FALSE(readCommandLine({"--headless", "t"}).verbose);
}

TEST(CommandLineOptions, TheBaseMapIsNamedByItsOption) {
  // The path contains the text import on purpose, so a mix-up of the option's value with the word
  // would show in this check or the next.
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
  // The address is kept as typed: a port alone stays the text "8074", with no host filled in.
  EXPECT_EQ(readCommandLine({"--status-board=8074"}).statusBoard, "8074");
  EXPECT_EQ(readCommandLine({"--status-board=8074", "t"}).word, "t");
  EXPECT_EQ(readCommandLine({"--status-board"}).action, CommandLine::Action::Refuse);
  EXPECT_EQ(readCommandLine({"--status-board="}).action, CommandLine::Action::Refuse);
  // The option may be repeated and both its spellings add to one list, in the order given. Each
  // entry keeps its callsign and text together, and a colon between them is required.
  EXPECT_EQ(readCommandLine({"--message", "KF7ABC-9:return to base", "--message=W1AW:hi", "t"}).messages,
            (std::vector<std::string>{"KF7ABC-9:return to base", "W1AW:hi"}));
  EXPECT_EQ(readCommandLine({"--message", "no colon"}).action, CommandLine::Action::Refuse);
}

TEST(CommandLineOptions, TheSourcesAreNamedByTheirOptions) {
  // Every source is given at once, so a value option that failed to take its argument would shift
  // the ones after it. The serial device is split from its speed at the colon, and the server's
  // host from its port; the speed stays text while the port becomes a number.
  const CommandLine line = readCommandLine({"--serial", "/dev/ttyUSB0:115200", "--serial-kiss", "--kiss-tcp",
                                            "localhost:8001", "--aprs-is=rotate.aprs2.net:14580", "--aprs-is-user",
                                            "N0CALL", "--aprs-is-password-stdin", "t"});
  // Stops here if the line was refused, and prints the reason, since the field checks below would
  // then only add noise.
  ASSERT_EQ(line.action, Action::Run) << line.problem;
  EXPECT_EQ(line.serialDevice, "/dev/ttyUSB0");
  EXPECT_EQ(line.serialSpeed, "115200");
  EXPECT_TRUE(line.serialKiss);
  EXPECT_EQ(line.kissTcp, "localhost:8001");
  EXPECT_EQ(line.aprsIsHost, "rotate.aprs2.net");
  EXPECT_EQ(line.aprsIsPort, 14580);
  EXPECT_EQ(line.aprsIsUser, "N0CALL");
  EXPECT_TRUE(line.aprsIsPasswordStdin);
  EXPECT_EQ(line.word, "t");
  EXPECT_EQ(readCommandLine({"--serial", "/tmp/kisstnc"}).serialSpeed, "") << "no speed keeps the saved one";
  struct Refusal {
    std::vector<std::string> args;
    const char* why;
  } const refusals[] = {
      {{"--aprs-is-password", "s3cret"}, "a password on the command line, which every user can list"},
      {{"--aprs-is-password=s3cret"}, "the same, in one word"},
      {{"--serial", "ttyUSB0"}, "a device that is no path"},
      {{"--serial", "/dev/ttyUSB0:0"}, "a speed of 0"},
      {{"--serial-kiss"}, "KISS with no serial device"},
      {{"--kiss-tcp", "localhost"}, "a KISS address without its port"},
      {{"--aprs-is", "rotate.aprs2.net:99999"}, "a port past 65535"},
      {{"--aprs-is-user="}, "an empty callsign"},
  };
  // Each list is refused for the one reason beside it; 99999, for example, is a number but no
  // possible TCP port.
  for (const Refusal& r : refusals) EXPECT_EQ(readCommandLine(r.args).action, Action::Refuse) << r.why;
}

TEST(CommandLineText, VersionAndUsageNameTheProgram) {
  // This literal has to change together with kVersionText at each new version.
  EXPECT_STREQ(kVersionText, "pinplot 2.21.0");
  EXPECT_NE(usageText().find("pinplot [--headless [--verbose]] [--workdir DIR] [--base-map FILE] [--check-for-updates] [--status-board [ADDRESS:]PORT]\n"
                 "               [--serial DEVICE[:SPEED] [--serial-kiss]] [--kiss-tcp HOST:PORT]\n"
                 "               [--aprs-is HOST:PORT] [--aprs-is-user CALL] [--aprs-is-password-stdin]\n"
                 "               [--message CALL:TEXT]... [t|import]"),
            std::string::npos);
  // The refusal must quote the offending argument, so the user can see which one was not
  // understood.
  const CommandLine refused = readCommandLine({"--frobnicate"});
  EXPECT_NE(refused.problem.find("--frobnicate"), std::string::npos);
}

}  // namespace
}  // namespace pinplot
