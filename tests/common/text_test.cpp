/*
 * Checks text search and slicing, comma field reading, line splitting and US English date text by
 * comparing results for literal inputs. No test leaves state behind for another, so they can run
 * in any order.
 */
#include <gtest/gtest.h>

#include "common/comma_fields.h"
#include "common/datetime.h"
#include "common/error.h"
#include "common/files.h"
#include "common/text.h"

namespace pinplot {
namespace {

// Zero stands for no match, since a match on the first character is 1. The optional third argument
// is where the search starts, yet the result still counts from the front: in a:b:c from 3 the
// colon found is 4.
TEST(Text, PositionsCountFromOneAndIgnoreCase) {
  EXPECT_EQ(instr("n0call>APRS:$gpgga", "$GPGGA"), 13u);
  EXPECT_EQ(instr("abc", "d"), 0u);
  EXPECT_EQ(instr("a:b:c", ":", 3), 4u);
  EXPECT_EQ(instr("abc", "abcd"), 0u);
  // A first character without case: candidates that fail, the match at the very end, a start
  // past a match.
  EXPECT_EQ(instr("<U <u <ui>", "<UI>"), 7u);
  // The candidate at 3 agrees for five characters and fails on the blank, so the search has to go
  // on to 9.
  EXPECT_EQ(instr("$$$GPWP $gpwpl", "$GPWPL"), 9u);
  EXPECT_EQ(instr("<UI><UI>", "<ui>", 2), 5u);
  EXPECT_EQ(instr("<UI", "<UI>"), 0u);
  EXPECT_EQ(instr("x<U", "<UI", 2), 0u);
  EXPECT_TRUE(iequals("Stop Comm", "STOP COMM"));
  EXPECT_FALSE(iequals("STOP COM", "STOP COMM"));
}

TEST(Text, SubstringsNeverReadOutsideTheText) {
  EXPECT_EQ(mid("abc", 5), "");
  EXPECT_EQ(mid("abc", 2, 10), "bc");
  EXPECT_EQ(left("abc", 10), "abc");
  EXPECT_EQ(right("abc", 2), "bc");
  EXPECT_EQ(charAt("abc", 4), '\0');
  // A start past the end gives an empty text, but position 0 does not exist and throws.
  EXPECT_THROW(mid("abc", 0), PinplotError);
}

TEST(CommaFields, ReadsFieldsAsTheSentenceReaderDoes) {
  const auto fields = readCommaFields("$GPWPL,4807.038,N,01131.000,E,TEAM7*5C\r");
  ASSERT_EQ(fields.size(), 6u);
  EXPECT_EQ(fields[5], "TEAM7*5C");
  const auto quoted = readCommaFields("a,  \"b,c\" ,,d");
  ASSERT_EQ(quoted.size(), 4u);
  EXPECT_EQ(quoted[1], "b,c");
  EXPECT_EQ(quoted[2], "");
  EXPECT_EQ(fieldAt(quoted, 9), "");
  EXPECT_THROW(requireFields(quoted, 5), PinplotError);
  EXPECT_EQ(readCommaFields(" N ,x")[0], "N") << "blanks after an unquoted field are dropped too";
  EXPECT_EQ(readCommaFields("\" N \",x")[0], " N ") << "a quoted field keeps its blanks";
}

TEST(Lines, SplitAtEveryKindOfLineEnd) {
  const auto lines = splitLines("a\r\nb\nc\rd");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], "d");
  EXPECT_TRUE(splitLines("").empty());
  // A line end closes a line and opens none after it, so a lone CR LF is one empty line.
  EXPECT_EQ(splitLines("\r\n").size(), 1u);
}

TEST(Dates, GeneralDateTimeInUsEnglish) {
  EXPECT_EQ(generalDateTime({2026, 12, 15, 0, 5, 9}), "12/15/2026 12:05:09 AM");
  EXPECT_EQ(generalDateTime({2026, 1, 2, 13, 0, 0}), "1/2/2026 1:00:00 PM");
  EXPECT_EQ(generalDateTime({999, 7, 4, 12, 0, 59}), "7/4/0999 12:00:59 PM") << "a year padded to four digits, noon";
  EXPECT_EQ(generalDateTime({2026, 10, 31, 23, 59, 0}), "10/31/2026 11:59:00 PM");
  EXPECT_EQ(shortDate({-5, 1, 1, 0, 0, 0}), "1/1/-005") << "a sign counts in the width, as printf's";
  EXPECT_EQ(longTime({2026, 1, 1, 11, 7, 3}), "11:07:03 AM");
  // Integer division truncates toward zero and would give 0 here; times before the epoch have to
  // round down.
  EXPECT_EQ(minutesSinceEpoch(-1), -1);
}

}  // namespace
}  // namespace pinplot
