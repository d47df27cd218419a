/*
 * Writes text as a field that cannot split its line, and splits a line back into its fields.
 */
#include "operation/tab_fields.h"

namespace pinplot {

void appendTabField(std::string& line, std::string_view text) {
  line += '\t';
  for (const char c : text) line += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
}

std::vector<std::string_view> tabFieldsOf(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  std::vector<std::string_view> fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', from);
    // The views point into the caller's text, which must outlive them. Neighbouring tabs give an
    // empty field, and an empty line gives one empty field.
    fields.push_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
    if (tab == std::string_view::npos) return fields;
    from = tab + 1;
  }
}

}  // namespace pinplot
