#include "config/config_layout.h"

#include <array>
#include <limits>

#include "common/error.h"
#include "common/numbers.h"
#include "common/text.h"
#include "config/password.h"
#include "window/context.h"

namespace pinplot {

namespace {

using Value = std::optional<ConfigValue>;

Value text(std::string_view value) { return ConfigValue(std::string(value)); }
Value number(std::int64_t value) { return ConfigValue(value); }
Value flag(bool value) { return ConfigValue(value); }

// The five display formats, in the order the first selected one is taken.
constexpr std::array<const char*, 5> kDisplayFormats = {
    "OptionMapPostbyTRACK", "OptionMapPostbyTRACKwLines", "OptionMapPostOnlyCurrent",
    "OptionMapPostOnlyCurrentWithCallsigns", "OptionMapPostOTHER"};

Value selectedDisplayFormat(Context& ctx, int) {
  for (const char* name : kDisplayFormats) {
    if (ctx.state.field(name).value() != 0) return text(name);
  }
  return std::nullopt;
}

Value designatedTopoMap(Context& ctx, int) {
  if (ctx.state.designatedngtopomap.empty()) return ConfigValue(NoValue{});
  return text(ctx.state.designatedngtopomap);
}

std::vector<ConfigRecord> buildRecords() {
  using F = ValueForm;
  std::vector<ConfigRecord> records = {
      {"PPVERSION", F::Number, [](Context&, int) { return number(versionNumber(PINPLOT_VERSION)); }},
      {"MAPTYPE", F::Text, [](Context& c, int) { return text(c.state.maptype); }},
      {"SOUND", F::Number, [](Context& c, int) { return number(c.state.soundon.value()); }},
      {"COMPORT", F::Number, [](Context& c, int) { return number(c.state.commport); }},
      {"COMPORTSPEED", F::Text, [](Context& c, int) { return text(c.state.commsettings); }},
      {"TELNETADDRESS", F::Text, [](Context& c, int) { return text(c.state.telnetremotehost); }},
      {"TELNETPORT", F::Number, [](Context& c, int) { return number(c.state.telnetremoteport); }},
      {"TELNETLOGINNAME", F::Text, [](Context& c, int) { return text(c.state.Winsock1.tag()); }},
      {"TELNETLOGINPASSWORD", F::Text, [](Context& c, int) { return text(storedPassword(c)); }},
      {"TELNETSERVERCOMMAND", F::Text, [](Context& c, int) { return text(c.state.telnetservercommand); }},
      {"IMPORTPATHMAPTECH", F::Text, [](Context& c, int) { return text(c.state.importpathmaptech); }},
      {"IMPORTPATHSTREETATLAS", F::Text, [](Context& c, int) { return text(c.state.importpathstreetatlas); }},
      {"IMPORTPATHNATGEOTOPO", F::Text, [](Context& c, int) { return text(c.state.importpathnatgeotopo); }},
      {"DESIGNATEDNGTOPOMAP", F::TextOrNone, designatedTopoMap},
      {"ODFSPOTFIRESCREATEFILE", F::Number, [](Context& c, int) { return number(c.state.ODFcheckbox.value()); }},
      {"CREATEMAPFILENATGEOTOPONOW", F::Flag,
       [](Context& c, int) { return flag(c.state.menucreatenatgeotopoNowCallfile.checked()); }},
      {"CREATEMAPFILESTREETATLAS", F::Flag,
       [](Context& c, int) { return flag(c.state.menucreatestreetatlasfiles.checked()); }},
      {"CREATEMAPFILEMAPTECH", F::Flag, [](Context& c, int) { return flag(c.state.menucreatemaptechfiles.checked()); }},
      {"CREATEMAPFILENATGEOTOPO", F::Flag,
       [](Context& c, int) { return flag(c.state.menucreatenatgeotopofiles.checked()); }},
      {"CREATEMAPFILEOZI", F::Flag, [](Context& c, int) { return flag(c.state.menucreateozifiles.checked()); }},
      {"MAPDATAFORMAT", F::Text, selectedDisplayFormat},
  };
  for (int n = 5; n <= 8; ++n) {
    records.push_back({"CALLID" + std::to_string(n), F::Text,
                       [](Context& c, int s) { return text(upper(c.state.slots[s].CallsignID.text())); }, n});
  }
  for (int n = 5; n <= 8; ++n) {
    records.push_back({"TRACKCALLID" + std::to_string(n), F::Number,
                       [](Context& c, int s) { return number(c.state.slots[s].callsigntrack.value()); }, n});
  }
  records.push_back(
      {"TRACKMOVING", F::Number, [](Context& c, int) { return number(c.state.CheckTrackOnlyMoving.value()); }});
  for (int n = 1; n <= 8; ++n) {
    records.push_back({"TACTICALTEAM" + std::to_string(n), F::Text,
                       [](Context& c, int s) { return text(c.state.slots[s].Teamname.text()); }, n});
  }
  records.push_back(
      {"MAPBYTACTICAL", F::Number, [](Context& c, int) { return number(c.state.CheckMapTacticalNames.value()); }});
  records.push_back(
      {"LIVEPOSTOZI", F::Flag, [](Context& c, int) { return flag(c.state.Option7LivePostOzi.value() != 0); }});
  return records;
}

std::string slotCallsign(Context& ctx, int n) { return upper(ctx.state.slots[n].CallsignID.text()); }
std::string slotTracking(Context& ctx, int n) { return checkBoxText(ctx.state.slots[n].callsigntrack.value()); }

std::vector<PositionalLine> buildPositionalLines() {
  return {
      {1, "header", [](Context&) { return std::string(kConfigHeaderLine); }},
      {2, "format version", [](Context&) { return std::string(kConfigFormatVersion); }},
      {3, "serial port number", [](Context& c) { return std::to_string(c.state.comportnumber); }},
      {4, "MapTech import file", [](Context& c) { return c.state.importpathmaptech; }},
      {5, "callsign A", [](Context& c) { return slotCallsign(c, 1); }},
      {6, "callsign B", [](Context& c) { return slotCallsign(c, 2); }},
      {7, "callsign C", [](Context& c) { return slotCallsign(c, 3); }},
      {8, "callsign D", [](Context& c) { return slotCallsign(c, 4); }},
      {9, "tracking A", [](Context& c) { return slotTracking(c, 1); }},
      {10, "tracking B", [](Context& c) { return slotTracking(c, 2); }},
      {11, "tracking C", [](Context& c) { return slotTracking(c, 3); }},
      {12, "tracking D", [](Context& c) { return slotTracking(c, 4); }},
      {13, "auto-assign", [](Context& c) { return checkBoxText(c.state.autoassigncheckbox.value()); }},
      {14, "overdue minutes", [](Context& c) { return c.state.overdue.text(); }},
      {15, "MapTech import style", [](Context& c) { return c.state.importstyle; }},
  };
}

}  // namespace

const std::vector<PositionalLine>& positionalLines() {
  static const std::vector<PositionalLine> lines = buildPositionalLines();
  return lines;
}

const std::vector<ConfigRecord>& configRecords() {
  static const std::vector<ConfigRecord> records = buildRecords();
  return records;
}

std::string checkBoxText(int value) { return " " + std::to_string(value) + " "; }

std::string lineBreaksToBlanks(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (isLineEnd(c)) c = ' ';
  }
  return out;
}

