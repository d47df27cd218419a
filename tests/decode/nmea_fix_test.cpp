// $GPGGA and $GPRMC: the worked examples, published receiver output, the mended minutes piece
// and every way a sentence is rejected, with what the rejection leaves in pinplot.err.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decode/decoder_checks.h"
#include "decode/decoders.h"

namespace pinplot {
namespace {

using testing::expectedErrorFile;
using testing::Position;
using testing::Records;
using testing::TestWorld;

enum class Kind { Gga, Rmc };

// Hands the sentence over as the classifier does and runs its decoder.
void decode(TestWorld& world, Kind kind, const std::string& sentence) {
  // The header goes only into incomingdata, so the tests can tell the two texts apart: rawgpsdata
  // shows the bare sentence the decoder got, and the note after an error 13 quotes the whole
  // packet.
  world.state.incomingdata.setText("N0CALL>APRS:" + sentence);
  if (kind == Kind::Gga) {
    testing::runDecoder(world, gpgga, sentence, kGpggaMarker);
  } else {
    testing::runDecoder(world, gprmc, sentence, kGprmcMarker);
  }
}

struct DecodeCase {
  Kind kind;
  const char* sentence;
  Position position;
  const char* fault;
};

TEST(NmeaFixDecoders, DecodeThePositionOfEverySentenceForm) {
  // 4807.038 is 48 degrees and 7.038 minutes: 7.038 / 60 makes 48.1173, and 01131.000 makes 11 +
  // 31 / 60. Only the latitude is put in four decimals; the longitude keeps up to 15 digits.
  // Cutting the minutes piece drops the fifth decimal, so 33.91590 is read as 33.9159 and gives
  // 8.565265. The checksum is not compared: the lower-case row decodes with the *47 of the
  // upper-case one.
  const DecodeCase cases[] = {
      {Kind::Gga, "$GPGGA,123519,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*47",
       {"48.1173", "N", "11.5166666666667", "E"}, "full-width fields"},
      {Kind::Gga, "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47",
       {"48.1173", "N", "11.5166666666667", "E"}, "three decimals: the minutes piece ends at the comma"},
      {Kind::Gga, "$GPGGA,092725.00,4717.11399,N,00833.91590,E,1,08,1.01,499.6,M,48.0,M,,*5B",
       {"47.2852", "N", "8.565265", "E"}, "five decimals: the minutes piece is cut to 7 characters"},
      {Kind::Gga, "$GPGGA,002153.000,3342.6618,N,11751.3858,W,1,10,1.2,27.0,M,-34.2,M,,0000*5E",
       {"33.7110", "N", "117.85643", "W"}, "western longitude, four-decimal form keeps its zero"},
      {Kind::Gga, "$GPGGA,123519,4807.038,n,01131.000,w,1,08,0.9,545.4,M,46.9,M,,*47",
       {"48.1173", "n", "11.5166666666667", "w"}, "lower-case hemisphere letters stored as written"},
      {Kind::Rmc, "$GPRMC,225446,A,4916.4500,N,12311.1200,W,000.5,054.7,191194,020.3,E*68",
       {"49.2742", "N", "123.185333333333", "W"}, "the fields one place later than in $GPGGA"},
      {Kind::Rmc, "$GPRMC,225446,A,4916.45,N,12311.12,W,000.5,054.7,191194,020.3,E*68",
       {"49.2742", "N", "123.185333333333", "W"}, "two decimals: the minutes piece ends at the comma"},
      {Kind::Rmc, "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A",
       {"48.1173", "N", "11.5166666666667", "E"}, "three decimals, with the magnetic variation's W after"},
      {Kind::Rmc, "$GPRMC,161229.487,A,3723.2475,N,12158.3416,W,0.13,309.62,120598,,*10",
       {"37.3875", "N", "121.97236", "W"}, "published receiver output"},
      {Kind::Rmc, "$GPRMC,235947.000,V,4916.4500,S,12311.1200,E,,,191194,,*1E",
       {"49.2742", "S", "123.185333333333", "E"}, "status V is not read"},
  };
  for (const auto& c : cases) {
    // Each row starts from a new world, so a field the decoder fails to write cannot pass on the
    // value of the row before.
    TestWorld world;
    decode(world, c.kind, c.sentence);
    testing::expectDecoded(world, c.position, c.sentence, c.fault);
  }
}

// The latitude is read in full and only then put in four-decimal form (a bad hemisphere letter
// leaves the full reading shown).
TEST(NmeaFixDecoders, LatitudeIsReadInFullThenShownInFourDecimalForm) {
  TestWorld world;
  std::vector<std::string> latitudes;
  // The listener has to be in place before the first decode and stays for both, so the list holds
  // the changes of two sentences: 49.2742 from the accepted one, then the full 49 + 16.45 / 60
  // from the one with X, which stops before the four-decimal step.
  world.state.latitude.on(Event::Change, [&] { latitudes.push_back(world.state.latitude.text()); });
  decode(world, Kind::Rmc, "$GPRMC,225446,A,4916.4500,N,12311.1200,W,000.5,054.7,191194,020.3,E*68");
  decode(world, Kind::Rmc, "$GPRMC,225446,A,4916.4500,X,12311.1200,W,000.5,054.7,191194,020.3,E*68");
  EXPECT_EQ(latitudes, (std::vector<std::string>{"49.2742", "49.2741666666667"}));
}


// The status line and the records are listed apart because the failures show in different places:
// a blank sentence or a wrong hemisphere letter sets the status line and writes no record, while a
// bad number writes records and has no status line to compare.
struct RejectCase {
  Kind kind;
  const char* sentence;
  const char* message;  // status line afterwards, nullptr when the failure sets none
  Records records;
  const char* fault;
};

TEST(NmeaFixDecoders, RejectBadSentencesWithTheMarkAndTheirRecords) {
  // A missing field is no failure of its own. Its pieces come from the start of the sentence, so
  // the outcome depends on what is missing: number pieces give error 13, a hemisphere letter gives
  // the status line. The range is tested on the finished degrees: 9049.00 is 90 + 49 / 60, about
  // 90.8, and is reported as error 13, like a piece that is no number.
  const RejectCase cases[] = {
      {Kind::Gga, "$GPGGA,123519,,,,,0,00,,,M,,M,,*66", "Blank GPS String", Records::None, "no fix yet"},
      {Kind::Rmc, "$GPRMC,225446,V,,,,,,,191194,,*7E", "Blank GPS String", Records::None, "no fix yet"},
      {Kind::Gga, "$GPGGA", "Blank GPS String", Records::None, "no comma at all"},
      {Kind::Gga, "", "Blank GPS String", Records::None, "empty sentence"},
      {Kind::Gga, "$GPGGA,123519,4807.0a8,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", nullptr,
       Records::TypeMismatch, "letter in the latitude minutes"},
      {Kind::Rmc, "$GPRMC,225446,A,4X16.45,N,12311.12,W,000.5,054.7,191194,020.3,E*68", nullptr,
       Records::TypeMismatch, "letter in the latitude degrees"},
      {Kind::Gga, "$GPGGA,123519,4807.038,N,0113 .000,E,1,08,0.9,545.4,M,46.9,M,,*47", nullptr,
       Records::TypeMismatch, "blank inside the longitude minutes"},
      {Kind::Gga, "$GPGGA,123519,4807.038,N", nullptr, Records::TypeMismatch,
       "too few fields: the longitude pieces come from the sentence start"},
      {Kind::Gga, "$GPGGA,123519,4807.038,X,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47",
       "BAD GPS DATA LINE (Lat)... skipping", Records::None, "hemisphere X"},
      {Kind::Rmc, "$GPRMC,225446,A,4916.45,N,12311.12,X,000.5,054.7,191194,020.3,E*68",
       "BAD GPS DATA LINE (Long.)... skipping", Records::None, "hemisphere X for the longitude"},
      {Kind::Gga, "$GPGGA,123519,4807.038,N,01131.000", "BAD GPS DATA LINE (Long.)... skipping", Records::None,
       "cut after the longitude: the letter comes from the sentence start"},
      {Kind::Rmc, "$GPRMC,225446,A,9049.0D78,N,12311.12,W,000.5,054.7,191194,020.3,E*68", nullptr,
       Records::TypeMismatch, "D is no exponent: the minutes are no number"},
      {Kind::Rmc, "$GPRMC,225446,A,9049.00,N,12311.12,W,000.5,054.7,191194,020.3,E*68", nullptr,
       Records::TypeMismatch, "latitude 90.8 lies outside the earth"},
      {Kind::Gga, "$GPGGA,123519,4807.038,N,18031.000,E,1,08,0.9,545.4,M,46.9,M,,*47", nullptr,
       Records::TypeMismatch, "longitude 180.5 lies outside the earth"},
  };
  for (const auto& c : cases) {
    TestWorld world;
    decode(world, c.kind, c.sentence);
    // Spelled out and not taken from the constants that decode passes, so a changed marker text
    // fails here.
    const std::string marker = c.kind == Kind::Gga ? " in SUB GPGGA " : " in SUB GPRMC ";
    // The incoming text is read back from the world because decode put a header before the
    // sentence.
    testing::expectRejected(world, c.sentence, c.message, c.records, marker, world.state.incomingdata.text(),
                            c.fault);
  }
}

TEST(NmeaFixDecoders, TypeMismatchLeavesRecordAndNoteLinesVerbatim) {
  TestWorld world;
  // The x falls into the minutes piece, x6.45. The failure leaves the record, the note and then
  // the packet with its header.
  decode(world, Kind::Rmc, "$GPRMC,225446,A,49x6.45,N,12311.12,W,,,191194,,*68");
  EXPECT_EQ(world.file("pinplot.err"),
            "\r\nERROR  13Type mismatch in SUB GPRMC 12/15/2026 2:30:05 PM\r\n"
            "Non-Critical Pinplot error 13 in rawgpsdata string below...12/15/2026 2:30:05 PM\r\n"
            "N0CALL>APRS:$GPRMC,225446,A,49x6.45,N,12311.12,W,,,191194,,*68\r\n");
}

TEST(NmeaFixDecoders, BadHemisphereKeepsTheFieldsAlreadyWritten) {
  TestWorld world;
  // All four fields are stored before the hemisphere letters are checked, so the longitude 123 +
  // 11.12 / 60 is there although the latitude's letter is the bad one.
  decode(world, Kind::Gga, "$GPGGA,123519,4916.4500,X,12311.1200,W,1,08,0.9,545.4,M,46.9,M,,*47");
  testing::expectPosition(world.state, {"49.2741666666667", "X", "123.185333333333", "W"},
                          "written before the check, not put in four-decimal form");
}

}  // namespace
}  // namespace pinplot
