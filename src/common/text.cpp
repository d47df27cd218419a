#include "common/text.h"

#include <algorithm>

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

std::size_t instr(std::string_view text, std::string_view what, std::size_t start) {
  if (start < 1 || start > text.size() + 1) return 0;
  if (what.empty()) return start <= text.size() ? start : 0;
  if (what.size() > text.size()) return 0;
  // Candidates are found by the first character in either case, the rest compared after.
  const char upperFirst = upperAscii(what[0]);
  const char lowerFirst = lowerAscii(what[0]);
  const std::size_t last = text.size() - what.size();
  const auto restMatches = [&](std::size_t i) { return iequals(text.substr(i + 1, what.size() - 1), what.substr(1)); };
  for (std::size_t i = start - 1; i <= last; ++i) {
    const char c = text[i];
    if ((c == upperFirst || c == lowerFirst) && restMatches(i)) return i + 1;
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
  if (start > text.size()) return {};
  return std::string(text.substr(start - 1));
}

std::string mid(std::string_view text, std::size_t start, std::size_t length) {
  if (start < 1) throw PinplotError(kInvalidCall);
  if (start > text.size()) return {};
  return std::string(text.substr(start - 1, length));
}

std::string_view midView(std::string_view text, std::size_t start, std::size_t length) {
  if (start < 1) throw PinplotError(kInvalidCall);
  if (start > text.size()) return {};
  return text.substr(start - 1, length);
}

std::string left(std::string_view text, std::size_t length) {
  return std::string(text.substr(0, std::min(length, text.size())));
}

std::string right(std::string_view text, std::size_t length) {
  const std::size_t n = std::min(length, text.size());
  return std::string(text.substr(text.size() - n));
}

char charAt(std::string_view text, std::size_t pos) {
  return (pos >= 1 && pos <= text.size()) ? text[pos - 1] : '\0';
}

std::string trimLeftBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  return std::string(text.substr(i));
}

std::string trimRightBlanks(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && isBlank(text[n - 1])) --n;
  return std::string(text.substr(0, n));
}

std::string trimBlanks(std::string_view text) { return std::string(blanksTrimmed(text)); }

}  // namespace pinplot
