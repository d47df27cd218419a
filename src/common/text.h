// Text helpers shared by every subsystem. Text is single-byte (std::string); letter case is
// ignored for ASCII letters only, as the radio and the map programs use them. Positions count
// from 1 and 0 means "not found", as the procedures describe their steps.
#pragma once

#include <string>
#include <string_view>

namespace pinplot {

char upperAscii(char c);
std::string upper(std::string_view text);
std::string lower(std::string_view text);

bool iequals(std::string_view a, std::string_view b);
bool istartsWith(std::string_view text, std::string_view prefix);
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

// The character at position `pos` (from 1), or '\0' when outside the text.
char charAt(std::string_view text, std::size_t pos);

std::string trimBlanks(std::string_view text);
std::string trimLeftBlanks(std::string_view text);
std::string trimRightBlanks(std::string_view text);

}  // namespace pinplot
