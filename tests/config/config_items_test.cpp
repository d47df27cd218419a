/*
 * Checks the two steps that turn configuration file text into settings: splitting it into items of
 * four kinds, then converting an item to a number, a flag or a text. The splitting tests compare
 * kind and text together, because the kind chosen there steers the conversion. Conversion tests
 * build their items by hand, so a fault in the splitting does not show up in them.
 */
#include "config/config_items.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"

namespace pinplot {
namespace {

// An item as "kind:text", for short expectations.
std::string shown(const ConfigItem& item) {
  // The kind's numeric value is the index here, so the names must stand in the order of the
  // ItemKind values, and a new kind needs a name added or the lookup runs past the array.
  static const char* kinds[] = {"empty", "text", "number", "flag"};
  return std::string(kinds[static_cast<int>(item.kind)]) + ":" + item.text;
}

std::vector<std::string> itemsOf(const std::string& content) {
  std::vector<std::string> items;
  // The reader is drained until next() gives nothing. An empty item is still an item and does not
  // end the loop, which is how "D", at the end of a file yields two.
  ConfigItemReader reader(content);
  while (auto item = reader.next()) items.push_back(shown(*item));
  return items;
}

struct ItemCase {
  const char* what;
  std::string content;
  std::vector<std::string> items;
};

class ItemReading : public ::testing::TestWithParam<ItemCase> {};

// Whole lists are compared, so a lost or extra item fails as surely as a wrong one. In the row
// with Engine "3" north, the text ends at the quote before the 3 and the rest up to the line end
// is dropped.
TEST_P(ItemReading, SplitsTheFileIntoTheItemsItHolds) { EXPECT_EQ(itemsOf(GetParam().content), GetParam().items); }

// The generated names carry the row's index from 0, as test names cannot hold the blanks and
// commas of the descriptions. case3 is the row about text after a closing quote, and inserting a
// row renumbers those behind it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemReading,
    ::testing::Values(
        ItemCase{"the four value forms", "\"MAPTYPE\",\"streetatlas50\"\r\n\"SOUND\",1\r\n\"OZI\",#TRUE#\r\n\"D\",\r\n",
                 {"text:MAPTYPE", "text:streetatlas50", "text:SOUND", "number:1", "text:OZI", "flag:#TRUE#",
                  "text:D", "empty:"}},
        ItemCase{"a comma inside quotes belongs to the text", "\"A\",\"9600,n,8,1\"\r\n",
                 {"text:A", "text:9600,n,8,1"}},
        ItemCase{"leading blanks are skipped, a quoted item ends at its closing quote",
                 "  \"A\"  ,   -14580\r\n", {"text:A", "number:-14580"}},
        ItemCase{"what follows a closing quote up to the comma is passed over", "\"A\"xyz,\"B\"\r\n",
                 {"text:A", "text:B"}},
        ItemCase{"a quote inside a value ends it", "\"T\",\"Engine \"3\" north\"\r\n",
                 {"text:T", "text:Engine "}},
        ItemCase{"a quoted item runs across line ends to the next quote", "\"open\r\nNEW_CONFIG_FORMAT_BELOW\r\n\"x",
                 {"text:open\r\nNEW_CONFIG_FORMAT_BELOW\r\n"}},
        ItemCase{"an unclosed quote runs to the end of the file", "\"A\",\"no end", {"text:A", "text:no end"}},
        ItemCase{"a positional line with commas gives several items", "C:\\maps,old\\pinplot.mxf\r\n 1 \r\n",
                 {"text:C:\\maps", "text:old\\pinplot.mxf", "number:1 "}},
        ItemCase{"an empty line is one empty item", "a\r\n\r\nb\r\n", {"text:a", "empty:", "text:b"}},
        ItemCase{"LF and lone CR end lines as CR LF does", "a\nb\rc", {"text:a", "text:b", "text:c"}},
        ItemCase{"a comma at the end of the file is followed by an empty item", "\"D\",", {"text:D", "empty:"}},
        ItemCase{"flags are recognised in any case, other words are text", "#true#,#FALSE#,#NULL#,TRUE",
                 {"flag:#true#", "flag:#FALSE#", "text:#NULL#", "text:TRUE"}},
        ItemCase{"numerals: sign, point, exponent", "-5,2.0,1e3,12abc,.",
                 {"number:-5", "number:2.0", "number:1e3", "text:12abc", "text:."}},
        ItemCase{"no items in an empty file", "", {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct IntegerCase {
  ConfigItem item;
  std::int64_t value;  // ignored when `fails`
  int fails;           // the error number, 0 when it converts
};

TEST(ItemConversion, ItemsConvertToWholeNumbersOrFailWithTheirErrorNumber) {
  // The last row gives 1e12, which would fit the 64 bit value column, so the overflow shows that
  // the conversion keeps to a narrower range. A true flag becomes -1, not 1.
  const IntegerCase cases[] = {
      {{ItemKind::Number, "14580"}, 14580, 0},
      {{ItemKind::Number, "-3"}, -3, 0},
      {{ItemKind::Number, "2.5"}, 2, 0},  // halves go to the even number
      {{ItemKind::Number, "3.5"}, 4, 0},
      {{ItemKind::Text, " 1 "}, 1, 0},  // quoted digits convert as well
      {{ItemKind::Flag, "#TRUE#"}, -1, 0},
      {{ItemKind::Flag, "#FALSE#"}, 0, 0},
      {{ItemKind::Text, "one"}, 0, kTypeMismatch},
      {{ItemKind::Empty, ""}, 0, kTypeMismatch},
      {{ItemKind::Number, "1e12"}, 0, kOverflow},
  };
  for (const IntegerCase& c : cases) {
    if (c.fails == 0) {
      EXPECT_EQ(itemInteger(c.item), c.value) << c.item.text;
      continue;
    }
    try {
      itemInteger(c.item);
      // Reached when nothing was thrown. ADD_FAILURE records the failure without throwing, so the
      // handler below is not entered and the remaining rows still run.
      ADD_FAILURE() << c.item.text << " converted";
    } catch (const PinplotError& e) {
      EXPECT_EQ(e.number(), c.fails) << c.item.text;
    }
  }
}

TEST(ItemConversion, FlagsAndTextsConvertAsTheSettingNeeds) {
  EXPECT_TRUE(itemFlag({ItemKind::Flag, "#TRUE#"}));
  EXPECT_FALSE(itemFlag({ItemKind::Flag, "#false#"}));
  EXPECT_TRUE(itemFlag({ItemKind::Number, "1"}));
  EXPECT_FALSE(itemFlag({ItemKind::Number, "0"}));
  // The word True is accepted as quoted text too, while other words such as yes throw and are not
  // taken as false.
  EXPECT_TRUE(itemFlag({ItemKind::Text, "True"}));
  EXPECT_THROW(itemFlag({ItemKind::Text, "yes"}), PinplotError);
  EXPECT_THROW(itemFlag({ItemKind::Empty, ""}), PinplotError);
  EXPECT_EQ(itemText({ItemKind::Number, "9600"}), "9600");
  // A flag turned into text becomes the word True, not the #TRUE# it was written as.
  EXPECT_EQ(itemText({ItemKind::Flag, "#TRUE#"}), "True");
  EXPECT_EQ(itemText({ItemKind::Empty, ""}), "");
  EXPECT_EQ(lineInteger(" 1 "), 1);
  EXPECT_THROW(lineInteger(""), PinplotError);
}

}  // namespace
}  // namespace pinplot
