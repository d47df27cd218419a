// APRSfixed ("!", "=") and APRSmoving ("@", "/"): the worked examples, ambiguity, real packets
// from APRS-IS, and the rejections with what they leave in pinplot.err.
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

// Hands the information field over as the classifier does (its first 80 characters) and runs the
// decoder its data type character names.
void decode(TestWorld& world, const std::string& line) {
  // The first colon ends the packet header. A line without one is taken whole as the information
  // field, which lets the tables give bare fields such as "!4903.50N/07201.75W-Test"; such a field
  // must hold no colon of its own, or it would be cut there.
  const auto colon = line.find(':');
  const std::string info = line.substr(colon == std::string::npos ? 0 : colon + 1, 80);
  // A type mismatch record quotes the whole received line, header included, so the full text has
  // to stand in incomingdata before the decoder runs; rawgpsdata gets just the cut field from
  // runDecoder.
  world.state.incomingdata.setText(line);
  if (info[0] == '@' || info[0] == '/') {
    testing::runDecoder(world, APRSmoving, info, kAprsMovingMarker);
  } else {
    testing::runDecoder(world, APRSfixed, info, kAprsFixedMarker);
  }
}

TEST(AprsPositionDecoders, DecodeBothFormsAndRealPackets) {
  // Degrees and minutes become decimal degrees: 4903.50 is 49 + 3.50/60, shown as 49.0583, and
  // 07201.75 is 72 + 1.75/60, shown as 72.0291666666667. Latitude is rounded to four decimals,
  // while longitude keeps up to 15 significant digits, so the two expected texts differ in length.
  // The blanked minutes "03.  " count as 3, and 3/60 gives 49.0500.
  const DecodeCase cases[] = {
      {"!4903.50N/07201.75W-Test", {"49.0583", "N", "72.0291666666667", "W"}, "the ! form"},
      {"=4903.50N/07201.75W-", {"49.0583", "N", "72.0291666666667", "W"}, "the = form"},
      {"@092345z4903.50N/07201.75W>088/036", {"49.0583", "N", "72.0291666666667", "W"}, "the time-stamped form"},
      {"/092345z4903.50N/07201.75W>", {"49.0583", "N", "72.0291666666667", "W"}, "the / form"},
      {"@092345z4903.50S/07201.75E>", {"49.0583", "S", "72.0291666666667", "E"}, "southern, eastern"},
      {"!4903.50n/07201.75w-", {"49.0583", "n", "72.0291666666667", "w"}, "lower-case letters kept"},
      {"!4903.  N/07201.75W-", {"49.0500", "N", "72.0291666666667", "W"}, "two ambiguity blanks read as 3 minutes"},
      {"!4903.50N/07201.75W", {"49.0583", "N", "72.0291666666667", "W"}, "nothing after the hemisphere"},
      {"!9000.00S/18000.00W-", {"90.0000", "S", "180", "W"}, "the poles and the date line are on the earth"},
      // Compressed positions in each form, the block where the plain position would stand.
      {"=/5L!!<*e7>7P[", {"49.5000", "N", "72.7500039377727", "W"}, "compressed position"},
      {"!/5L!!<*e7>7P[>", {"49.5000", "N", "72.7500039377727", "W"}, "compressed position, ! form"},
      {"@092345z/5L!!<*e7>{?!", {"49.5000", "N", "72.7500039377727", "W"}, "compressed position, @ form"},
      {"=b4\\'Xp>S_#  B", {"51.1289", "N", "133.850301633388", "E"}, "the beacon once rejected quietly is decoded"},
      // Real packets, APRS-IS, February 2014.
      {"IR0AAC>APRX28,WIDE2-1,qAR,IR0AAD:!4259.17NI01228.94E#PHG27302/APRX 2.08 - CISAR Assisi",
       {"42.9862", "N", "12.4823333333333", "E"}, "real ! packet, overlay symbol table"},
      {"DB0HML>APU25N,TCPIP*,qAC,THIRD:=5207.23N/00921.62ErINTERMAR Echolink ReLay 432.850 Mhz",
       {"52.1205", "N", "9.36033333333333", "E"}, "real = packet"},
      {"YE0EEE-13>APRX20,TCPIP*,qAC,T2JKTP:!0614.36SI10644.65E& aprxv2.0 Linux Igate TPlink WR1043ND",
       {"6.2393", "S", "106.744166666667", "E"}, "real southern packet"},
      {"KB0VWG>APU25N,TCPIP*,qAC,T2SWEDEN:=2624.37N/09745.51W-KB0VWG IGATE {UIV32N}",
       {"26.4062", "N", "97.7585", "W"}, "real western packet"},
      {"DL3SL-6>APU25N,TCPIP*,qAC,DB0ANF-S2:@051340z4911.30N/00926.79E_045/000g000t041r000P000p000h78b09995/ "
       "1.APRS WX-Station in Hohenlohe  HF>IGATE {UIV32N}",
       {"49.1883", "N", "9.4465", "E"}, "real @ weather report, longer than 80 characters"},
      {"N8VKX-10>APRX26,TCPIP*,qAC,THIRD:/134028h3951.44NI08432.96W#WIDE1 digiGate 10W omni",
       {"39.8573", "N", "84.5493333333333", "W"}, "real / packet, HHMMSSh time stamp"},
      {"AB9FX>APMI01,TCPIP*,qAC,T2POLAND:@051340z4157.95N/08750.67W_000/011g022t023r000p000P000h93b10202L049*Chicago",
       {"41.9658", "N", "87.8445", "W"}, "real @ weather report"},
  };
  for (const auto& c : cases) {
    // A fresh world for each case keeps a position left by the case before from passing as this
    // one's.
    TestWorld world;
    decode(world, c.line);
    testing::expectPosition(world.state, c.position, c.fault);
    // The position fields can hold the right values even when a decoder fails afterwards, so the
    // mark and the error file are checked too. Six characters are the length of the "ERROR " that
    // expectRejected looks for.
    EXPECT_NE(world.state.rawgpsdata.text().substr(0, 6), "ERROR ") << c.fault;
    EXPECT_FALSE(world.hasFile("pinplot.err")) << c.fault;
  }
}

