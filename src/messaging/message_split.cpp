/*
 * Makes a text fit for sending in two steps: sendableText replaces what a message may not carry,
 * and splitMessageText refills the words of a long one into numbered parts.
 */
#include "messaging/message_split.h"

#include <utility>

#include "common/text.h"

namespace pinplot {

namespace {

std::vector<std::string_view> wordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    std::size_t end = at;
    while (end < text.size() && text[end] != ' ') ++end;
    if (end > at) words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// Fills lines of at most `room` characters word by word; a word longer than `room` is cut.
std::vector<std::string> fillLines(const std::vector<std::string_view>& words, std::size_t room) {
  std::vector<std::string> lines;
  std::string line;
  for (std::string_view word : words) {
    // With a room of 61, a word of 130 fills two lines and its last 8 characters begin the next,
    // where more words may follow.
    while (word.size() > room) {
      if (!line.empty()) lines.push_back(std::exchange(line, {}));
      lines.emplace_back(word.substr(0, room));
      word.remove_prefix(room);
    }
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > room) lines.push_back(std::exchange(line, {}));
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string partPrefix(std::size_t part, std::size_t parts) {
  return "(" + std::to_string(part) + "/" + std::to_string(parts) + ") ";
}

}  // namespace

std::string sendableText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Unsigned, so the bytes of UTF-8 letters, above 127, do not pass for control bytes and go out
    // unchanged.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '{') {
      out += '(';
    } else if (byte < 32 || byte == 127 || c == '|' || c == '~') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return trimBlanks(out);
}

std::vector<std::string> splitMessageText(std::string_view text, std::size_t limit) {
  if (text.empty()) return {};
  if (text.size() <= limit) return {std::string(text)};
  const std::vector<std::string_view> words = wordsOf(text);
  // The prefix's width depends on the count of parts: try widths until the count fits them.
  for (std::size_t digits = 1; digits < 4; ++digits) {
    // "(1/3) " is 4 fixed characters and 2 numbers of one digit, 6 in all, which leaves 61 of 67.
    const std::size_t prefixWidth = 4 + 2 * digits;
    if (limit <= prefixWidth + 1) break;
    std::vector<std::string> lines = fillLines(words, limit - prefixWidth);
    // Ten lines or more need a second digit, so the words are filled again into a narrower room,
    // 59 of 67.
    if (std::to_string(lines.size()).size() > digits) continue;
    for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = partPrefix(i + 1, lines.size()) + lines[i];
    return lines;
  }
  // Reached when the limit leaves under 2 characters beside the prefix or the parts pass 999; they
  // then go unnumbered.
  return fillLines(words, limit);
}

}  // namespace pinplot
