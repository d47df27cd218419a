// Comma-separated field reading, as a sentence is read back field by field:
//   $GPWPL,4807.038,N,01131.000,E,TEAM7*5C
//   `----' `------' ` `-------' ` `-------'
//     1       2     3     4     5     6
// A field ends at a comma or a line end; blanks before and after a field are dropped; a field
// enclosed in double quotes is taken without its quotes (a comma inside the quotes is part of it).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pinplot {

std::vector<std::string> readCommaFields(std::string_view text);

// The field at position `n` (from 1), or "" when the text has fewer fields.
std::string fieldAt(const std::vector<std::string>& fields, std::size_t n);

// A name from the air or the operator as one field of a comma-separated data file: a comma
// becomes ";" and a double quote "'", so no text can add a field or end a quoted one.
//   object name  "CP 3,NE"  ->  CP 3;NE        item  "EB\"Tac\""  ->  EB'Tac'
std::string commaFieldSafe(std::string_view text);

// Throws PinplotError 62 (input past end) when fewer than `count` fields were read.
void requireFields(const std::vector<std::string>& fields, std::size_t count);

}  // namespace pinplot
