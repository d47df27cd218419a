// The tab-separated lines of the operation's own files (pinplotoperation.txt,
// pinplotics309edits.txt): a field written so it cannot split its line, a line read back into
// its fields, and a field read as a number.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace pinplot {

// A tab, then the text as one field: a tab or a line end in it would split the line, so each
// becomes a blank.
void appendTabField(std::string& line, std::string_view text);

// The fields of a line, without its line end.
std::vector<std::string_view> tabFieldsOf(std::string_view line);

// The whole field as a number; false for an empty field or anything beside the number.
template <class Number>
bool tabFieldNumber(std::string_view text, Number& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace pinplot
