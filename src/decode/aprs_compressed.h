// The compressed APRS position: 13 characters that stand where a plain position would, after
// the "!" "=" "@" "/" types (after the time stamp of the last two) and inside objects and items.
// The layout, with real lines, is in aprs_compressed.cpp.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "decode/report.h"

namespace pinplot {

inline constexpr std::size_t kCompressedPositionLength = 13;

// What the two course/speed characters carry, as the compression type byte and the first of
// them say.
enum class CompressedExtra { None, CourseSpeed, Range, Altitude };

// A compressed position as read, before the range check: the signed degrees and the characters
// the rest is computed from when asked, so a reader that wants only the position pays for no
// powers.
struct CompressedPosition {
  char symbolTable = '/';
  char symbolCode = '-';
  double latitude = 0;   // degrees, north positive
  double longitude = 0;  // degrees, east positive
  char course = ' ';     // the two course/speed characters and the compression type byte
  char speed = ' ';
  char type = ' ';

  CompressedExtra extra() const;
  // Degrees 4..360: north is 360, since a course of 0 means "not known" in the plain form.
  std::optional<int> courseDegrees() const;
  std::optional<double> speedKnots() const;
  std::optional<double> rangeMiles() const;
  std::optional<double> altitudeFeet() const;
  // Bit 5 of the type byte: the fix was current when the position was sent (never when the
  // course character is blank, since the type byte then means nothing).
  bool currentFix() const;
};

// Whether a position (the text from its first character, where a plain position has its first
// latitude digit) is the compressed form: it begins with a symbol table character, "/", "\",
// A-Z or a-j, never a digit. The rest of the block is the decoder's to check, so a malformed
// block is rejected as a compressed one.
bool isCompressedPosition(std::string_view position);

// The block at the start of `position`, or nothing when it is malformed: shorter than 13
// characters, a latitude or longitude character outside "!".."{", a symbol code outside
// "!".."{" and "}", or a course/speed or type character outside " ".."{".
std::optional<CompressedPosition> readCompressedPosition(std::string_view position);

// The block as a position like any other: the four texts without sign ("49.0583", "N",
// "72.0291666666667", "W"). A malformed block, or one beyond 90 degrees of latitude or 180 of
// longitude, is rejected with a type mismatch (error 13), as the plain decoder rejects what it
// cannot read; the one out of range keeps its texts, as a plain one does.
Decoded decodeCompressedPosition(std::string_view position);

// The four texts of a signed position, as every decoder here shows one.
Decoded positionTexts(double latitude, double longitude);

}  // namespace pinplot
