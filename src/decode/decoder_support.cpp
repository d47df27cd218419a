#include "decode/decoder_support.h"

#include <cmath>

#include "common/comma_fields.h"
#include "common/text.h"

namespace pinplot {

Decoded checkedOnEarth(Decoded decoded) {
  if (!decoded.isPosition()) return decoded;
  if (std::fabs(readLenient(decoded.latitude.value_or(""))) > 90 ||
      std::fabs(readLenient(decoded.longitude.value_or(""))) > 180) {
    return rejectedWith(kTypeMismatch, std::move(decoded));
  }
  return decoded;
}

StrictReading degreesAndMinutes(std::string_view degrees, std::string_view minutes) {
  const StrictReading m = readStrictChecked(minutes);
  if (m.error != 0) return m;
  const StrictReading d = readStrictChecked(degrees);
  if (d.error != 0) return d;
  return {.value = m.value / 60 + d.value};
}

std::string finishedLatitude(const std::string& latitude) { return fourDecimal(readStrict(latitude)); }

namespace {

// The status line of a hemisphere letter that is neither of its two; "" when both are good.
std::string_view hemisphereFault(const Decoded& d) {
  if (!iequals(*d.northsouth, "N") && !iequals(*d.northsouth, "S")) return "BAD GPS DATA LINE (Lat)... skipping";
  if (!iequals(*d.eastwest, "W") && !iequals(*d.eastwest, "E")) return "BAD GPS DATA LINE (Long.)... skipping";
  return "";
}

}  // namespace

Decoded decodePosition(const PositionPieces& pieces) {
  Decoded d;
  const StrictReading latitude = degreesAndMinutes(pieces.latitudeDegrees, pieces.latitudeMinutes);
  if (latitude.error != 0) return rejectedWith(latitude.error);
  d.latitude = numberText(latitude.value);
  d.northsouth = pieces.northsouth;
  const StrictReading longitude = degreesAndMinutes(pieces.longitudeDegrees, pieces.longitudeMinutes);
  if (longitude.error != 0) return rejectedWith(longitude.error, std::move(d));
  d.longitude = numberText(longitude.value);
  d.eastwest = pieces.eastwest;
  if (const std::string_view fault = hemisphereFault(d); !fault.empty()) {
    return rejectedSaying(std::string(fault), std::move(d));
  }
  d.latitude = finishedLatitude(*d.latitude);
  return d;
}

std::vector<std::string> sentenceFields(std::string_view line, std::string_view sentence) {
  const std::size_t at = instr(line, sentence);
  return readCommaFields(at == 0 ? line : line.substr(at - 1));
}

std::vector<std::string> sentenceFields(std::string_view line, std::string_view sentence, std::size_t count) {
  std::vector<std::string> fields = sentenceFields(line, sentence);
  requireFields(fields, count);
  return fields;
}

}  // namespace pinplot
