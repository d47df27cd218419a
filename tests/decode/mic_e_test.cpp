// micencoded: the worked example in both forms, a real packet, the custom-message destination
// characters, the longitude wrap rules, the choice of the information field, and the failures.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "decode/decoder_checks.h"
#include "decode/decoders.h"

namespace pinplot {
namespace {

using testing::expectedErrorFile;
using testing::DecodeCase;
using testing::Position;
using testing::Records;
using testing::TestWorld;

// The line goes into incomingdata before the decoder runs because the note after an error 13
// quotes that field, not the decoder's argument. Here both hold the same text, so the checks can
// pass one line as raw and as incoming text.
void decode(TestWorld& world, const std::string& line) {
  world.state.incomingdata.setText(line);
  testing::runDecoder(world, micencoded, line, kMicEMarker);
}

// In the minutes a destination letter that gives no digit is no failure. S32LPT keeps the 2 as the
// tens, and 20 / 60 makes 33.3333; S3KU6T has no digit in front, so nothing is added to 33. The
// degrees are stricter, as the reject cases show.
TEST(MicEDecoder, DecodesDestinationAndInformationBytes) {
  // The destination S32UPT carries 3, 3, 2, 5, 0, 4, that is 33 degrees 25.04 minutes, and 25.04 /
  // 60 gives 33.4173. The longitude bytes count from 28: ( is 40, so 12, plus 100 for the P; _
  // gives 67, less 60 is 7 minutes; f gives 74 hundredths, and 7.74 / 60 makes 112.129. In the row
  // without a pair, E, S and T of TEST-1 take those places: 41 + 100, 55 and 56 give 141.926.
  const DecodeCase cases[] = {
      {"TEST-1>S32UPT,WIDE2-2:'(_fn}Oj/", {"33.4173", "N", "112.129", "W"}, "apostrophe form, offset from P"},
      {"TEST-1>S32UPT,WIDE2-2:`(_fn}Oj/", {"33.4173", "N", "112.129", "W"}, "grave-accent form"},
      {"TEST-1>S32U6T,WIDE2-2:'(_fn}Oj/", {"33.4273", "N", "12.129", "W"}, "no offset from 6 (digit 6)"},
      {"N2PYI-3>T2RY4Q,qAo,WA8LMF-13:`h3\\l &/\"7Q}", {"42.4902", "N", "76.394", "W"}, "real packet, APRS-IS 2014"},
      {"N2PYI-3>E2CY4Q,qAo,WA8LMF-13:`h3\\l &/\"7Q}", {"42.4902", "N", "76.394", "W"},
       "custom-message E and C carry 4 and 2, not 5 and 3"},
      {"TEST-1>AJ2UPT:'(_fn}Oj/", {"9.4173", "N", "112.129", "W"}, "custom-message A and J carry 0 and 9"},
      {"TEST-1>S3KU6T:'(_fn}Oj/", {"33.0000", "N", "12.129", "W"}, "K gives B: the lenient minutes read 0"},
      {"TEST-1>S32UP4:'(_fn}Oj/", {"33.4173", "N", "112.129", "E"}, "digit 6th character: east"},
      {"TEST-1>S325PT:'(_fn}Oj/", {"33.4173", "S", "112.129", "W"}, "digit 4th character: south"},
      {"TEST-1>S32LPT:'(_fn}Oj/", {"33.3333", "S", "112.129", "W"}, "L as 4th character: south, its digit C ends the minutes"},
      {"TEST-1>S32UPT:'q_fn}Oj/", {"33.4173", "N", "105.129", "W"}, "q with the offset: 185 wraps to 105"},
      {"TEST-1>S32UPT:'{_fn}Oj/", {"33.4173", "N", "5.129", "W"}, "{ with the offset: 195 wraps to 5"},
      {"TEST-1>S32UPT:'(]fn}Oj/", {"33.4173", "N", "112.095666666667", "W"}, "] minutes: 65 wraps to 5"},
      {"TEST-1>S32UPT,WIDE2-2:'xyz:`(_fn}Oj/", {"33.4173", "N", "112.129", "W"}, "the grave pair wins wherever"},
      {"S32UPT:'(_fn}Oj/", {"33.4173", "N", "112.129", "W"}, "no >: the destination is the line start"},
      {"TEST-1>S32UPT:!(_fn", {"33.4173", "N", "141.926", "W"}, "no pair: the line start is the field"},
  };
  for (const auto& c : cases) {
    // A new world for each row: an error file or a position left by an earlier row would falsify
    // the checks.
    TestWorld world;
    decode(world, c.line);
    testing::expectDecoded(world, c.position, c.line, c.fault);
  }
}

// The first three destination characters carry the message code; the position stays as it is.
TEST(MicEDecoder, TheDestinationsFirstThreeCharactersGiveTheMessageCode) {
  // The three characters are read as bits, and the kind of letter picks the standard or the custom
  // names. A custom number is 7 less the bits: A2C is 101, that is 5, so Custom2. A digit fits
  // both kinds.
  const struct {
    const char* destination;
    MicEMessage message;
    const char* fault;
  } cases[] = {
      {"322U6T", MicEMessage::Emergency, "000 in digits"},
      {"L2LU6T", MicEMessage::Emergency, "000 with L, the ambiguity blank that carries no bit"},
      {"SXRU6T", MicEMessage::OffDuty, "111 standard"},
      {"SXuU6T", MicEMessage::Unknown, "a character that is no message bit"},
      {"SX2U6T", MicEMessage::EnRoute, "110 standard"},
      {"S2RU6T", MicEMessage::InService, "101 standard: the real packet's T2R"},
      {"S22U6T", MicEMessage::Returning, "100 standard"},
      {"3XRU6T", MicEMessage::Committed, "011 standard"},
      {"3X2U6T", MicEMessage::Special, "010 standard"},
      {"3Z2U6T", MicEMessage::Special, "010 with Z, the standard form of the blank"},
      {"322P6T", MicEMessage::Emergency, "the fourth character carries no message bit"},
      {"32SU6T", MicEMessage::Priority, "001 standard"},
      {"ABCU6T", MicEMessage::Custom0, "111 custom"},
      {"A2CU6T", MicEMessage::Custom2, "101 custom: E2C's kind"},
      {"32KU6T", MicEMessage::Custom6, "001 custom with K, the custom blank"},
      {"A2SU6T", MicEMessage::Unknown, "standard and custom bits mixed"},
  };
  for (const auto& c : cases) {
    const Decoded decoded = micencoded(std::string("TEST-1>") + c.destination + ":'(_fn}Oj/");
    // Ends the test at a row without a message, because reading an empty optional below would be
    // undefined.
    ASSERT_TRUE(decoded.micEMessage) << c.fault;
    EXPECT_EQ(*decoded.micEMessage, c.message)
        << c.destination << ": " << c.fault << " (got " << micEMessageName(*decoded.micEMessage) << ")";
  }
  EXPECT_STREQ(micEMessageName(MicEMessage::Emergency), "Emergency");
  EXPECT_STREQ(micEMessageName(MicEMessage::Custom0), "Custom-0");
}

TEST(MicEDecoder, CustomMessageHemisphereCharacterKeepsThePreviousHemisphere) {
  TestWorld world;
  // Set beforehand so that a kept S can be told from a written letter. The A still gives the digit
  // 0, and 20.04 / 60 makes 33.3340.
  world.state.northsouth.setText("S");
  decode(world, "TEST-1>S32APT:'(_fn}Oj/");
  testing::expectPosition(world.state, {"33.3340", "S", "112.129", "W"}, "A as 4th character");
}

// The latitude is read in full and only then put in four-decimal form: the field shows the
// result once, the full reading kept by a failure after it (see the short information field).
TEST(MicEDecoder, LatitudeIsReadInFullThenShownInFourDecimalForm) {
  TestWorld world;
  std::vector<std::string> latitudes;
  world.state.latitude.on(Event::Change, [&] { latitudes.push_back(world.state.latitude.text()); });
  decode(world, "TEST-1>S32UPT,WIDE2-2:'(_fn}Oj/");
  // The whole list is compared, so showing 33.4173333333333 before the short form would add an
  // entry and fail.
  EXPECT_EQ(latitudes, (std::vector<std::string>{"33.4173"}));
}

struct RejectCase {
  const char* line;
  Records records;
  const char* fault;
};

TEST(MicEDecoder, RejectsWithTheMarkAndItsRecords) {
  // Characters that are present but make no usable number give error 13; a piece that is too short
  // gives error 5, whose record has no note with the incoming line.
  const RejectCase cases[] = {
      {"TEST-1>SZ2U6T:'(_fn}Oj/", Records::TypeMismatch, "Z gives A: 3A is no number"},
      {"TEST-1>KS2U6T:'(_fn}Oj/", Records::TypeMismatch, "K gives B: B3 is no number"},
      {"TEST-1>S32", Records::InvalidCall, "destination shorter than six characters"},
      {"TEST-1>", Records::InvalidCall, "no destination at all"},
      {"", Records::InvalidCall, "empty line"},
      {"TEST-1>S32UPT:'(_", Records::InvalidCall, "information field without its hundredths byte"},
      {"TEST-1>S32UPT:`", Records::InvalidCall, "information field of its type character only"},
      {"TEST-1>YY2UPT:'(_fn}Oj/", Records::TypeMismatch, "destination YY2UPT: latitude 99 lies outside the earth"},
  };
  for (const auto& c : cases) {
    TestWorld world;
    decode(world, c.line);
    testing::expectRejected(world, c.line, nullptr, c.records, " in SUB MICENCODED ", c.line, c.fault);
  }
}

TEST(MicEDecoder, TheRecordShowsTheReceivedLineWithoutItsOwnLineEnd) {
  for (const char* end : {"\r", "\n", "\r\n"}) {
    TestWorld world;
    const std::string line = "TEST-1>SZ2U6T:'(_fn}Oj/";
    // Only incomingdata gets the line end. The note closes the quoted line with its own CR LF, so
    // an end kept from the input would show as a second one.
    world.state.incomingdata.setText(line + end);
    testing::runDecoder(world, micencoded, line, kMicEMarker);
    EXPECT_EQ(world.file("pinplot.err"), expectedErrorFile(Records::TypeMismatch, " in SUB MICENCODED ", line))
        << "line end of " << std::string(end).size() << " characters";
  }
}

TEST(MicEDecoder, ShortInformationFieldKeepsTheLatitudeAlreadyWritten) {
  TestWorld world;
  // The field stops after the minutes byte _, so the failure comes when 33 + 25.04 / 60 is already
  // written but not yet put in four decimals.
  decode(world, "TEST-1>S32UPT:'(_");
  EXPECT_EQ(world.state.latitude.text(), "33.4173333333333");
  EXPECT_EQ(world.state.northsouth.text(), "N");
  EXPECT_EQ(world.file("pinplot.err"),
            "\r\nERROR  5Invalid procedure call or argument in SUB MICENCODED 12/15/2026 2:30:05 PM\r\n");
}

}  // namespace
}  // namespace pinplot
