// The layout of pinplot.cfg, in one place for the writer and the reader: each positional line
// and each record says how it is written from the window state and how it is put back.
//
// Single-byte text, every line ended by CR LF. Lines 1 to 15 are positional; line 16 is the
// marker; then one key/value record a line, in the order of configRecords():
//
//   PINPLOT CONFIGURATION SETTINGS. Do not change unless you know what you are doing!   1 header
//   2.0                                                     2 format version
//   1                                                       3 serial port number as entered
//   C:\pinplot\pinplot.txf                                  4 MapTech import file
//   KD7ABC-9                                                5..8 callsigns A..D, upper case
//    1                                                      9..12 tracking A..D (" 0 "/" 1 ")
//    1                                                      13 auto-assign (" 0 "/" 1 ")
//   60                                                      14 overdue minutes, as typed
//   Stdimport                                               15 MapTech import style
//   NEW_CONFIG_FORMAT_BELOW                                 16 marker
//   "PPVERSION",22100                                       number
//   "MAPTYPE","streetatlas50"                               text, no escaping: a double quote
//                                                           would end it, so it is written as '
//   "DESIGNATEDNGTOPOMAP",                                  none: never set
//   "CREATEMAPFILEMAPTECH",#TRUE#                           flag
//   `---- key ----------'`-- value
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/config_items.h"

namespace pinplot {

struct Context;
class Field;
class MainWindowState;

inline constexpr const char* kConfigHeaderLine =
    "PINPLOT CONFIGURATION SETTINGS. Do not change unless you know what you are doing!";
inline constexpr const char* kConfigFormatVersion = "2.0";
inline constexpr const char* kConfigRecordsMarker = "NEW_CONFIG_FORMAT_BELOW";

// The four value forms of a record.
enum class ValueForm { Text, Number, Flag, TextOrNone };

struct NoValue {};
// A record's value: none, text, number or flag.
using ConfigValue = std::variant<NoValue, std::string, std::int64_t, bool>;

// What putting a line or a record back may use beside the window state.
struct SettingsReading {
  Context& ctx;
  // Derives the MapTech import command once the MapTech import file is known.
  void (*checkImportFile)(Context& ctx);
  // The SOUND record, applied only when the whole file has been read.
  std::optional<ConfigItem> sound;
  // A line or record missing, or one that did not convert.
  bool damaged = false;
};

// Every file with records holds the records up to this one; those after it came later.
inline constexpr std::string_view kLastRecordOfEveryFile = "LIVEPOSTOZI";
// The one record a writer leaves out (no display format chosen).
inline constexpr std::string_view kRecordLeftOutByChoice = "MAPDATAFORMAT";

// The fields of the window that a line or record writes, for the saver to follow; none for a
// value held outside the fields (a map program name, a path, a telnet setting).
using WrittenFields = std::vector<const Field*> (*)(MainWindowState& state, int slot);

// One line of the positional section: what it holds, how it is written from the state and
// how it is put back (nothing for the lines the reading does not apply).
struct PositionalLine {
  int line;  // 1..15
  const char* what;
  std::string (*text)(Context& ctx);
  void (*apply)(SettingsReading& reading, const std::string& line) = nullptr;
  WrittenFields fields = nullptr;
  int slot = 0;  // slot number for the per-slot lines, 0 otherwise
};

// One record of the key/value section. `value` gives nothing when the record is left out;
// `apply` puts a value read back, throwing PinplotError when it does not convert.
struct ConfigRecord {
  std::string key;
  ValueForm form;
  std::optional<ConfigValue> (*value)(Context& ctx, int slot);
  void (*apply)(SettingsReading& reading, const ConfigItem& value, int slot);
  WrittenFields fields = nullptr;
  int slot = 0;  // slot number for the per-slot records, 0 otherwise
};

const std::vector<PositionalLine>& positionalLines();
const std::vector<ConfigRecord>& configRecords();  // the records, in file order
// The record of a key, compared without regard to case; nullptr for a key not in the table.
const ConfigRecord* findConfigRecord(std::string_view key);

// A check box value as the positional section writes it: " 0 " or " 1 ".
std::string checkBoxText(int value);
// The value as it follows the comma: "text" in quotes, digits, #TRUE#/#FALSE#, or nothing.
std::string formatConfigValue(const ConfigValue& value);
// "KEY",value
std::string configRecordLine(std::string_view key, const ConfigValue& value);
// A text as the file can hold it and read it back: a line break inside it would end the line,
// so it becomes a blank; a double quote would end a quoted value, so it becomes an apostrophe.
std::string storableText(std::string_view text);


}  // namespace pinplot
