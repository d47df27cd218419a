/*
 * Checks that dialogs without a screen never wait for a user: each one prints a single line to the
 * given stream and returns its default answer. The tests compare the complete stream text, so
 * additional output fails as well as wrong output.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <sstream>
#include <string>

#include "platform/headless_dialogs.h"

namespace pinplot {
namespace {

// The expected line is stored without its line end; the test adds it.
struct BoxCase {
  const char* what;
  MessageBox box;
  MessageAnswer answer;
  std::string line;
};

// Cases are named by what they check in the test log.
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.what; }


class HeadlessMessage : public ::testing::TestWithParam<BoxCase> {};

TEST_P(HeadlessMessage, PrintsOneLineAndAnswersWithTheDefault) {
  const BoxCase& c = GetParam();
  std::ostringstream out;
  HeadlessDialogs dialogs(out);
  EXPECT_EQ(dialogs.message(c.box), c.answer) << c.what;
  EXPECT_EQ(out.str(), c.line + "\n") << c.what;
}

// Default buttons count from 1 in the order shown in the brackets: 2 of Yes/No gives No, and 3 of
// Yes/No/Cancel gives Cancel. In the third case "\r\n" turns into one " | " and not two, so the
// pair has to be handled before its single characters.
INSTANTIATE_TEST_SUITE_P(
    Boxes, HeadlessMessage,
    ::testing::Values(
        BoxCase{"the import notice, with its own title",
                {.prompt = "Pinplot has completed the import of the PINPLOT.IMP file.",
                 .buttons = MessageButtons::Ok, .title = "PINPLOT IMPORT NOTICE"},
                MessageAnswer::Ok,
                "pinplot: message \"PINPLOT IMPORT NOTICE\": Pinplot has completed the import of the "
                "PINPLOT.IMP file. [OK] -> OK"},
        BoxCase{"a box with no title shows the program's title; OK is the first button",
                {.prompt = "Are you sure you want to EXIT THE PINPLOT PROGRAM?",
                 .buttons = MessageButtons::OkCancel},
                MessageAnswer::Ok,
                "pinplot: message \"Pinplot\": Are you sure you want to EXIT THE PINPLOT PROGRAM? [OK/Cancel] -> OK"},
        BoxCase{"a second default button answers No; every kind of line break stays on the one line",
                {.prompt = "first\r\nsecond\nthird\rfourth", .buttons = MessageButtons::YesNo, .title = "T",
                 .defaultButton = 2},
                MessageAnswer::No,
                "pinplot: message \"T\": first | second | third | fourth [Yes/No] -> No"},
        BoxCase{"the third button of Yes/No/Cancel",
                {.prompt = "p", .buttons = MessageButtons::YesNoCancel, .title = "T", .defaultButton = 3},
                MessageAnswer::Cancel, "pinplot: message \"T\": p [Yes/No/Cancel] -> Cancel"}));

// Both inputs write to the same stream, so the expected text holds two lines in call order. An
// empty title falls back to the program's name, and an empty default is still printed, as a pair
// of quotes, and returned.
TEST(HeadlessInput, AnswersWithTheDefaultText) {
  std::ostringstream out;
  HeadlessDialogs dialogs(out);
  EXPECT_EQ(dialogs.input("Telnet server\r\nand port", "", "rotate.aprs.net"), "rotate.aprs.net");
  EXPECT_EQ(dialogs.input("Name", "Setup", ""), "");
  EXPECT_EQ(out.str(),
            "pinplot: input \"Pinplot\": Telnet server | and port [default \"rotate.aprs.net\"] -> "
            "\"rotate.aprs.net\"\n"
            "pinplot: input \"Setup\": Name [default \"\"] -> \"\"\n");
}

}  // namespace
}  // namespace pinplot
