/*
 * Turns degree and minute pieces into a shown position and rejects one that lies off the earth.
 * decodePosition converts both halves through degreesAndMinutes, tests the hemisphere letters and
 * ends in setPosition, which fills text and value together. checkOnEarth runs last, once a
 * decoder's steps have settled the outcome. sentenceFields cuts off what stands before a sentence,
 * so that field numbers hold with or without a packet header.
 */
#include "decode/decoder_support.h"

#include <cmath>

#include "common/comma_fields.h"
#include "common/text.h"

namespace pinplot {

namespace {

double magnitudeOf(const std::optional<std::string>& text, std::optional<double> value) {
  return std::fabs(value ? *value : readLenient(text.value_or("")));
}

}  // namespace

void checkOnEarth(Decoded& decoded) {
  if (!decoded.isPosition()) return;
  // Exactly 90 and exactly 180 still pass.
  if (magnitudeOf(decoded.latitude, decoded.latitudeDegrees) > 90 ||
      magnitudeOf(decoded.longitude, decoded.longitudeDegrees) > 180) {
    rejectWith(decoded, kTypeMismatch);
  }
}

StrictReading degreesAndMinutes(std::string_view degrees, std::string_view minutes) {
  const StrictReading m = readStrictChecked(minutes);
  if (m.error != 0) return m;
  const StrictReading d = readStrictChecked(degrees);
  if (d.error != 0) return d;
  // 4807.038 arrives as 48 and 07.038: 7.038 / 60 + 48 = 48.1173.
  return {.value = m.value / 60 + d.value};
}

void setPosition(Decoded& decoded, double latitude, double longitude) {
  ShownNumber shownLatitude = shownFourDecimal(latitude);
  ShownNumber shownLongitude = shownNumber(longitude);
  decoded.latitude = std::move(shownLatitude.text);
  decoded.latitudeDegrees = shownLatitude.value;
  decoded.longitude = std::move(shownLongitude.text);
  decoded.longitudeDegrees = shownLongitude.value;
}

namespace {

// The status line of a hemisphere letter that is neither of its two; "" when both are good.
std::string_view hemisphereFault(const PositionPieces& p) {
  if (!iequals(p.northsouth, "N") && !iequals(p.northsouth, "S")) return "BAD GPS DATA LINE (Lat)... skipping";
  if (!iequals(p.eastwest, "W") && !iequals(p.eastwest, "E")) return "BAD GPS DATA LINE (Long.)... skipping";
  return "";
}

}  // namespace

void decodePosition(const PositionPieces& pieces, Decoded& d) {
  const StrictReading latitude = degreesAndMinutes(pieces.latitudeDegrees, pieces.latitudeMinutes);
  if (latitude.error != 0) return rejectWith(d, latitude.error);
  // Stored between the two conversions: a bad longitude still leaves this letter, a bad latitude
  // leaves neither letter.
  d.northsouth = std::string(pieces.northsouth);
  const StrictReading longitude = degreesAndMinutes(pieces.longitudeDegrees, pieces.longitudeMinutes);
  if (longitude.error != 0) {
    d.latitude = numberText(latitude.value);
    return rejectWith(d, longitude.error);
  }
  d.eastwest = std::string(pieces.eastwest);
  if (const std::string_view fault = hemisphereFault(pieces); !fault.empty()) {
    // Both letters are already stored as written; the numbers are kept as text only, without their
    // degree values.
    d.latitude = numberText(latitude.value);
    d.longitude = numberText(longitude.value);
    d.outcome = Decoded::Outcome::Rejected;
    d.message = fault;
    return;
  }
  setPosition(d, latitude.value, longitude.value);
}

std::vector<std::string> sentenceFields(std::string_view line, std::string_view sentence) {
  const std::size_t at = instr(line, sentence);
  // instr counts from 1 and gives 0 for no match, hence at - 1 for substr.
  return readCommaFields(at == 0 ? line : line.substr(at - 1));
}

std::vector<std::string> sentenceFields(std::string_view line, std::string_view sentence, std::size_t count) {
  std::vector<std::string> fields = sentenceFields(line, sentence);
  // This throws, so call it inside decodeGuarded; findStation takes the other overload and reports
  // the shortage itself.
  requireFields(fields, count);
  return fields;
}

}  // namespace pinplot