std::string formatConfigValue(const ConfigValue& value) {
  struct Formatter {
    std::string operator()(NoValue) const { return {}; }
    std::string operator()(const std::string& text) const { return "\"" + lineBreaksToBlanks(text) + "\""; }
    std::string operator()(std::int64_t number) const { return std::to_string(number); }
    std::string operator()(bool flag) const { return flag ? "#TRUE#" : "#FALSE#"; }
  };
  return std::visit(Formatter{}, value);
}

std::string configRecordLine(std::string_view key, const ConfigValue& value) {
  return "\"" + std::string(key) + "\"," + formatConfigValue(value);
}

std::int64_t versionNumber(std::string_view version) {
  std::int64_t parts[3] = {0, 0, 0};
  std::size_t start = 1;
  for (auto& part : parts) {
    const std::size_t dot = instrExact(version, ".", start);
    const std::string piece = dot == 0 ? mid(version, start) : mid(version, start, dot - start);
    part = static_cast<std::int64_t>(readStrict(piece));
    if (dot == 0) break;
    start = dot + 1;
  }
  const std::int64_t result = parts[0] * 10000 + parts[1] * 100 + parts[2];
  if (result > std::numeric_limits<std::int32_t>::max() || result < std::numeric_limits<std::int32_t>::min()) {
    throw PinplotError(kOverflow);
  }
  return result;
}

}  // namespace pinplot
