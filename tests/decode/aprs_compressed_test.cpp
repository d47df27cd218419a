// The compressed APRS position: worked examples in each hemisphere and with each kind of extra
// data, the blocks it must reject, and random positions encoded here and decoded back.
#include "decode/aprs_compressed.h"

#include <cmath>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/numbers.h"
#include "decode/decoder_checks.h"

namespace pinplot {
namespace {

using testing::Position;

void expectTexts(const Decoded& d, const Position& p, const std::string& why) {
  EXPECT_EQ(d.latitude.value_or("<none>"), p.latitude) << why;
  EXPECT_EQ(d.northsouth.value_or("<none>"), p.northsouth) << why;
  EXPECT_EQ(d.longitude.value_or("<none>"), p.longitude) << why;
  EXPECT_EQ(d.eastwest.value_or("<none>"), p.eastwest) << why;
}

// A block and what it holds, decoded by hand (base-91 digits are the character codes less 33).
struct WorkedExample {
  const char* position;  // the text from the symbol table character on
  Position texts;
  CompressedExtra extra;
  double value;  // the course in degrees, the range in miles or the altitude in feet
  // Stays 0 in each row that is not CourseSpeed, because the test compares it without looking at
  // extra first. A CourseSpeed row may hold 0 too, as the one heading north does.
  double speedKnots;
  const char* fault;
};

// Each block goes through both entry points: decodeCompressedPosition for the texts,
// readCompressedPosition for the numbers behind them. Latitude worked once: 5L!! has digits 20,
// 43, 0, 0, so y = 20*91^3 + 43*91^2 = 15427503, and 90 - y/380926 = 49.5. Longitude is x/190463 -
// 180 in the same way. The real packets carry comment text after the block, which must not disturb
// the reading.
TEST(CompressedPosition, WorkedExamples) {
  const WorkedExample cases[] = {
      // Real packets, APRS-IS, February 2014 (the information field from the symbol table on).
      {"R4o0p0'@k& sT", {"50.7136", "N", "120.37610454524", "W"}, CompressedExtra::None, 0, 0,
       "north-west: y 14965211, x 11356146; c blank: nothing, whatever the type byte"},
      {"/[bo(URDO& sT 30m iGate", {"26.1708", "S", "27.8865291421431", "E"}, CompressedExtra::None, 0, 0,
       "south-east: y 44252488, x 39594692"},
      {"L5kI-PtD,#  BDIGI-URBACH {UIV32}", {"48.8165", "N", "9.58199755333058", "E"}, CompressedExtra::None, 0, 0,
       "north-east: y 15687866, x 36108356"},
      {"I`ECa?:=$&  BIgate Activo-25 de Mayo", {"35.4213", "S", "60.2039976268357", "W"}, CompressedExtra::None, 0, 0,
       "south-west: y 47776247, x 22816706"},
      {"I=^`v6)e,&DaS pete@ae5pl.net", {"33.2673", "N", "96.5326703874243", "W"}, CompressedExtra::Altitude,
       659.518914, 0, "type S (50) names GGA: c D s a are 35*91+64 = 3249, 1.002^3249 feet"},
      {"/=e^,636--{5C  146.78- PL114.8", {"33.1158", "N", "96.1203383334296", "W"}, CompressedExtra::Range,
       9.321914, 0, "c { is the range: s 5 (20), 2 * 1.08^20 miles"},
      {"/:wgjGXfn_??bg028t063r000p000P000h72b09886B", {"38.6570", "N", "27.2274982542541", "W"},
       CompressedExtra::CourseSpeed, 120, 9.062657, "c ? (30): course 120; s ? (30): 1.08^30 - 1 knots"},
      // The protocol document's own example, and the same block with GGA altitude.
      {"/5L!!<*e7>7P[", {"49.5000", "N", "72.7500039377727", "W"}, CompressedExtra::CourseSpeed, 88, 36.232012,
       "type [ (58) names RMC: c 7 (22) course 88, s P (47) 1.08^47 - 1 knots"},
      {"/5L!!<*e7OS]S", {"49.5000", "N", "72.7500039377727", "W"}, CompressedExtra::Altitude, 10004.520051, 0,
       "type S names GGA: c S s ] are 50*91+60 = 4610, 1.002^4610 feet"},
      {"/5L!!<*e7>!!_", {"49.5000", "N", "72.7500039377727", "W"}, CompressedExtra::CourseSpeed, 360, 0,
       "course character ! (0) is north, shown as 360 since 0 means no course"},
      {"/5L!!<*e7> !_", {"49.5000", "N", "72.7500039377727", "W"}, CompressedExtra::None, 0, 0,
       "blank course character: nothing"},
      {"/5L!!<*e7>! _", {"49.5000", "N", "72.7500039377727", "W"}, CompressedExtra::None, 0, 0,
       "blank speed character: nothing"},
      {"/5L!!<*e7}{?C", {"49.5000", "N", "72.7500039377727", "W"}, CompressedExtra::Range, 2 * std::pow(1.08, 30), 0,
       "symbol code } is allowed"},
      {"a!!!!!!!!>  !", {"90.0000", "N", "180", "W"}, CompressedExtra::None, 0, 0,
       "all digits 0: the north pole on the date line; overlay table a"},
  };
  for (const auto& c : cases) {
    const Decoded d = decodeCompressedPosition(c.position);
    EXPECT_TRUE(d.isPosition()) << c.fault;
    expectTexts(d, c.texts, c.fault);
    const std::optional<CompressedPosition> p = readCompressedPosition(c.position);
    // The lines below dereference p, so an empty result has to end the test here rather than
    // merely be noted.
    ASSERT_TRUE(p.has_value()) << c.fault;
    EXPECT_EQ(p->symbolTable, c.position[0]) << c.fault;
    // The symbol code follows one table character and two groups of four digits, hence index 9.
    EXPECT_EQ(p->symbolCode, c.position[9]) << c.fault;
    EXPECT_EQ(p->extra(), c.extra) << c.fault;
    // An accessor that does not belong to the row's kind of extra data has to give nothing or 0.
    // In the altitude row with 10004.52 feet, for instance, course and range are both expected as
    // 0. A block read as two kinds at once would fail here even if extra() were right.
    EXPECT_NEAR(p->courseDegrees().value_or(0), c.extra == CompressedExtra::CourseSpeed ? c.value : 0, 1e-9) << c.fault;
    // The expected speeds are written with six decimals, so the tolerance is wider than for the
    // course, which is a whole multiple of 4 degrees.
    EXPECT_NEAR(p->speedKnots().value_or(0), c.speedKnots, 1e-6) << c.fault;
    EXPECT_NEAR(p->rangeMiles().value_or(0), c.extra == CompressedExtra::Range ? c.value : 0, 1e-6) << c.fault;
    EXPECT_NEAR(p->altitudeFeet().value_or(0), c.extra == CompressedExtra::Altitude ? c.value : 0, 1e-6) << c.fault;
  }
}

// The codes 58 and 26 differ by exactly 32, so the first two blocks agree in every other bit of
// the type byte and only bit 5 can explain the different answers.
TEST(CompressedPosition, TypeByteBitFiveIsTheCurrentFix) {
  EXPECT_TRUE(readCompressedPosition("/5L!!<*e7>7P[")->currentFix()) << "[ is 58: bit 5 set";
  EXPECT_FALSE(readCompressedPosition("/5L!!<*e7>7P;")->currentFix()) << "; is 26: bit 5 clear";
  EXPECT_FALSE(readCompressedPosition("/5L!!<*e7> P[")->currentFix()) << "blank course: the type byte means nothing";
}

// The first character alone decides, which is why Z and A5L!! count as compressed although they
// are far too short to decode. A digit must always mean the plain form, so a digit overlay is
// written as a letter from a to j.
TEST(CompressedPosition, TheSymbolTableCharacterTellsTheForm) {
  const struct {
    const char* position;
    bool compressed;
    const char* fault;
  } cases[] = {
      {"/5L!!<*e7>7P[", true, "primary table"},   {"\\5L!!<*e7>7P[", true, "alternate table"},
      {"A5L!!", true, "overlay A"},               {"Z", true, "overlay Z, the rest is the decoder's"},
      {"a5L!!<*e7>7P[", true, "overlay digit a"}, {"j5L!!<*e7>7P[", true, "overlay digit j"},
      {"4903.50N/07201.75W-", false, "plain position begins with a digit"},
      {"k5L!!<*e7>7P[", false, "k is no table"},  {"{5L!!<*e7>7P[", false, "{ is no table"},
      {" 903.50N/07201.75W-", false, "blank"},    {"", false, "nothing"},
  };
  for (const auto& c : cases) EXPECT_EQ(isCompressedPosition(c.position), c.compressed) << c.fault;
}

TEST(CompressedPosition, MalformedBlocksAreTypeMismatches) {
  using namespace std::string_literals;
  const struct {
    // Has to be a std::string: as a plain character pointer, the row with the NUL byte would end
    // after /5L and test a short block instead.
    std::string position;
    const char* fault;
  } cases[] = {
      {"/5L!!<*e7>7P", "12 characters: the type byte is missing"},
      {"/5L!!", "cut inside the longitude"},
      {"/", "the table character alone"},
      {"", "nothing"},
      {"45L!!<*e7>7P[", "a digit is no symbol table"},
      {"/5L !<*e7>7P[", "blank among the latitude digits"},
      {"/5L!!<*e|>7P[", "| lies above the base-91 digits"},
      {"/5L!!<*e\x7f>7P[", "DEL among the longitude digits"},
      {"/5L!!<*e\xe9>7P[", "a byte above 127 among the longitude digits"},
      {"/5L\0!<*e7>7P["s, "a NUL byte among the latitude digits"},
      {"/5L!!<*e7|7P[", "symbol code |"},
      {"/5L!!<*e7 7P[", "blank symbol code"},
      {"/5L!!<*e7>|P[", "course character |"},
      {"/5L!!<*e7>7\x1f[", "a control character as speed"},
      {"/5L!!<*e7>7P~", "type byte ~"},
  };
  for (const auto& c : cases) {
    const Decoded d = decodeCompressedPosition(c.position);
    EXPECT_EQ(d.outcome, Decoded::Outcome::Rejected) << c.fault;
    EXPECT_EQ(d.error, kTypeMismatch) << c.fault;
    EXPECT_TRUE(d.recorded) << c.fault;
    // Holds even where the latitude digits are good and a later place is bad, as with the type
    // byte ~. The block is checked as a whole before texts are handed out.
    EXPECT_FALSE(d.latitude.has_value()) << c.fault;
    EXPECT_FALSE(readCompressedPosition(c.position).has_value()) << c.fault;
  }
}

// Every byte value in every place of a block whose digits are all 0, so that no single digit
// can move the position off the earth: the block is read exactly when the byte is one its place
// allows, and is otherwise a type mismatch.
TEST(CompressedPosition, EveryByteInEveryPlace) {
  // States the rule for each place apart from the decoder, so the two can be compared. The byte is
  // an int from 0 to 255, because a signed char would turn values above 127 negative.
  const auto allowed = [](std::size_t place, int byte) {
    if (place == 0) return byte == '/' || byte == '\\' || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'j');
    // The top digit { is 123 - 33 = 90, the largest in base 91. A blank lies just below ! and is
    // therefore no digit.
    if (place <= 8) return byte >= '!' && byte <= '{';           // latitude and longitude digits
    if (place == 9) return (byte >= '!' && byte <= '{') || byte == '}';  // symbol code
    // Here the blank is allowed, since a blank course or speed stands for no extra data.
    return byte >= ' ' && byte <= '{';                           // course, speed, type
  };
  // The block below must be exactly kCompressedPositionLength characters long, or block[place]
  // would write past its end or leave places untried.
  for (std::size_t place = 0; place < kCompressedPositionLength; ++place) {
    for (int byte = 0; byte < 256; ++byte) {
      // Built afresh for each byte, so exactly one place differs from the good block. The largest
      // change, a first digit of 90, gives 90*91^3 = 67821390, which is 88.04 south or 176.09 east
      // and still on the earth.
      std::string block = "/!!!!!!!!>!!!";
      block[place] = static_cast<char>(byte);
      const Decoded d = decodeCompressedPosition(block);
      const std::string why = "byte " + std::to_string(byte) + " at place " + std::to_string(place + 1);
      if (allowed(place, byte)) {
        EXPECT_TRUE(d.isPosition()) << why;
      } else {
        EXPECT_EQ(d.outcome, Decoded::Outcome::Rejected) << why;
        EXPECT_EQ(d.error, kTypeMismatch) << why;
      }
    }
  }
}

// Here each character is allowed and only the resulting position is impossible, so the texts are
// already made when the block is rejected. Four { digits give 91^4 - 1 = 68574960. Divided by
// 380926 that is 180.0217, or 90.0217 south; divided by 190463 it is 360.0435, or 180.0435 east.
TEST(CompressedPosition, BeyondTheEarthIsRejectedWithItsTexts) {
  const struct {
    const char* position;
    Position texts;
    const char* fault;
  } cases[] = {
      {"/{{{{<*e7>7P[", {"90.0217", "S", "72.7500039377727", "W"}, "largest latitude digits: 90.02 south"},
      {"/5L!!{{{{>7P[", {"49.5000", "N", "180.043473010506", "E"}, "largest longitude digits: 180.04 east"},
  };
  for (const auto& c : cases) {
    const Decoded d = decodeCompressedPosition(c.position);
    EXPECT_EQ(d.outcome, Decoded::Outcome::Rejected) << c.fault;
    EXPECT_EQ(d.error, kTypeMismatch) << c.fault;
    expectTexts(d, c.texts, c.fault);
  }
}

// The encoder the property test checks the decoder against: the protocol's formulas the other
// way round, each number rounded to the nearest unit.
std::string base91Digits(long value) {
  std::string digits(4, '!');
  // Fills from the right, lowest digit first: 15427503 leaves remainders 0, 0, 43 and 20, giving
  // 5L!!. The value must lie between 0 and 91^4 - 1, as anything above would lose its leading
  // part. The callers reach at most 180*380926 = 68566680.
  for (int k = 3; k >= 0; --k, value /= 91) digits[k] = static_cast<char>('!' + value % 91);
  return digits;
}

// Latitude is counted down from the north pole and longitude eastward from the date line, so
// neither number is negative for positions on the earth. The tail is a symbol code, blank course
// and speed, and a type byte, so the block carries no extra data.
std::string compressedBlock(double latitude, double longitude) {
  const long y = std::lround((90 - latitude) * 380926);
  const long x = std::lround((180 + longitude) * 190463);
  return "/" + base91Digits(y) + base91Digits(x) + ">  !";
}

// The texts hold no sign, so the hemisphere letter supplies it; a letter other than the negative
// one leaves the value positive. A missing text is passed on as x, which is no number, and not as
// a 0 that could pass for the equator.
double signedText(const std::optional<std::string>& text, const std::optional<std::string>& hemisphere,
                  const char* negative) {
  const double value = readStrict(text.value_or("x"));
  return hemisphere.value_or("") == negative ? -value : value;
}

TEST(CompressedPosition, RandomPositionsSurviveEncodingAndDecoding) {
  // The fixed seed makes a failing run repeatable with the same standard library.
  std::mt19937_64 random(20140205);
  std::uniform_real_distribution<double> latitudes(-90, 90);
  std::uniform_real_distribution<double> longitudes(-180, 180);
  for (int n = 0; n < 20000; ++n) {
    const double latitude = latitudes(random);
    const double longitude = longitudes(random);
    const std::string block = compressedBlock(latitude, longitude);
    const std::optional<CompressedPosition> p = readCompressedPosition(block);
    // Stops at the first bad position instead of reporting thousands, and prints the block so it
    // can be tried alone.
    ASSERT_TRUE(p.has_value()) << block;
    // Rounding to whole units costs at most half a unit, about 0.0000013 degrees in latitude and
    // 0.0000026 in longitude, well inside the tolerance.
    ASSERT_NEAR(p->latitude, latitude, 0.00001) << block;
    ASSERT_NEAR(p->longitude, longitude, 0.00001) << block;
    // The texts: the latitude rounded to four decimals, the longitude to 15 digits.
    const Decoded d = decodeCompressedPosition(block);
    ASSERT_TRUE(d.isPosition()) << block;
    // Four decimals can move the latitude by 0.00005, which is added to the tolerance for the
    // block itself. The longitude text keeps 15 digits and needs no such allowance.
    ASSERT_NEAR(signedText(d.latitude, d.northsouth, "S"), latitude, 0.00005 + 0.00001) << block;
    ASSERT_NEAR(signedText(d.longitude, d.eastwest, "W"), longitude, 0.00001) << block;
  }
}

}  // namespace
}  // namespace pinplot
