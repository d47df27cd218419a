/*
 * Splits the instructions text into lines and tells the kind of each from its beginning alone,
 * without checking the rest.
 */
#include "updater/instructions.h"

namespace pinfetch {

LineKind classifyLine(std::string_view line) {
  // The order matters only as written: "MSG" before "http" before "STOPMSG" before ";".
  if (line.starts_with("MSG")) return LineKind::Message;
  if (line.starts_with("http")) return LineKind::Url;
  if (line.starts_with("STOPMSG")) return LineKind::Question;
  if (line.starts_with(";")) return LineKind::Comment;
  if (line.empty()) return LineKind::Empty;
  return LineKind::FileName;
}

std::vector<std::string> instructionLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF pair, so "a\r\nb" gives "a" and "b", while "a\r\rb" keeps an
    // empty line between them.
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace pinfetch
