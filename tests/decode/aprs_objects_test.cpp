// Objects and items: the worked examples (plain and compressed positions, real and published
// packets), the reports that hold no position to follow, and the live ones whose position
// cannot be read.
#include "decode/aprs_objects.h"

#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "decode/decoder_checks.h"

namespace pinplot {
namespace {

using testing::Position;

// Only a leading semicolon selects decodeObject; anything else goes to decodeItem, so a table row
// has to carry its type character.
Decoded decodeNamed(const std::string& info) { return info[0] == ';' ? decodeObject(info) : decodeItem(info); }

void expectTexts(const Decoded& d, const Position& p, const std::string& why) {
  EXPECT_EQ(d.latitude.value_or("<none>"), p.latitude) << why;
  EXPECT_EQ(d.northsouth.value_or("<none>"), p.northsouth) << why;
  EXPECT_EQ(d.longitude.value_or("<none>"), p.longitude) << why;
  EXPECT_EQ(d.eastwest.value_or("<none>"), p.eastwest) << why;
}

// In an object the name fills nine characters, then come * and seven characters of time stamp, so
// the position starts at index 1 + 9 + 1 + 7 = 18. An item's name ends at its ! and the position
// follows at once, index 6 for TEST. Plain minutes are divided by 60: 07201.75 is 72 + 1.75/60 =
// 72.0291666666667.
TEST(ObjectsAndItems, WorkedExamples) {
  const struct {
    const char* info;
    // The name as it should be reported: blanks that pad its end are gone, while leading and inner
    // ones belong to it.
    const char* unit;
    Position position;
    const char* fault;
  } cases[] = {
      // Real packets, APRS-IS, February 2014.
      {";NETRES   *121226z5002.35N/02200.72EINasz sponsor -- http://www.netres.com.pl", "NETRES",
       {"50.0392", "N", "22.012", "E"}, "object: trailing blanks leave the name"},
      {";ARI_TRANI*010000z4116.27N/01625.73EI Linux APRS Server", "ARI_TRANI",
       {"41.2712", "N", "16.4288333333333", "E"}, "object: a _ inside the nine characters is part of the name"},
      {")iURUGUAY!3123.31SI05757.75W&_ (( iURUGUAY )) iAPRS server www.iaprs.net", "iURUGUAY",
       {"31.3885", "S", "57.9625", "W"}, "item with a plain position, south-west"},
      {")T2HUN!4728.00N/01902.77EIT2 Hungary http://hun.aprs2.net:14501", "T2HUN",
       {"47.4667", "N", "19.0461666666667", "E"}, "item, five-character name"},
      // Published test packets.
      {";SRAL HQ  *100927zS0%E/Th4_a  AKaupinmaenpolku9,open M-Th12-17,F12-14 lcl", "SRAL HQ",
       {"60.2305", "N", "24.8789686185768", "E"}, "compressed object: y 11339979, x 39021863"},
      {";LEADER   *092345z4903.50N/07201.75W>088/036", "LEADER", {"49.0583", "N", "72.0291666666667", "W"},
       "object with course and speed after the position"},
      {")TEST!/0%E/Th4_/  A", "TEST", {"60.2305", "N", "24.8789686185768", "E"}, "compressed item"},
      {")AID #2!4903.50N/07201.75WA", "AID #2", {"49.0583", "N", "72.0291666666667", "W"},
       "item name with a blank and #"},
      {")MyRadio99!4327.00N/00119.00WlMyRadio99", "MyRadio99", {"43.4500", "N", "1.31666666666667", "W"},
       "item name of nine characters, the longest"},
      {")ABC!4327.00N/00119.00Wl", "ABC", {"43.4500", "N", "1.31666666666667", "W"},
       "item name of three characters, the shortest"},
      {";  TEAM 7 *092345z4903.50N/07201.75W>", "  TEAM 7", {"49.0583", "N", "72.0291666666667", "W"},
       "leading blanks stay in the name"},
      {")TEAM 7   !4903.50N/07201.75W>", "TEAM 7", {"49.0583", "N", "72.0291666666667", "W"},
       "an item name's trailing blanks leave it too"},
  };
  for (const auto& c : cases) {
    const Decoded d = decodeNamed(c.info);
    EXPECT_TRUE(d.isPosition()) << c.fault;
    EXPECT_EQ(d.unit.value_or("<none>"), c.unit) << c.fault;
    expectTexts(d, c.position, c.fault);
  }
}

// An object's live or killed mark must stand at index 10. With a name of eight characters that
// index holds the 0 of the time stamp, with ten it holds a blank, and both are refused. An item's
// name ends at the first ! or _, whichever comes first, and must then be three to nine characters
// long.
TEST(ObjectsAndItems, KilledOnesAndBadNamesAreNoPosition) {
  using namespace std::string_literals;
  const struct {
    // A std::string, so that the row with the NUL byte keeps what follows it. That row splits its
    // literal after \0, because \07 would be read as one octal escape.
    std::string info;
    const char* unit;  // the name a killed one still gives, nullptr for none
    const char* fault;
  } cases[] = {
      {";LEADER   _092345z4903.50N/07201.75W>088/036", "LEADER", "killed object"},
      {")AID #2_4903.50N/07201.75WA", "AID #2", "killed item"},
      {";SRAL HQ  _100927zS0%E/Th4_a  A", "SRAL HQ", "killed compressed object"},
      {";LEADER  *092345z4903.50N/07201.75W>", nullptr, "object name of 8 characters"},
      {";LEADER    *092345z4903.50N/07201.75W>", nullptr, "object name of 10 characters"},
      {";*092345z4903.50N/07201.75W>", nullptr, "object without a name"},
      {";LEADER   ", nullptr, "object cut after its name"},
      {";", nullptr, "the type character alone"},
      {";         *092345z4903.50N/07201.75W>", nullptr, "object name of blanks only"},
      {";\xc9QUIPE 1 *092345z4903.50N/07201.75W>", nullptr, "object name with a byte above 127"},
      {";TEAM\t7   *092345z4903.50N/07201.75W>", nullptr, "object name with a tab"},
      {";TEAM\0" "7   *092345z4903.50N/07201.75W>"s, nullptr, "object name with a NUL byte"},
      {")AB!4903.50N/07201.75WA", nullptr, "item name of 2 characters"},
      {")!4903.50N/07201.75WA", nullptr, "item without a name"},
      {")ABCDEFGHIJ!4903.50N/07201.75WA", nullptr, "item name of 10 characters"},
      {")ABCDEFGHIJKLMNOPQRST!4903.50N/07201.75WA", nullptr, "item name of 20 characters"},
      {")ABCDEFGHIJ4903.50N/07201.75WA", nullptr, "no ! or _ within ten characters"},
      {")AB_CD!4903.50N/07201.75WA", nullptr, "the first _ ends the name: two characters"},
      {")   !4903.50N/07201.75WA", nullptr, "item name of blanks only"},
      {")\xc3\xa9quipe!4903.50N/07201.75WA", nullptr, "item name in UTF-8"},
      {")", nullptr, "the type character alone"},
  };
  for (const auto& c : cases) {
    const Decoded d = decodeNamed(c.info);
    // NotPosition is distinct from Rejected: there is nothing here to follow, so no error number
    // is set and nothing is recorded.
    EXPECT_EQ(d.outcome, Decoded::Outcome::NotPosition) << c.fault;
    EXPECT_FALSE(d.recorded) << c.fault;
    EXPECT_EQ(d.error, 0) << c.fault;
    // The killed rows do contain a readable position, and it must still not be handed out.
    EXPECT_FALSE(d.latitude.has_value()) << c.fault;
    // The null pointer has to be replaced before the comparison, since a string cannot be compared
    // with a null character pointer. Only the three killed rows expect a name.
    EXPECT_EQ(d.unit.value_or("<none>"), c.unit ? c.unit : "<none>") << c.fault;
  }
}

// The name and the live mark are good in each row and the fault lies after them. That makes it a
// failed reading instead of a report to pass over, even when the text ends inside the time stamp.
TEST(ObjectsAndItems, UnreadablePositionsOfLiveOnesAreTypeMismatches) {
  const struct {
    const char* info;
    // Set in every row, so unlike in the killed table no null has to be handled.
    const char* unit;
    const char* fault;
  } cases[] = {
      {";SRAL HQ  *100927zS0%E/Th4 a  A", "SRAL HQ", "blank among a compressed object's longitude digits"},
      {";SRAL HQ  *100927zS0%E/Th4_", "SRAL HQ", "compressed object cut after its symbol code"},
      {";LEADER   *0923", "LEADER", "object cut inside its time stamp"},
      {";LEADER   *092345z", "LEADER", "object without a position"},
      {";LEADER   *092345z4903.5xN/07201.75W>", "LEADER", "letter among a plain object's minutes"},
      {")TEST!/0%E/Th4_/  ", "TEST", "compressed item without its type byte"},
      {")TEST!/{{{{Th4_/  A", "TEST", "compressed item beyond the south pole"},
      {")AID #2!4903.50N/072", "AID #2", "plain item cut inside its longitude"},
      {")AID #2!", "AID #2", "item without a position"},
      {")AID #2!*4903.50N/07201.75WA", "AID #2", "neither a digit nor a symbol table where the position begins"},
  };
  for (const auto& c : cases) {
    const Decoded d = decodeNamed(c.info);
    EXPECT_EQ(d.outcome, Decoded::Outcome::Rejected) << c.fault;
    EXPECT_EQ(d.error, kTypeMismatch) << c.fault;
    EXPECT_TRUE(d.recorded) << c.fault;
    // The name is read before the position, and a failure in the position must not take it away
    // again.
    EXPECT_EQ(d.unit.value_or("<none>"), c.unit) << c.fault;
  }
}

// A plain position's bad hemisphere letter is rejected as the "!" form rejects it: by its status
// line, without an error number.
TEST(ObjectsAndItems, BadHemisphereLettersAreRejectedAsInPlainPositions) {
  const struct {
    const char* info;
    // The whole text counts; Lat or Long. tells which of the two letters was refused.
    const char* message;
  } cases[] = {
      {";LEADER   *092345z4903.50X/07201.75W>", "BAD GPS DATA LINE (Lat)... skipping"},
      {")AID #2!4903.50N/07201.75XA", "BAD GPS DATA LINE (Long.)... skipping"},
  };
  for (const auto& c : cases) {
    const Decoded d = decodeNamed(c.info);
    EXPECT_EQ(d.outcome, Decoded::Outcome::Rejected) << c.info;
    // A rejection can come with error 0, so the error number alone does not tell whether decoding
    // succeeded; the outcome does.
    EXPECT_EQ(d.error, 0) << c.info;
    EXPECT_EQ(d.message, c.message) << c.info;
  }
}

}  // namespace
}  // namespace pinplot
