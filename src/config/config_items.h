// Items of pinplot.cfg as the key/value reading takes them, one after another, across lines:
//
//   "MAPTYPE","streetatlas50"          quoted text, to the next double quote (no escaping)
//   "TELNETPORT",14580                 number: a numeral
//   "CREATEMAPFILEOZI",#TRUE#          flag: TRUE or FALSE between number signs
//   "DESIGNATEDNGTOPOMAP",             empty: nothing before the comma or the line end
//   `---- item ----' `-- item --'
//
// An item ends at a comma or at a line end (CR LF, LF or a lone CR); blanks before it are
// skipped. A quoted item runs to the next double quote, across line ends if need be, and what
// follows its closing quote up to the comma or line end is passed over. An empty line is one
// empty item. A comma at the very end of the file is followed by one empty item.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pinplot {

enum class ItemKind { Empty, Text, Number, Flag };

struct ConfigItem {
  ItemKind kind = ItemKind::Empty;
  std::string text;  // as read, without the quotes of a quoted item
};

class ConfigItemReader {
 public:
  explicit ConfigItemReader(std::string_view content) : content_(content) {}
  // The next item, or nothing at the end of the file.
  std::optional<ConfigItem> next();

 private:
  void passDelimiter();

  std::string_view content_;
  std::size_t at_ = 0;
  bool afterComma_ = false;
};

// An item as the setting it is applied to needs it. A value that does not convert throws
// PinplotError 13 (type mismatch), or 6 (overflow) for a number out of range.
std::string itemText(const ConfigItem& item);  // a flag reads "True" or "False"
// Rounded to the nearest whole number, halves to even; an empty item does not convert.
std::int64_t itemInteger(const ConfigItem& item);
// TRUE/FALSE, a number (not 0 is true), or the words True/False; an empty item does not convert.
bool itemFlag(const ConfigItem& item);

// A line of the positional section as a whole number (surrounding blanks allowed), as
// itemInteger reads a number.
std::int64_t lineInteger(std::string_view line);

}  // namespace pinplot
