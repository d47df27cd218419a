/*
 * Splits the configuration text into typed items and converts them to the text, whole number or
 * flag a setting needs. The reader keeps a position and whether the last delimiter was a comma,
 * and each call of next() takes one item together with its delimiter. Quoted items are text
 * whatever they hold; the others get their kind from their content. The conversions look at the
 * kind first, so a number in quotes still converts, and a failure is thrown as a PinplotError.
 */
#include "config/config_items.h"

#include <cmath>
#include <limits>

#include "common/error.h"
#include "common/numbers.h"
#include "common/text.h"

namespace pinplot {

namespace {

bool isItemBlank(char c) { return c == ' ' || c == '\t'; }
bool isItemLineEnd(char c) { return c == '\r' || c == '\n'; }

bool isNumeral(std::string_view text) {
  // readStrict reports a non-number by throwing, so the exception is the answer here and goes no
  // further.
  try {
    readStrict(text);
    return true;
  } catch (const PinplotError&) {
    return false;
  }
}

ItemKind kindOfUnquoted(std::string_view text) {
  if (text.empty()) return ItemKind::Empty;
  if (iequals(text, "#TRUE#") || iequals(text, "#FALSE#")) return ItemKind::Flag;
  if (isNumeral(text)) return ItemKind::Number;
  return ItemKind::Text;
}

std::int64_t wholeNumber(double value) {
  const double rounded = std::nearbyint(value);  // the default rounding: halves to even
  // Written as a negated range test so that NaN, which fails every comparison, also overflows. The
  // rounded value is tested: 2.5 becomes 2, and 2147483647.5 becomes 2147483648 and is refused.
  if (!(rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
        rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::max()))) {
    throw PinplotError(kOverflow);
  }
  return static_cast<std::int64_t>(rounded);
}

}  // namespace

void ConfigItemReader::passDelimiter() {
  // Cleared before the end test, so the empty item after a final comma is given once and the
  // following call returns nothing.
  afterComma_ = false;
  if (at_ >= content_.size()) return;
  if (content_[at_] == ',') {
    afterComma_ = true;
    ++at_;
    return;
  }
  // CR LF counts as one line end; taken as two, it would add an empty item after every line.
  if (content_[at_] == '\r' && at_ + 1 < content_.size() && content_[at_ + 1] == '\n') ++at_;
  ++at_;
}

std::optional<ConfigItem> ConfigItemReader::next() {
  while (at_ < content_.size() && isItemBlank(content_[at_])) ++at_;
  if (at_ >= content_.size() && !afterComma_) return std::nullopt;
  ConfigItem item;
  if (at_ < content_.size() && content_[at_] == '"') {
    const std::size_t close = content_.find('"', at_ + 1);
    // Without a closing quote the item takes the rest of the content.
    const std::size_t end = close == std::string_view::npos ? content_.size() : close;
    item.kind = ItemKind::Text;
    item.text.assign(content_.substr(at_ + 1, end - at_ - 1));
    at_ = end == content_.size() ? end : end + 1;
  } else {
    const std::size_t start = at_;
    while (at_ < content_.size() && content_[at_] != ',' && !isItemLineEnd(content_[at_])) ++at_;
    item.text.assign(content_.substr(start, at_ - start));
    item.kind = kindOfUnquoted(item.text);
    passDelimiter();
    return item;
  }
  while (at_ < content_.size() && content_[at_] != ',' && !isItemLineEnd(content_[at_])) ++at_;
  passDelimiter();
  return item;
}

std::string itemText(const ConfigItem& item) {
  if (item.kind == ItemKind::Flag) return iequals(item.text, "#TRUE#") ? "True" : "False";
  return item.text;
}

std::int64_t itemInteger(const ConfigItem& item) {
  switch (item.kind) {
    case ItemKind::Empty: throw PinplotError(kTypeMismatch);
    // True is -1, not 1, so a setting that accepts only 0 or 1 refuses a flag read through this
    // function.
    case ItemKind::Flag: return iequals(item.text, "#TRUE#") ? -1 : 0;
    case ItemKind::Number:
    case ItemKind::Text: return lineInteger(item.text);
  }
  throw PinplotError(kTypeMismatch);
}

bool itemFlag(const ConfigItem& item) {
  switch (item.kind) {
    case ItemKind::Empty: throw PinplotError(kTypeMismatch);
    case ItemKind::Flag: return iequals(item.text, "#TRUE#");
    case ItemKind::Number: return readStrict(item.text) != 0;
    case ItemKind::Text: {
      // The words are tried before the number because readStrict would throw on them.
      const std::string word = trimBlanks(item.text);
      if (iequals(word, "True")) return true;
      if (iequals(word, "False")) return false;
      return readStrict(item.text) != 0;
    }
  }
  throw PinplotError(kTypeMismatch);
}

std::int64_t lineInteger(std::string_view line) { return wholeNumber(readStrict(line)); }

}  // namespace pinplot
