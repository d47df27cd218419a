// Text helpers shared by every subsystem. Text is single-byte (std::string); letter case is
// ignored for ASCII letters only, as the radio and the map programs use them. Positions count
// from 1 and 0 means "not found", as the procedures describe their steps.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace pinplot {

// A blank inside a line: space or tab.
constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }
// A line end character: CR or LF.
constexpr bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// The text without the CR and LF characters that end it.
constexpr std::string_view withoutLineEnd(std::string_view text) {
  while (!text.empty() && isLineEnd(text.back())) text.remove_suffix(1);
  return text;
}

// Calls `visit` with each line of the text, without its line end, as a view into the text. A
// line ends at CR LF, LF or a lone CR; a last line without a line end counts too.
template <class Visit>
void forEachLine(std::string_view text, Visit&& visit) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!isLineEnd(text[i])) continue;
    visit(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) visit(text.substr(start));
}

// Short texts (a station, a field's text, a report line) are compared and searched by these
// loops rather than by libc's memcmp and memchr: at these lengths the call costs more than the
// work, and on the AVX-512 machines measured (bench/whole_process.sh) glibc's mask-register
// variants of both took about half the import's processor time.
constexpr bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  if (!std::is_constant_evaluated()) {
    // Eight characters a step: a field's text is compared with the one it would take at every
    // report, mostly equal all through.
    for (; i + 8 <= a.size(); i += 8) {
      std::uint64_t wordA;
      std::uint64_t wordB;
      std::memcpy(&wordA, a.data() + i, sizeof wordA);
      std::memcpy(&wordB, b.data() + i, sizeof wordB);
      if (wordA != wordB) return false;
    }
  }
  for (; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}
// Index of the first `c` at or after `from`, or npos.
std::size_t findChar(std::string_view text, char c, std::size_t from = 0);
// Index of the first `what` (not empty) at or after `from`, or npos.
std::size_t findText(std::string_view text, std::string_view what, std::size_t from = 0);
// Index of the first CR or LF at or after `from`, or npos.
std::size_t findLineEnd(std::string_view text, std::size_t from = 0);

constexpr char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
std::string upper(std::string_view text);
std::string lower(std::string_view text);

// Inline: every report compares its station with each slot's, most of them of another length.
constexpr bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  }
  return true;
}
constexpr bool istartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && iequals(text.substr(0, prefix.size()), prefix);
}
bool iendsWith(std::string_view text, std::string_view suffix);

// Position (from 1) of the first occurrence of `what` in `text` at or after `start`, letter case
// ignored; 0 when absent. An empty `what` is found at `start` when start is inside the text.
std::size_t instr(std::string_view text, std::string_view what, std::size_t start = 1);
// Same, letter case kept (for single characters such as ":" and ">", and byte markers).
std::size_t instrExact(std::string_view text, std::string_view what, std::size_t start = 1);
bool icontains(std::string_view text, std::string_view what);

// Substring helpers that never read outside the text: a start past the end gives "", a length
// past the end is cut. A start below 1 is an invalid call (error 5), as a mistaken step expects.
std::string mid(std::string_view text, std::size_t start);
std::string mid(std::string_view text, std::size_t start, std::size_t length);
std::string left(std::string_view text, std::size_t length);
std::string right(std::string_view text, std::size_t length);
// mid as a view into `text`, for pieces read where they stand.
std::string_view midView(std::string_view text, std::size_t start, std::size_t length = std::string_view::npos);

// The character at position `pos` (from 1), or '\0' when outside the text.
char charAt(std::string_view text, std::size_t pos);

// The text without the blanks around it, as a view into it.
constexpr std::string_view blanksTrimmed(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}
std::string trimBlanks(std::string_view text);
std::string trimLeftBlanks(std::string_view text);
std::string trimRightBlanks(std::string_view text);

}  // namespace pinplot
