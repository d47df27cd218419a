// The contract of the pure decoders of compressed positions, objects and items, checked on
// arbitrary input by the decoders fuzz target (beside the other decoders) and by the
// compressed_objects_items target (alone, many times faster).
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/numbers.h"
#include "common/text.h"
#include "decode/aprs_compressed.h"
#include "decode/aprs_objects.h"
#include "decode/report.h"

// The pure decoders of compressed positions, objects and items, on the same input: as a
// compressed block, as the position of a "!" "=" "@" "/" report, and as an object's or an
// item's information field. Their contract:
//   - a position has all four texts: the latitude in four-decimal form, the hemisphere letters,
//     and no more than 90 and 180 degrees; an object or item position names its unit;
//   - a rejection says why: an error number or a status message;
//   - a compressed block is never "no position", and is a position only when it is one.
namespace pure {

using pinplot::Decoded;

[[noreturn]] inline void broken(const char* decoder, const char* what) {
  std::fprintf(stderr, "%s broke its contract: %s\n", decoder, what);
  std::abort();
}

// A plain position read from a minutes piece with a sign ("49-3050N") keeps the sign in its
// text, as the "!" form always has; a compressed one never has one.
enum class Sign { Allowed, Never };

inline bool withinDegrees(const std::string& text, double limit, Sign sign) {
  const pinplot::StrictReading r = pinplot::readStrictChecked(text);
  return r.error == 0 && std::fabs(r.value) <= limit && (sign == Sign::Allowed || r.value >= 0);
}

inline bool isFourDecimalText(const std::string& t) {
  const std::size_t point = t.find('.');
  const std::size_t digitsStart = !t.empty() && t[0] == '-' ? 1 : 0;
  if (point == std::string::npos || point == digitsStart || point + 5 != t.size()) return false;
  for (std::size_t i = digitsStart; i < t.size(); ++i) {
    if (i != point && (t[i] < '0' || t[i] > '9')) return false;
  }
  return true;
}

inline bool isLetter(const std::string& t, const char* a, const char* b) {
  return pinplot::iequals(t, a) || pinplot::iequals(t, b);
}

inline void checkPosition(const char* decoder, const Decoded& d, Sign sign) {
  if (!d.latitude || !d.northsouth || !d.longitude || !d.eastwest) broken(decoder, "a position without all four texts");
  if (!isFourDecimalText(*d.latitude)) broken(decoder, "latitude not in four-decimal form");
  if (!isLetter(*d.northsouth, "N", "S") || !isLetter(*d.eastwest, "E", "W")) broken(decoder, "bad hemisphere letter");
  if (!withinDegrees(*d.latitude, 90, sign) || !withinDegrees(*d.longitude, 180, sign)) {
    broken(decoder, "a position off the earth, or with a sign");
  }
  if (d.error != 0) broken(decoder, "a position with an error number");
}

inline void check(const char* decoder, const Decoded& d, Sign sign) {
  if (d.outcome == Decoded::Outcome::Position) checkPosition(decoder, d, sign);
  if (d.outcome == Decoded::Outcome::Rejected && d.error == 0 && d.message.empty()) {
    broken(decoder, "a rejection that says nothing");
  }
}

inline void checkCompressed(std::string_view position) {
  const Decoded d = pinplot::decodeCompressedPosition(position);
  check("decodeCompressedPosition", d, Sign::Never);
  if (d.outcome == Decoded::Outcome::NotPosition) broken("decodeCompressedPosition", "a block that is no position");
  if (d.isPosition() && !pinplot::isCompressedPosition(position)) {
    broken("decodeCompressedPosition", "a position from a block without a symbol table");
  }
  if (d.outcome == Decoded::Outcome::Rejected && d.error != pinplot::kTypeMismatch) {
    broken("decodeCompressedPosition", "a rejection other than a type mismatch");
  }
}

inline bool isPrintableAscii(char c) { return c >= ' ' && c <= '~'; }

inline void checkNamed(const char* decoder, const Decoded& d) {
  check(decoder, d, Sign::Allowed);
  if (d.isPosition() && (!d.unit || d.unit->empty())) broken(decoder, "a position without its unit");
  if (!d.unit) return;
  if (d.unit->size() > 9) broken(decoder, "a unit name longer than nine characters");
  if (!d.unit->empty() && d.unit->back() == ' ') broken(decoder, "a unit name with trailing blanks");
  for (const char c : *d.unit) {
    if (!isPrintableAscii(c)) broken(decoder, "a unit name beyond printable ASCII");
  }
}

inline void fuzzCompressedObjectsItems(std::string_view input) {
  checkNamed("decodeObject", pinplot::decodeObject(input));
  checkNamed("decodeItem", pinplot::decodeItem(input));
  checkCompressed(input);
  if (!input.empty() && (input[0] == '!' || input[0] == '=')) checkCompressed(input.substr(1));
  if (input.size() >= 8 && (input[0] == '@' || input[0] == '/')) checkCompressed(input.substr(8));
}

}  // namespace pure
