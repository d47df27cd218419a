// gpwpl and gpwgt: the TEAM7 example, the mended minutes and field counting, the field rules,
// and the rejections with what they leave in pinplot.err.
#include <string>

#include <gtest/gtest.h>

#include "decode/decoder_checks.h"
#include "decode/decoders.h"

namespace pinplot {
namespace {

using testing::expectedErrorFile;
using testing::DecodeCase;
using testing::Position;
using testing::Records;
using testing::RejectCase;
using testing::TestWorld;

// The decoder gets the whole line, header and path included, and has to find the sentence in it.
// incomingdata holds the same text for the note after an error 13.
void decodeGpwpl(TestWorld& world, const std::string& line) {
  world.state.incomingdata.setText(line);
  testing::runDecoder(world, gpwpl, line, kGpwplMarker);
}

void decodeGpwgt(TestWorld& world, const std::string& line) {
  world.state.incomingdata.setText(line);
  testing::runDecoder(world, gpwgt, line, kGpwgtMarker);
}

TEST(GpwplDecoder, DecodesTheSentenceWhereverItStands) {
  // The fields count from the $, and 4807.04 is 48 degrees and 7.04 minutes: 7.04 / 60 makes
  // 48.1173. In the row with the line end the CR belongs to the name field, so it does not touch
  // the position, and rawgpsdata still has to show it.
  const DecodeCase cases[] = {
      {"$GPWPL,4807.04,N,01131.00,E,TEAM7*5C", {"48.1173", "N", "11.5166666666667", "E"}, "bare sentence"},
      {"$GPWPL,4807.04,S,01131.00,W,TEAM7*5C", {"48.1173", "S", "11.5166666666667", "W"}, "southern, western"},
      {"$GPWPL,4807.0380,N,01131.0000,E,TEAM7*5C", {"48.1173", "N", "11.5166666666667", "E"},
       "four decimals: the minutes are all characters after the degrees (not 48.0006 and 11)"},
      {"$GPWPL,4807.038,N,01131.000,E,WPTNME*5C", {"48.1173", "N", "11.5166666666667", "E"},
       "published receiver output, three decimals"},
      {"SRC>DEST:$GPWPL,4807.04,N,01131.00,E,TEAM7*5C", {"48.1173", "N", "11.5166666666667", "E"},
       "packet without a path"},
      {"SRC>DEST,WIDE1-1:$GPWPL,4807.04,N,01131.00,E,TEAM7*5C", {"48.1173", "N", "11.5166666666667", "E"},
       "a path's comma does not shift the fields"},
      {"KB7XYZ>APRS,WIDE1-1,WIDE2-1:$GPWPL,4916.45,N,12311.12,W,TEAM7*4C",
       {"49.2742", "N", "123.185333333333", "W"}, "two path entries"},
      {"$GPWPL, 4807.04 , N ,01131.00,\"E\",TEAM7*5C", {"48.1173", "N", "11.5166666666667", "E"},
       "blanks around a field dropped, a quoted field without its quotes"},
      {"$GPWPL,4807.04,N,01131.00,E,TEAM7*5C\r", {"48.1173", "N", "11.5166666666667", "E"}, "line end kept"},
      {"$gpwpl,4807.04,n,01131.00,e,team7*5c", {"48.1173", "n", "11.5166666666667", "e"}, "lower case"},
  };
  for (const auto& c : cases) {
    TestWorld world;
    decodeGpwpl(world, c.line);
    testing::expectDecoded(world, c.position, c.line, c.fault);
  }
}

TEST(GpwgtDecoder, CopiesFieldsThreeToSixUnchanged) {
  // The values are already degrees, so they are copied as text and not put in four-decimal form;
  // abc passes although it is no number. The last row also shows that empty fields count: they
  // bring it to the ten fields the sentence needs.
  const DecodeCase cases[] = {
      {"$GPWGT,1,47.6205,N,122.3493,W,0,0,0,TEAM7*00", {"47.6205", "N", "122.3493", "W"}, "bare sentence"},
      {"N7ABC-9>APRS,WIDE1-1:$GPWGT,1,45.5231,N,122.6765,W,0,0,0,N7ABC-9*00", {"45.5231", "N", "122.6765", "W"},
       "a path's comma does not shift the fields"},
      {"$GPWGT,1,48.0704,x,abc,?,,,,T", {"48.0704", "x", "abc", "?"}, "neither letters nor hemispheres are checked"},
  };
  for (const auto& c : cases) {
    TestWorld world;
    decodeGpwgt(world, c.line);
    testing::expectDecoded(world, c.position, c.line, c.fault);
  }
}

TEST(GpwplDecoder, RejectsWithTheMarkAndItsRecords) {
  // Six fields are needed, the name included, and fewer give error 62. The second row would reach
  // six if the path's comma counted, so it fails as soon as counting starts at the beginning of
  // the line. An empty hemisphere is a wrong letter, not a missing field. In 011 the three degree
  // digits leave nothing for the minutes, and 9107.04 is 91 + 7.04 / 60.
  const RejectCase cases[] = {
      {"$GPWPL,4807.04,N,01131.00,E", nullptr, Records::InputPastEnd, "five fields"},
      {"SRC>DEST,WIDE1-1:$GPWPL,4807.04,N,01131.00,E", nullptr, Records::InputPastEnd,
       "five fields after the sentence's $; the path's comma is not a field"},
      {"$GPWPL,4807.04,X,01131.00,E,TEAM7*5C", "BAD GPS DATA LINE (Lat)... skipping", Records::None, "hemisphere X"},
      {"$GPWPL,4807.04,N,01131.00,Q,TEAM7*5C", "BAD GPS DATA LINE (Long.)... skipping", Records::None,
       "hemisphere Q"},
      {"$GPWPL,4807.04,,01131.00,E,TEAM7*5C", "BAD GPS DATA LINE (Lat)... skipping", Records::None,
       "empty hemisphere"},
      {"$GPWPL,48O7.04,N,01131.00,E,TEAM7*5C", nullptr, Records::TypeMismatch, "letter O for a zero"},
      {"$GPWPL,4807.04,N,011,E,TEAM7*5C", nullptr, Records::TypeMismatch, "longitude without minutes"},
      {"$GPWPL,,N,01131.00,E,TEAM7*5C", nullptr, Records::TypeMismatch, "empty latitude"},
      {"$GPWPL,9107.04,N,01131.00,E,TEAM7*5C", nullptr, Records::TypeMismatch, "latitude 91 lies outside the earth"},
  };
  for (const auto& c : cases) {
    TestWorld world;
    decodeGpwpl(world, c.line);
    testing::expectRejected(world, c.line, c.message, c.records, " in SUB GPWPL ", c.line, c.fault);
  }
}

TEST(GpwgtDecoder, RejectsTooFewFieldsWithErrorSixtyTwo) {
  // The first line has nine fields where ten are needed. The second would have ten if the path's
  // comma counted, so it is rejected only when counting starts at the $.
  for (const char* line : {"$GPWGT,1,47.6205,N,122.3493,W,0,0,TEAM7*00",
                           "N7ABC-9>APRS,WIDE1-1:$GPWGT,1,45.5231,N,122.6765,W,0,0,N7ABC-9*00", "$GPWGT"}) {
    TestWorld world;
    decodeGpwgt(world, line);
    EXPECT_EQ(world.state.rawgpsdata.text(), std::string("ERROR ") + line) << line;
    EXPECT_EQ(world.file("pinplot.err"),
              "\r\nERROR  62Input past end of file in SUB GPWGT 12/15/2026 2:30:05 PM\r\n")
        << line;
  }
}

TEST(GpwgtDecoder, RejectsAPositionOutsideTheEarth) {
  // Here 4807.04 is not split into degrees and minutes as in $GPWPL but taken as 4807 degrees. The
  // value -190.5 tests the lower end of the range. Both are reported as error 13, with the note.
  for (const char* line : {"$GPWGT,1,4807.04,N,122.3493,W,0,0,0,TEAM7*00", "$GPWGT,1,47.6205,N,-190.5,W,0,0,0,TEAM7*00"}) {
    TestWorld world;
    decodeGpwgt(world, line);
    testing::expectRejected(world, line, nullptr, Records::TypeMismatch, " in SUB GPWGT ", line, line);
  }
}

TEST(GpwplDecoder, TypeMismatchLeavesRecordAndNoteLinesVerbatim) {
  TestWorld world;
  // A small l sits where a 1 belongs, so the degrees 011 are good and the minutes piece 3l.00 is
  // no number. The quoted line keeps the header before the $.
  decodeGpwpl(world, "SRC>DEST:$GPWPL,4807.04,N,0113l.00,E,TEAM7*5C");
  EXPECT_EQ(world.file("pinplot.err"),
            "\r\nERROR  13Type mismatch in SUB GPWPL 12/15/2026 2:30:05 PM\r\n"
            "Non-Critical Pinplot error 13 in rawgpsdata string below...12/15/2026 2:30:05 PM\r\n"
            "SRC>DEST:$GPWPL,4807.04,N,0113l.00,E,TEAM7*5C\r\n");
}

}  // namespace
}  // namespace pinplot
