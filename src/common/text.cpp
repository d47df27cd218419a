/*
 * Implements case folding, searching, cutting and trimming of single-byte text. Searches come down
 * to one scanner that looks for either of two characters in blocks and finishes the tail singly;
 * longer texts are found by scanning for their first character and comparing at each candidate.
 * The scanner and the find functions count from 0 and return npos, while the instr functions
 * convert to positions from 1 with 0 for absent. Cutting functions check the start before calling
 * substr, which would throw its own exception past the end.
 */
#include "common/text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/error.h"

namespace pinplot {

static char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperAscii(c);
  return out;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

bool iendsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && iequals(text.substr(text.size() - suffix.size()), suffix);
}

namespace {

// Eight characters at a time, in a plain 64-bit word: a report line is searched a dozen times.
constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Copying with memcpy allows any alignment; the caller makes sure eight characters remain.
std::uint64_t eightAt(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The high bit of each byte of `word` that equals `c`. The lowest one set is exact (a borrow may
// mark a byte above a match, never one below), which is all the searches below read.
std::uint64_t bytesEqualTo(std::uint64_t word, char c) {
  // A matching byte becomes 0 here, and subtracting 1 turns it into 0xFF, whose high bit survives
  // the mask. A byte that differs by 0x01 gives 0x00, but just above a match the borrow makes it
  // 0xFF as well: the false mark that reading only the lowest one avoids.
  const std::uint64_t differences = word ^ (kEachByte * static_cast<unsigned char>(c));
  return (differences - kEachByte) & ~differences & kHighBits;
}

// Index of the first character at or after `from` that is `a` or `b`, or npos. Sixteen
// characters a step where the processor compares them at once (SSE2, every x86-64), then eight.
std::size_t findEither(std::string_view text, char a, char b, std::size_t from) {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i eachA = _mm_set1_epi8(a);
  const __m128i eachB = _mm_set1_epi8(b);
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const unsigned found = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chars, eachA), _mm_cmpeq_epi8(chars, eachB))));
    // Bit k of the mask belongs to character i + k, so the count of trailing zeros is the offset
    // of the first match.
    if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found));
  }
#endif
  for (; i + 8 <= text.size(); i += 8) {
    const std::uint64_t word = eightAt(text.data() + i);
    const std::uint64_t found = bytesEqualTo(word, a) | bytesEqualTo(word, b);
    // A match in the fourth character sets bit 31, and 31 / 8 gives offset 3. This counts on
    // little-endian order, where the first character is the lowest byte. Joining both masks is
    // sound because the lowest mark of each is exact.
    if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found) / 8);
  }
  for (; i < text.size(); ++i) {
    if (text[i] == a || text[i] == b) return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::size_t findChar(std::string_view text, char c, std::size_t from) { return findEither(text, c, c, from); }

std::size_t findLineEnd(std::string_view text, std::size_t from) { return findEither(text, '\r', '\n', from); }

std::size_t findText(std::string_view text, std::string_view what, std::size_t from) {
  // Both tests are needed below: what[0] must exist, and the unsigned subtraction must not wrap.
  if (what.empty() || what.size() > text.size()) return std::string_view::npos;
  const std::size_t last = text.size() - what.size();
  // npos is greater than any `last`, so a failed search ends the loop just as a candidate too near
  // the end does.
  for (std::size_t i = findChar(text, what[0], from); i <= last; i = findChar(text, what[0], i + 1)) {
    if (sameText(text.substr(i, what.size()), what)) return i;
  }
  return std::string_view::npos;
}

std::size_t instr(std::string_view text, std::string_view what, std::size_t start) {
  // One past the end is still a valid start, but finds nothing: in "abc" an empty `what` gives 3
  // from start 3 and 0 from start 4.
  if (start < 1 || start > text.size() + 1) return 0;
  if (what.empty()) return start <= text.size() ? start : 0;
  if (what.size() > text.size()) return 0;
  // Candidates are found by the first character in either case, the rest compared after.
  const char upperFirst = upperAscii(what[0]);
  const char lowerFirst = lowerAscii(what[0]);
  const std::size_t last = text.size() - what.size();
  // The scanner has already matched the first character in either case, so only the rest is
  // compared.
  const auto restMatches = [&](std::size_t i) { return iequals(text.substr(i + 1, what.size() - 1), what.substr(1)); };
  // Converts the position to an index and back: "ab" in "xABab" from start 3 scans from index 2,
  // matches at index 3 and returns 4.
  for (std::size_t i = findEither(text, upperFirst, lowerFirst, start - 1); i <= last;
       i = findEither(text, upperFirst, lowerFirst, i + 1)) {
    if (restMatches(i)) return i + 1;
  }
  return 0;
}

std::size_t instrExact(std::string_view text, std::string_view what, std::size_t start) {
  if (start < 1 || start > text.size() + 1) return 0;
  if (what.empty()) return start <= text.size() ? start : 0;
  const auto found = what.size() == 1 ? findChar(text, what[0], start - 1) : findText(text, what, start - 1);
  return found == std::string_view::npos ? 0 : found + 1;
}

bool icontains(std::string_view text, std::string_view what) { return instr(text, what) != 0; }

std::string mid(std::string_view text, std::size_t start) {
  if (start < 1) throw PinplotError(kInvalidCall);
  // Start 3 of "abc" gives "c"; start 4 returns here, before an index past the end could reach
  // substr.
  if (start > text.size()) return {};
  return std::string(text.substr(start - 1));
}

std::string mid(std::string_view text, std::size_t start, std::size_t length) {
  if (start < 1) throw PinplotError(kInvalidCall);
  if (start > text.size()) return {};
  // substr cuts an overlong length itself: start 4, length 10 of "22200" gives "00".
  return std::string(text.substr(start - 1, length));
}

std::string_view midView(std::string_view text, std::size_t start, std::size_t length) {
  if (start < 1) throw PinplotError(kInvalidCall);
  if (start > text.size()) return {};
  // The view is valid only as long as the characters behind `text` are.
  return text.substr(start - 1, length);
}

std::string left(std::string_view text, std::size_t length) {
  return std::string(text.substr(0, std::min(length, text.size())));
}

std::string right(std::string_view text, std::size_t length) {
  // The smaller length keeps the subtraction from wrapping: the right 5 of "abc" is all of "abc".
  const std::size_t n = std::min(length, text.size());
  return std::string(text.substr(text.size() - n));
}

char charAt(std::string_view text, std::size_t pos) {
  // A NUL character inside the text gives the same result as a position outside it.
  return (pos >= 1 && pos <= text.size()) ? text[pos - 1] : '\0';
}

std::string trimLeftBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  return std::string(text.substr(i));
}

std::string trimRightBlanks(std::string_view text) {
  // Shrinks a count rather than an index, so a text of blanks alone ends at 0 and gives "".
  std::size_t n = text.size();
  while (n > 0 && isBlank(text[n - 1])) --n;
  return std::string(text.substr(0, n));
}

std::string trimBlanks(std::string_view text) { return std::string(blanksTrimmed(text)); }

}  // namespace pinplot
