// The instructions file as pinfetch reads it: lines, their kinds and file names.
#include "updater/instructions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "updater/file_names.h"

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

}  // namespace
}  // namespace pinfetch
