// What the operator types, made ready for the air: a text longer than a radio shows (67
// characters) is cut at word boundaries into parts numbered "(1/3) ", sent in that order; a
// word longer than a whole part is cut where the part is full. Characters a message text must
// not hold ("{" starts the number; "|" and "~" are kept out by the protocol; control bytes) become
// blanks or "(".
//
//   "Team 2 return to base at once, bring the radios and the generator, fuel is low"  (79)
//   -> "(1/2) Team 2 return to base at once, bring the radios and the"
//      "(2/2) generator, fuel is low"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pinplot {

inline constexpr std::size_t kMessageTextLimit = 67;

// The text with the characters a message may not carry replaced, blanks at both ends dropped.
std::string sendableText(std::string_view text);
// The parts to send, each at most `limit` characters; one part (the text itself) when it fits,
// none for an empty text.
std::vector<std::string> splitMessageText(std::string_view text, std::size_t limit = kMessageTextLimit);

}  // namespace pinplot
