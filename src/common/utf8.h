// File paths and what the operator types are UTF-8 on Linux, while the core's other text is
// single bytes: what hands a path to another program (keystrokes) takes it a character at a time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pinplot {

// The character that starts at `at`, and `at` moved past it; a byte that starts no well-formed
// sequence (a path in an older single-byte code page) stands for the Latin-1 letter of that byte.
char32_t nextCharacter(std::string_view text, std::size_t& at);
// The character in UTF-8.
std::string utf8Of(char32_t character);

}  // namespace pinplot
