// The instructions file as pinfetch reads it: lines, their kinds, file names and pins.
#include "updater/instructions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "updater/file_names.h"
#include "updater/pins.h"
#include "updater/signature.h"

namespace pinfetch {
namespace {

struct KindCase {
  const char* fault;
  std::string line;
  LineKind kind;
};

TEST(ClassifyLine, EachLineByItsBeginningInTheTablesOrder) {
  const std::vector<KindCase> cases{
      {"a message", "MSG Pinplot 2.22.0 is ready", LineKind::Message},
      {"MSG alone is a message", "MSG", LineKind::Message},
      {"MSG glued to its text is still a message", "MSGhello", LineKind::Message},
      {"msg in lower case is no message but a file name", "msg hello", LineKind::FileName},
      {"an http URL", "http://update.example/pinplot", LineKind::Url},
      {"an https URL begins with http", "https://update.example/pinplot", LineKind::Url},
      {"http alone begins with http", "http", LineKind::Url},
      {"HTTP in upper case is a file name", "HTTP://update.example/pinplot", LineKind::FileName},
      {"a question", "STOPMSG Close your map program", LineKind::Question},
      {"stopmsg in lower case is a file name", "stopmsg wait", LineKind::FileName},
      {"a comment", "; published 2026-12-01", LineKind::Comment},
      {"the version line is a comment", ";PINPLOT VERSION:22200", LineKind::Comment},
      {"a pin is a comment", ";SHA256 00 pinplot", LineKind::Comment},
      {"an empty line", "", LineKind::Empty},
      {"a blank is not an empty line but a file name", " ", LineKind::FileName},
      {"a blank before MSG makes a file name", " MSG x", LineKind::FileName},
      {"a file name", "pinplot", LineKind::FileName},
      {"a name with a path is classified as a file (refused later)", "../pinplot.cfg", LineKind::FileName},
  };
  for (const KindCase& c : cases) EXPECT_EQ(classifyLine(c.line), c.kind) << c.fault;
}

struct LinesCase {
  const char* fault;
  std::string text;
  std::vector<std::string> lines;
};

TEST(InstructionLines, EndAtCrLfAndALoneCrButNotALoneLf) {
  const std::vector<LinesCase> cases{
      {"CR LF ends lines", "MSG a\r\npinplot\r\n", {"MSG a", "pinplot"}},
      {"a lone CR ends a line", "MSG a\rpinplot\r", {"MSG a", "pinplot"}},
      {"a lone LF stays in the line", "MSG a\npinplot\r\n", {"MSG a\npinplot"}},
      {"a last line without its end counts", "a\r\nb", {"a", "b"}},
      {"empty lines are kept, to be skipped", "a\r\n\r\n\rb", {"a", "", "", "b"}},
      {"LF CR is a line with an LF in it, then its end", "a\n\rb", {"a\n", "b"}},
      {"an empty text has no lines", "", {}},
      {"a line end alone is one empty line", "\r\n", {""}},
  };
  for (const LinesCase& c : cases) EXPECT_EQ(instructionLines(c.text), c.lines) << c.fault;
}

TEST(PlainNameProblem, NamesThatCouldLeaveTheWorkingFolderAreRefused) {
  struct Case {
    std::string name;
    const char* problem;  // nullptr: a plain name
  };
  const std::vector<Case> cases{
      {"pinplot", nullptr},
      {"pinfetchXX", nullptr},
      {"pinplot.chm", nullptr},
      {"read me.txt", nullptr},
      {".pinplotrc", nullptr},
      {"a-b", nullptr},
      {"\xe9t\xe9.txt", nullptr},
      {"../pinplot.cfg", "holds a \"/\""},
      {"/etc/passwd", "is an absolute path"},
      {"sub/dir", "holds a \"/\""},
      {"sub\\dir", "holds a \"\\\""},
      {"..\\pinplot.cfg", "holds a \"\\\""},
      {"..", "is \"..\""},
      {".", "is \".\""},
      {"-rf", "starts with \"-\""},
      {"tab\there", "holds a control character"},
      {"line\nend", "holds a control character"},
      {std::string("nul\0byte", 8), "holds a control character"},
      {"del\x7f", "holds a control character"},
      {"", "is empty"},
  };
  for (const Case& c : cases) {
    const auto problem = plainNameProblem(c.name);
    if (c.problem == nullptr) EXPECT_FALSE(problem.has_value()) << c.name << ": " << problem.value_or("");
    else EXPECT_EQ(problem.value_or("(accepted)"), c.problem) << c.name;
  }
}

const std::string kHelloDigest = "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824";  // "hello"

TEST(ReadPin, OnlyAWellFormedPinPins) {
  struct Case {
    const char* fault;
    std::string line;
    bool pins;
    std::string name;
  };
  const std::string upper = "2CF24DBA5FB0A30E26E83B2AC5B9E29E1B161E5C1FA7425E73043362938B9824";
  const std::vector<Case> cases{
      {"a pin", ";SHA256 " + kHelloDigest + " pinplot", true, "pinplot"},
      {"upper-case hex pins too", ";SHA256 " + upper + " pinplot", true, "pinplot"},
      {"the name is the rest of the line, blanks included", ";SHA256 " + kHelloDigest + " read me.txt", true,
       "read me.txt"},
      {"a short digest is a plain comment", ";SHA256 " + kHelloDigest.substr(1) + " pinplot", false, ""},
      {"a long digest is a plain comment", ";SHA256 " + kHelloDigest + "0 pinplot", false, ""},
      {"a digest with a non-hex digit", ";SHA256 " + kHelloDigest.substr(1) + "g pinplot", false, ""},
      {"no name", ";SHA256 " + kHelloDigest + " ", false, ""},
      {"the prefix keeps its case", ";sha256 " + kHelloDigest + " pinplot", false, ""},
      {"two blanks after the prefix", ";SHA256  " + kHelloDigest + " pinplot", false, ""},
  };
  for (const Case& c : cases) {
    const auto pin = readPin(c.line);
    ASSERT_EQ(pin.has_value(), c.pins) << c.fault;
    if (!pin) continue;
    EXPECT_EQ(pin->digest, kHelloDigest) << c.fault;
    EXPECT_EQ(pin->name, c.name) << c.fault;
  }
}

TEST(Pins, AFileMatchesOnlyItsOwnUnambiguousPin) {
  const std::string other = sha256Hex("other");
  const Pins pins({";SHA256 " + kHelloDigest + " pinplot", "http://x/pinplot", "pinplot",
                   ";SHA256 " + kHelloDigest + " twice", ";SHA256 " + kHelloDigest + " twice",
                   ";SHA256 " + kHelloDigest + " conflict", ";SHA256 " + other + " conflict",
                   ";SHA256 " + kHelloDigest + " after"});
  EXPECT_EQ(pins.check("pinplot", "hello"), PinCheck::Matches);
  EXPECT_EQ(pins.check("pinplot", "hellO"), PinCheck::Differs);
  EXPECT_EQ(pins.check("pinplot", ""), PinCheck::Differs);
  EXPECT_EQ(pins.check("PINPLOT", "hello"), PinCheck::Unpinned) << "names are compared exactly";
  EXPECT_EQ(pins.check("pinfetchXX", "hello"), PinCheck::Unpinned);
  EXPECT_EQ(pins.check("twice", "hello"), PinCheck::Matches) << "the same pin twice is one pin";
  EXPECT_EQ(pins.check("conflict", "hello"), PinCheck::Differs);
  EXPECT_EQ(pins.check("conflict", "other"), PinCheck::Differs);
  EXPECT_EQ(pins.check("after", "hello"), PinCheck::Matches) << "a pin below its file line counts";
}

}  // namespace
}  // namespace pinfetch