TEST(AprsPositionDecoders, RejectWhatTheyCannotReadWithTheMarkAndTheirRecords) {
  // Three outcomes are told apart: the beacon cut short gets the mark and no record, a wrong or
  // absent hemisphere letter sets a status line and no record, and a field that is unreadable or
  // off the earth writes error 13. A nullptr message leaves the status line unchecked.
  const RejectCase cases[] = {
      {"=b4\\'Xp>S_#", nullptr, Records::None, "the quiet compressed beacon, cut short, leaves no record"},
      {"=B4\\'Xp>S_#", nullptr, Records::None, "the quiet beacon compared without regard to case"},
      {"=b4'Xp>S_#  B", nullptr, Records::TypeMismatch, "without its backslash the beacon is an ordinary failure"},
      {"!490 .  N/07201.75W-", nullptr, Records::TypeMismatch, "three ambiguity blanks: blank between digits"},
      {"!4903.50N/072", nullptr, Records::TypeMismatch, "cut inside the longitude"},
      {"!", nullptr, Records::TypeMismatch, "nothing but the type character"},
      {"@092345z", nullptr, Records::TypeMismatch, "nothing but the time stamp"},
      {"!4903.50X/07201.75W-", "BAD GPS DATA LINE (Lat)... skipping", Records::None, "hemisphere X"},
      {"@092345z4903.50N/07201.75X>", "BAD GPS DATA LINE (Long.)... skipping", Records::None, "hemisphere X"},
      {"!4903.50N/07201.75", "BAD GPS DATA LINE (Long.)... skipping", Records::None, "no longitude letter"},
      {"!9903.50N/07201.75W-", nullptr, Records::TypeMismatch, "latitude 99 lies outside the earth"},
      {"@092345z4903.50S/18100.00E>", nullptr, Records::TypeMismatch, "longitude 181 lies outside the earth"},
  };
  for (const auto& c : cases) {
    TestWorld world;
    // The header makes the received line differ from the information field, so the check can tell
    // the text marked in rawgpsdata (the field) from the one quoted in pinplot.err (the whole
    // line).
    const std::string line = std::string("N0CALL>APRS,WIDE1-1:") + c.line;
    decode(world, line);
    // The time follows the marker directly, so the blank that ends the APRSfixed text matters. The
    // texts are written out here, not taken from the marker constants, so that a changed constant
    // fails the test.
    const std::string marker = c.line[0] == '@' ? " in SUB APRSmoving" : " in SUB APRSfixed ";
    testing::expectRejected(world, c.line, c.message, c.records, marker, line, c.fault);
  }
}

