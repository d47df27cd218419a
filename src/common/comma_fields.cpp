#include "common/comma_fields.h"

#include "common/error.h"
#include "common/text.h"

namespace pinplot {

namespace {

// Moves past one delimiter at `i` (a comma, or a line end with its LF); returns whether it was
// a line end.
bool skipDelimiter(std::string_view text, std::size_t& i) {
  if (i >= text.size()) return true;
  if (text[i] == ',') {
    ++i;
    return false;
  }
  if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  ++i;
  return true;
}

}  // namespace

std::vector<std::string> readCommaFields(std::string_view text) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    std::string field;
    if (i < text.size() && text[i] == '"') {
      const std::size_t close = text.find('"', i + 1);
      const std::size_t end = close == std::string_view::npos ? text.size() : close;
      field.assign(text.substr(i + 1, end - i - 1));
      i = end == text.size() ? end : end + 1;
      while (i < text.size() && text[i] != ',' && !isLineEnd(text[i])) ++i;
    } else {
      const std::size_t start = i;
      while (i < text.size() && text[i] != ',' && !isLineEnd(text[i])) ++i;
      field.assign(blanksTrimmed(text.substr(start, i - start)));
    }
    fields.push_back(std::move(field));
    const bool lineEnd = skipDelimiter(text, i);
    // Blank lines between fields are passed over, as a reader looking for the next field does.
    if (lineEnd) {
      while (i < text.size() && isLineEnd(text[i])) ++i;
    }
  }
  return fields;
}

std::string fieldAt(const std::vector<std::string>& fields, std::size_t n) {
  return (n >= 1 && n <= fields.size()) ? fields[n - 1] : std::string();
}

void requireFields(const std::vector<std::string>& fields, std::size_t count) {
  if (fields.size() < count) throw PinplotError(kInputPastEnd);
}

std::string commaFieldSafe(std::string_view text) {
  std::string safe(text);
  for (char& c : safe) {
    if (c == ',') c = ';';
    if (c == '"') c = '\'';
  }
  return safe;
}

}  // namespace pinplot