// Both failures happen in one world, which also shows that the second record is appended after the
// first. The expected text is spelled out without expectedErrorFile, so a mistake in that helper
// cannot hide here.
TEST(AprsPositionDecoders, MarkerTextsAreExact) {
  TestWorld world;
  decode(world, "N0CALL>APRS:@092345z4903.5xN/07201.75W>");
  decode(world, "N0CALL>APRS:!4903.5xN/07201.75W>");
  EXPECT_EQ(world.file("pinplot.err"),
            "\r\nERROR  13Type mismatch in SUB APRSmoving12/15/2026 2:30:05 PM\r\n"
            "Non-Critical Pinplot error 13 in rawgpsdata string below...12/15/2026 2:30:05 PM\r\n"
            "N0CALL>APRS:@092345z4903.5xN/07201.75W>\r\n"
            "\r\nERROR  13Type mismatch in SUB APRSfixed 12/15/2026 2:30:05 PM\r\n"
            "Non-Critical Pinplot error 13 in rawgpsdata string below...12/15/2026 2:30:05 PM\r\n"
            "N0CALL>APRS:!4903.5xN/07201.75W>\r\n");
}

TEST(AprsPositionDecoders, FailingLongitudeKeepsTheLatitudeAlreadyWritten) {
  TestWorld world;
  // These values play the part of an earlier report. The latitude is written before the longitude
  // is read, so the failure leaves the new latitude beside the old longitude. It stands unrounded,
  // 49 + 3.50/60 = 49.0583333333333, where a completed decode shows 49.0583.
  world.state.longitude.setText("12.5");
  world.state.eastwest.setText("E");
  decode(world, "N0CALL>APRS:!4903.50N/0720x.75W-");
  testing::expectPosition(world.state, {"49.0583333333333", "N", "12.5", "E"}, "stopped at the longitude");
}

}  // namespace
}  // namespace pinplot

namespace pinplot {
namespace {

// What follows the symbol: the course/speed extension, an altitude in the comment, the comment.
TEST(AprsPositionComment, CourseSpeedAltitudeAndCommentAreRead) {
  // Expected values are in the units of Decoded: degrees, knots and metres. The altitude in the
  // comment is in feet, so 1234 becomes 1234 * 0.3048 = 376.1232. A course and speed that were
  // read are taken out of the comment, whereas the altitude text stays in it, as does an extension
  // that cannot be read, such as "08x/036".
  struct Case {
    const char* info;
    std::optional<double> course, speed, altitude;
    const char* comment;
  } cases[] = {
      {"!4903.50N/07201.75W>088/036/A=001234 en route", 88, 36, 1234 * 0.3048, "/A=001234 en route"},
      {"=4903.50N/07201.75W-Home QTH", std::nullopt, std::nullopt, std::nullopt, "Home QTH"},
      {"@092345z4903.50N/07201.75W>360/000", 360, 0, std::nullopt, ""},  // north, standing still
      {"!4903.50N/07201.75W>000/000", std::nullopt, std::nullopt, std::nullopt, ""},  // nothing known
      {"!4903.50N/07201.75W>08x/036 no extension", std::nullopt, std::nullopt, std::nullopt, "08x/036 no extension"},
      {"!4903.50N/07201.75W>/A=-00100", std::nullopt, std::nullopt, -100 * 0.3048, "/A=-00100"},
      {"!4903.50N/07201.75W>", std::nullopt, std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const std::string info = c.info;
    // The decoders are called directly on the information field, without a window, because these
    // values are checked in the result itself.
    const Decoded d = info[0] == '@' ? APRSmoving(info) : APRSfixed(info);
    ASSERT_TRUE(d.isPosition()) << c.info;
    // An empty optional equals only another empty one, so "360/000" must give a speed of 0 while
    // "000/000" must give none.
    EXPECT_EQ(d.courseDegrees, c.course) << c.info;
    EXPECT_EQ(d.speedKnots, c.speed) << c.info;
    // This has to stop the test on a mismatch, since the comparison below dereferences the
    // decoder's altitude whenever one is expected.
    ASSERT_EQ(d.altitudeMetres.has_value(), c.altitude.has_value()) << c.info;
    if (c.altitude) {
      EXPECT_NEAR(*d.altitudeMetres, *c.altitude, 1e-9) << c.info;
    }
    EXPECT_EQ(d.comment, c.comment) << c.info;
  }
}

}  // namespace
}  // namespace pinplot
