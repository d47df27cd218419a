#include "config/config_layout.h"

#include <cstdint>
#include <limits>

#include "common/error.h"
#include "common/numbers.h"
#include "common/release_version.h"
#include "common/text.h"
#include "config/password.h"
#include "platform/serial_settings.h"
#include "posting/map_programs.h"
#include "tracking/units.h"
#include "window/context.h"
#include "window/window_commands.h"

namespace pinplot {

namespace {

using Value = std::optional<ConfigValue>;

// These three helpers choose the kind of value, and the kind decides the written form: number(1)
// is saved as 1, flag(true) as #TRUE# and text("1") as "1" in quotes.
Value text(std::string_view value) { return ConfigValue(std::string(value)); }
Value number(std::int64_t value) { return ConfigValue(value); }
Value flag(bool value) { return ConfigValue(value); }

using Fields = std::vector<const Field*>;

// The text size's record writes the check marks of its four entries.
Fields textSizeFields(MainWindowState& s, int) { return {&s.textsize100, &s.textsize125, &s.textsize150, &s.textsize200}; }

// The field a line or record writes: one of the window's, or one of the slot's.
template <Field MainWindowState::*member>
Fields windowField(MainWindowState& s, int) {
  // The member is a template argument, so each use is a plain function that fits a table row. The
  // unused int gives it the same signature as slotField.
  return {&(s.*member)};
}

template <Field StationSlot::*member>
Fields slotField(MainWindowState& s, int n) {
  // n indexes the slots directly, with no shift: the tables pass 1 to 8.
  return {&(s.slots[n].*member)};
}

Fields displayFormatFields(MainWindowState& s, int) {
  // MAPDATAFORMAT is one record but can set any of the format options, so all of them are listed
  // as its fields.
  Fields fields;
  for (const DisplayFormat& format : displayFormats()) fields.push_back(&(s.*format.option));
  return fields;
}

// MAPDATAFORMAT: the first display format selected, under its saved name.
Value selectedDisplayFormat(Context& ctx, int) {
  for (const DisplayFormat& format : displayFormats()) {
    if ((ctx.state.*format.option).value() != 0) return text(format.savedAs);
  }
  // No format selected gives no value at all. This differs from NoValue, which is a value and is
  // written as an empty item.
  return std::nullopt;
}

Value designatedTopoMap(Context& ctx, int) {
  // An empty name is saved as nothing after the comma, not as "". The reader returns that as an
  // Empty item, and itemText turns it back into an empty string.
  if (ctx.state.designatedngtopomap.empty()) return ConfigValue(NoValue{});
  return text(ctx.state.designatedngtopomap);
}

// Putting values back. A check box takes 0 or 1, a port a number in its range; anything else
// does not convert and leaves the setting as it is.
// The slots' records are written from the units. They are read back into the slot table's boxes,
// as the operator would type them: an edit there is what changes a unit, with all a new callsign
// brings (tracking/slot_editing.cpp). A free slot holds no unit: its box's text ("" or the
// initial callsign) is written as it is.
std::string slotCallsign(Context& ctx, int n) {
  const Unit& unit = unitsOf(ctx)[n];
  return upper(unit.isFree() ? ctx.state.slots[n].CallsignID.text() : unit.callsign);
}
std::string slotTracking(Context& ctx, int n) { return checkBoxText(unitsOf(ctx)[n].tracked ? 1 : 0); }

// Putting values back. A check box takes 0 or 1, a port a number in its range; anything else
// does not convert and leaves the setting as it is.
void putCheckBox(Field& box, std::int64_t value) {
  if (value != 0 && value != 1) throw PinplotError(kInvalidCall);
  box.setValue(static_cast<int>(value));
}

int inRange(std::int64_t value, std::int64_t low, std::int64_t high) {
  // Both bounds are allowed. The cast below relies on callers passing limits that fit an int; the
  // widest used here is INT32_MAX.
  if (value < low || value > high) throw PinplotError(kInvalidCall);
  return static_cast<int>(value);
}

// Line settings the serial port could not take ("garbage") would fail the port at every start.
std::string lineSettings(std::string text) {
  if (!parseSerialSettings(text)) throw PinplotError(kInvalidCall);
  return text;
}

// A MAPTYPE value selects the map program saved under that name or an older one; "NONE",
// "OziLive" (put back by LIVEPOSTOZI) and any other name select none.
void applyMapType(SettingsReading& r, const ConfigItem& value, int) {
  MainWindowState& s = r.ctx.state;
  // The name is kept even when no program matches it, and the MAPTYPE record writes this same
  // member, so an unknown name can survive a load and save.
  s.maptype = itemText(value);
  if (const MapProgram* program = mapProgramSavedAs(s.maptype)) (s.*program->option).setValue(1);
}

void applyDisplayFormat(SettingsReading& r, const ConfigItem& value, int) {
  // Letter case is ignored, and a name that matches no format leaves every option as it was.
  const std::string name = itemText(value);
  for (const DisplayFormat& format : displayFormats()) {
    if (iequals(name, format.savedAs)) (r.ctx.state.*format.option).setValue(1);
  }
}

void applyLivePostOzi(SettingsReading& r, const ConfigItem& value, int) {
  // A false value changes nothing, so it does not undo a selection made by another record.
  if (itemFlag(value)) r.ctx.state.Option7LivePostOzi.setValue(1);
}

void applyMapTechPath(SettingsReading& r, std::string path) {
  r.ctx.state.importpathmaptech = std::move(path);
  r.checkImportFile(r.ctx);
}

// The operation the logs are for (operation/): texts as the operator typed them, the period's
// times in UTC as "YYYY-MM-DD HH:MM". A file from before them keeps them empty.
template <std::string WindowVariables::*member>
ConfigRecord operationRecord(const char* key) {
  return {key, ValueForm::Text, [](Context& c, int) { return text(c.state.*member); },
          [](SettingsReading& r, const ConfigItem& v, int) { r.ctx.state.*member = itemText(v); }};
}

void addOperationRecords(std::vector<ConfigRecord>& records) {
  using W = WindowVariables;
  records.push_back(operationRecord<&W::operationname>("OPERATIONNAME"));
  records.push_back(operationRecord<&W::operationperiodstart>("OPERATIONPERIODSTART"));
  records.push_back(operationRecord<&W::operationperiodend>("OPERATIONPERIODEND"));
  records.push_back(operationRecord<&W::netname>("NETNAME"));
  records.push_back(operationRecord<&W::operatorname>("OPERATORNAME"));
  records.push_back(operationRecord<&W::operatorcall>("OPERATORCALL"));
  records.push_back(operationRecord<&W::icsposition>("ICSPOSITION"));
  records.push_back(operationRecord<&W::homeagency>("HOMEAGENCY"));
  records.push_back(operationRecord<&W::operationpaper>("OPERATIONPAPER"));
}

std::vector<ConfigRecord> buildRecords() {
  using F = ValueForm;
  using R = SettingsReading;
  using I = ConfigItem;
  using S = MainWindowState;
  std::vector<ConfigRecord> records = {
      {"PPVERSION", F::Number, [](Context&, int) { return number(versionNumber(PINPLOT_VERSION)); },
       [](R&, const I&, int) {}},
      {"MAPTYPE", F::Text, [](Context& c, int) { return text(c.state.maptype); }, applyMapType},
      {"SOUND", F::Number, [](Context& c, int) { return number(c.state.soundon.value()); },
       [](R& r, const I& v, int) { r.sound = v; }, windowField<&S::soundon>},
      {"COMPORT", F::Number, [](Context& c, int) { return number(c.state.commport); },
       [](R& r, const I& v, int) { r.ctx.state.commport = inRange(itemInteger(v), 1, INT32_MAX); }},
      {"COMPORTSPEED", F::Text, [](Context& c, int) { return text(c.state.commsettings); },
       [](R& r, const I& v, int) { r.ctx.state.commsettings = lineSettings(itemText(v)); }},
      {"TELNETADDRESS", F::Text, [](Context& c, int) { return text(c.state.telnetremotehost); },
       [](R& r, const I& v, int) { r.ctx.state.telnetremotehost = itemText(v); }},
      {"TELNETPORT", F::Number, [](Context& c, int) { return number(c.state.telnetremoteport); },
       [](R& r, const I& v, int) { r.ctx.state.telnetremoteport = inRange(itemInteger(v), 0, 65535); }},
      {"TELNETLOGINNAME", F::Text, [](Context& c, int) { return text(c.state.telnetlogin); },
       [](R& r, const I& v, int) { r.ctx.state.telnetlogin = itemText(v); }},
      {"TELNETLOGINPASSWORD", F::Text, [](Context& c, int) { return text(storedPassword(c)); },
       [](R& r, const I& v, int) { r.ctx.state.telnetpassword = passwordFromStored(r.ctx, itemText(v)); }},
      {"TELNETSERVERCOMMAND", F::Text, [](Context& c, int) { return text(c.state.telnetservercommand); },
       [](R& r, const I& v, int) { r.ctx.state.telnetservercommand = itemText(v); }},
      {"IMPORTPATHMAPTECH", F::Text, [](Context& c, int) { return text(c.state.importpathmaptech); },
       [](R& r, const I& v, int) { applyMapTechPath(r, itemText(v)); }},
      {"IMPORTPATHSTREETATLAS", F::Text, [](Context& c, int) { return text(c.state.importpathstreetatlas); },
       [](R& r, const I& v, int) { r.ctx.state.importpathstreetatlas = itemText(v); }},
      {"IMPORTPATHNATGEOTOPO", F::Text, [](Context& c, int) { return text(c.state.importpathnatgeotopo); },
       [](R& r, const I& v, int) { r.ctx.state.importpathnatgeotopo = itemText(v); }},
      {"DESIGNATEDNGTOPOMAP", F::TextOrNone, designatedTopoMap,
       [](R& r, const I& v, int) { r.ctx.state.designatedngtopomap = itemText(v); }},
      {"ODFSPOTFIRESCREATEFILE", F::Number, [](Context& c, int) { return number(c.state.ODFcheckbox.value()); },
       [](R& r, const I& v, int) { putCheckBox(r.ctx.state.ODFcheckbox, itemInteger(v)); },
       windowField<&S::ODFcheckbox>},
      {"CREATEMAPFILENATGEOTOPONOW", F::Flag,
       [](Context& c, int) { return flag(c.state.menucreatenatgeotopoNowCallfile.checked()); },
       [](R& r, const I& v, int) { r.ctx.state.menucreatenatgeotopoNowCallfile.setChecked(itemFlag(v)); },
       windowField<&S::menucreatenatgeotopoNowCallfile>},
      {"CREATEMAPFILESTREETATLAS", F::Flag,
       [](Context& c, int) { return flag(c.state.menucreatestreetatlasfiles.checked()); },
       [](R& r, const I& v, int) { r.ctx.state.menucreatestreetatlasfiles.setChecked(itemFlag(v)); },
       windowField<&S::menucreatestreetatlasfiles>},
      {"CREATEMAPFILEMAPTECH", F::Flag, [](Context& c, int) { return flag(c.state.menucreatemaptechfiles.checked()); },
       [](R& r, const I& v, int) { r.ctx.state.menucreatemaptechfiles.setChecked(itemFlag(v)); },
       windowField<&S::menucreatemaptechfiles>},
      {"CREATEMAPFILENATGEOTOPO", F::Flag,
       [](Context& c, int) { return flag(c.state.menucreatenatgeotopofiles.checked()); },
       [](R& r, const I& v, int) { r.ctx.state.menucreatenatgeotopofiles.setChecked(itemFlag(v)); },
       windowField<&S::menucreatenatgeotopofiles>},
      {"CREATEMAPFILEOZI", F::Flag, [](Context& c, int) { return flag(c.state.menucreateozifiles.checked()); },
       [](R& r, const I& v, int) { r.ctx.state.menucreateozifiles.setChecked(itemFlag(v)); },
       windowField<&S::menucreateozifiles>},
      {"MAPDATAFORMAT", F::Text, selectedDisplayFormat, applyDisplayFormat, displayFormatFields},
  };
  for (int n = 5; n <= 8; ++n) {
    records.push_back({"CALLID" + std::to_string(n), F::Text,
                       [](Context& c, int s) { return text(slotCallsign(c, s)); },
                       [](R& r, const I& v, int s) { r.ctx.state.slots[s].CallsignID.setText(itemText(v)); },
                       slotField<&StationSlot::CallsignID>, n});
  }
  for (int n = 5; n <= 8; ++n) {
    records.push_back({"TRACKCALLID" + std::to_string(n), F::Number,
                       [](Context& c, int s) { return number(unitsOf(c)[s].tracked ? 1 : 0); },
                       [](R& r, const I& v, int s) { putCheckBox(r.ctx.state.slots[s].callsigntrack, itemInteger(v)); },
                       slotField<&StationSlot::callsigntrack>, n});
  }
  records.push_back({"TRACKMOVING", F::Number,
                     [](Context& c, int) { return number(c.state.CheckTrackOnlyMoving.value()); },
                     [](R& r, const I& v, int) { putCheckBox(r.ctx.state.CheckTrackOnlyMoving, itemInteger(v)); },
                     windowField<&S::CheckTrackOnlyMoving>});
  for (int n = 1; n <= 8; ++n) {
    records.push_back({"TACTICALTEAM" + std::to_string(n), F::Text,
                       [](Context& c, int s) { return text(unitsOf(c)[s].tactical); },
                       [](R& r, const I& v, int s) { r.ctx.state.slots[s].Teamname.setText(itemText(v)); },
                       slotField<&StationSlot::Teamname>, n});
  }
  records.push_back({"MAPBYTACTICAL", F::Number,
                     [](Context& c, int) { return number(c.state.CheckMapTacticalNames.value()); },
                     [](R& r, const I& v, int) { putCheckBox(r.ctx.state.CheckMapTacticalNames, itemInteger(v)); },
                     windowField<&S::CheckMapTacticalNames>});
  records.push_back({"LIVEPOSTOZI", F::Flag,
                     [](Context& c, int) { return flag(c.state.Option7LivePostOzi.value() != 0); }, applyLivePostOzi,
                     windowField<&S::Option7LivePostOzi>});
  // Added after the records above; a file from before it lacks the record.
  records.push_back({"TELNETRECONNECT", F::Flag, [](Context& c, int) { return flag(c.state.telnetreconnect.checked()); },
                     [](R& r, const I& v, int) { r.ctx.state.telnetreconnect.setChecked(itemFlag(v)); },
                     windowField<&S::telnetreconnect>});
  // The operator's text editor for the data files; "" stands for the desktop's default.
  records.push_back({"EDITOR", F::Text, [](Context& c, int) { return text(c.state.texteditor); },
                     [](R& r, const I& v, int) { r.ctx.state.texteditor = itemText(v); }});
  records.push_back({"UPDATEURL", F::Text, [](Context& c, int) { return text(c.state.updateurl); },
                     [](R& r, const I& v, int) { r.ctx.state.updateurl = itemText(v); }});
  // "UPDATEKEY" once followed here: the key that decides whose code runs is no longer read from
  // the data folder, so a file's record is passed over and dropped at the next save.
  // Added later still: a file without it keeps the GPX and KML files on.
  records.push_back({"CREATEMAPFILEGPXKML", F::Flag,
                     [](Context& c, int) { return flag(c.state.menucreatemapfilegpxkml.checked()); },
                     [](R& r, const I& v, int) { r.ctx.state.menucreatemapfilegpxkml.setChecked(itemFlag(v)); },
                     windowField<&S::menucreatemapfilegpxkml>});
  // Added with the decoding of objects and items: a file without it keeps them detected.
  records.push_back({"DETECTOBJECTS", F::Flag, [](Context& c, int) { return flag(c.state.detectobjects.value() != 0); },
                     [](R& r, const I& v, int) { putCheckBox(r.ctx.state.detectobjects, itemFlag(v) ? 1 : 0); },
                     windowField<&S::detectobjects>});
  // A KISS TNC over TCP as "host:port", "" for none; and whether the TNC on the com port speaks KISS.
  records.push_back({"KISSTCPADDRESS", F::Text, [](Context& c, int) { return text(c.state.kisstcpaddress); },
                     [](R& r, const I& v, int) { r.ctx.state.kisstcpaddress = itemText(v); }});
  records.push_back({"COMPORTKISS", F::Flag, [](Context& c, int) { return flag(c.state.comportkiss.checked()); },
                     [](R& r, const I& v, int) { r.ctx.state.comportkiss.setChecked(itemFlag(v)); },
                     windowField<&S::comportkiss>});
  // The stable name of the serial port's device, so the port opens the same radio when USB
  // devices come and go and the numbers shift; "" (or a file without it) opens by number.
  records.push_back({"COMPORTDEVICE", F::Text, [](Context& c, int) { return text(c.state.comportdevice); },
                     [](R& r, const I& v, int) { r.ctx.state.comportdevice = itemText(v); }});
  // Whether APRS-IS is asked for the slots' units too; a file from before it follows none
  // (getsettings), so the filter of a setup that works stays as it was.
  records.push_back({"TELNETFOLLOWUNITS", F::Flag, [](Context& c, int) { return flag(c.state.telnetfollowunits.checked()); },
                     [](R& r, const I& v, int) { r.ctx.state.telnetfollowunits.setChecked(itemFlag(v)); },
                     windowField<&S::telnetfollowunits>});
  // The MBTiles file under the Unit Plot, "" for none; opened once the start-up is over.
  records.push_back({"BASEMAP", F::Text, [](Context& c, int) { return text(c.state.basemap); },
                     [](R& r, const I& v, int) { r.ctx.state.basemap = itemText(v); }});
  // The status board's "address:port token", "" when it is not served.
  records.push_back({"STATUSBOARD", F::Text, [](Context& c, int) { return text(c.state.statusboard); },
                     [](R& r, const I& v, int) { r.ctx.state.statusboard = itemText(v); }});
  // TAK: the mesh "group:port" ("" off), its TTL and interface; the server "host:port" ("" off),
  // whether it speaks TLS, the client certificate, the CA, the key's password (protected as the
  // telnet password is), and each slot's CoT type ("" for a-f-G-U-C).
  records.push_back({"TAKMESH", F::Text, [](Context& c, int) { return text(c.state.takmesh); },
                     [](R& r, const I& v, int) { r.ctx.state.takmesh = itemText(v); }});
  records.push_back({"TAKMESHTTL", F::Number, [](Context& c, int) { return number(c.state.takmeshttl); },
                     [](R& r, const I& v, int) { r.ctx.state.takmeshttl = inRange(itemInteger(v), 1, 255); }});
  records.push_back({"TAKMESHINTERFACE", F::Text, [](Context& c, int) { return text(c.state.takmeshinterface); },
                     [](R& r, const I& v, int) { r.ctx.state.takmeshinterface = itemText(v); }});
  records.push_back({"TAKSERVER", F::Text, [](Context& c, int) { return text(c.state.takserver); },
                     [](R& r, const I& v, int) { r.ctx.state.takserver = itemText(v); }});
  records.push_back({"TAKTLS", F::Flag, [](Context& c, int) { return flag(c.state.taktls); },
                     [](R& r, const I& v, int) { r.ctx.state.taktls = itemFlag(v); }});
  records.push_back({"TAKCERT", F::Text, [](Context& c, int) { return text(c.state.takcert); },
                     [](R& r, const I& v, int) { r.ctx.state.takcert = itemText(v); }});
  records.push_back({"TAKCA", F::Text, [](Context& c, int) { return text(c.state.takca); },
                     [](R& r, const I& v, int) { r.ctx.state.takca = itemText(v); }});
  records.push_back({"TAKKEYPASSWORD", F::Text, [](Context& c, int) { return text(storedTakKeyPassword(c)); },
                     [](R& r, const I& v, int) { r.ctx.state.takkeypassword = takKeyPasswordFromStored(r.ctx, itemText(v)); }});
  for (int n = 1; n <= 8; ++n) {
    records.push_back({"TAKTYPE" + std::to_string(n), F::Text,
                       [](Context& c, int s) { return text(c.state.taktype[static_cast<std::size_t>(s)]); },
                       [](R& r, const I& v, int s) { r.ctx.state.taktype[static_cast<std::size_t>(s)] = itemText(v); },
                       nullptr, n});
  }
  // How the window is drawn for the operator's eyes: the high-contrast palette, and the text size
  // in percent (100, 125, 150 or 200; any other reads as 100).
  records.push_back({"HIGHCONTRAST", F::Flag, [](Context& c, int) { return flag(c.state.highcontrastmenu.checked()); },
                     [](R& r, const I& v, int) { r.ctx.state.highcontrastmenu.setChecked(itemFlag(v)); },
                     windowField<&S::highcontrastmenu>});
  records.push_back({"TEXTSIZE", F::Number, [](Context& c, int) { return number(textSizePercent(c.state)); },
                     [](R& r, const I& v, int) { chooseTextSize(r.ctx.state, static_cast<int>(itemInteger(v))); },
                     textSizeFields});
  // Messages: this station's callsigns, the path, the text TNC's commands, and the switch of each
  // source that may transmit; a file without them transmits nothing.
  records.push_back({"MYCALL", F::Text, [](Context& c, int) { return text(c.state.mycall); },
                     [](R& r, const I& v, int) { r.ctx.state.mycall = itemText(v); }});
  records.push_back({"TXPATH", F::Text, [](Context& c, int) { return text(c.state.txpath); },
                     [](R& r, const I& v, int) { r.ctx.state.txpath = itemText(v); }});
  records.push_back({"TXTNCCOMMANDS", F::Text, [](Context& c, int) { return text(c.state.txtnccommands); },
                     [](R& r, const I& v, int) { r.ctx.state.txtnccommands = itemText(v); }});
  records.push_back({"TXKISS", F::Flag, [](Context& c, int) { return flag(c.state.txkiss); },
                     [](R& r, const I& v, int) { r.ctx.state.txkiss = itemFlag(v); }});
  records.push_back({"TXTNC", F::Flag, [](Context& c, int) { return flag(c.state.txtnc); },
                     [](R& r, const I& v, int) { r.ctx.state.txtnc = itemFlag(v); }});
  records.push_back({"TXAPRSIS", F::Flag, [](Context& c, int) { return flag(c.state.txaprsis); },
                     [](R& r, const I& v, int) { r.ctx.state.txaprsis = itemFlag(v); }});
  addOperationRecords(records);
  return records;
}


// Line 3: a port number of 0, or a line that is no number, hides the port buttons.
void applyPortNumber(SettingsReading& r, const std::string& line) {
  MainWindowState& s = r.ctx.state;
  // Stays empty when the line does not convert, which keeps that case apart from a port number of
  // 0.
  std::optional<std::int64_t> port;
  try {
    // An overflowing number is a PinplotError too, so it is treated like a line that is no number.
    port = lineInteger(line);
  } catch (const PinplotError&) {
  }
  // "3" stores 3 and leaves the buttons alone, "0" stores 0 and hides both, and "abc" keeps the
  // previous number and hides both. Nothing in this function shows the buttons again.
  if (port) s.comportnumber = static_cast<int>(*port);
  if (!port || *port == 0) {
    s.openportcmd.setVisible(false);
    s.closeportcmd.setVisible(false);
  }
}

// A positional line's function gets only the reading and the line, with no slot argument as the
// records have, so the slot is fixed at compile time and each row names its own instance.
template <int N>
void applyCallsign(SettingsReading& r, const std::string& line) {
  r.ctx.state.slots[N].CallsignID.setText(line);
}

template <int N>
void applyTracking(SettingsReading& r, const std::string& line) {
  // The line is usually " 0 " or " 1 " as checkBoxText writes it, and lineInteger allows those
  // blanks. A line such as "2" converts but is then refused by putCheckBox, and the box keeps its
  // value.
  putCheckBox(r.ctx.state.slots[N].callsigntrack, lineInteger(line));
}

std::vector<PositionalLine> buildPositionalLines() {
  using R = SettingsReading;
  using L = std::string;
  return {
      {1, "header", [](Context&) { return std::string(kConfigHeaderLine); }},
      {2, "format version", [](Context&) { return std::string(kConfigFormatVersion); }},
      {3, "serial port number", [](Context& c) { return std::to_string(c.state.comportnumber); }, applyPortNumber},
      {4, "MapTech import file", [](Context& c) { return c.state.importpathmaptech; },
       [](R& r, const L& line) { applyMapTechPath(r, line); }},
      {5, "callsign A", [](Context& c) { return slotCallsign(c, 1); }, applyCallsign<1>,
       slotField<&StationSlot::CallsignID>, 1},
      {6, "callsign B", [](Context& c) { return slotCallsign(c, 2); }, applyCallsign<2>,
       slotField<&StationSlot::CallsignID>, 2},
      {7, "callsign C", [](Context& c) { return slotCallsign(c, 3); }, applyCallsign<3>,
       slotField<&StationSlot::CallsignID>, 3},
      {8, "callsign D", [](Context& c) { return slotCallsign(c, 4); }, applyCallsign<4>,
       slotField<&StationSlot::CallsignID>, 4},
      {9, "tracking A", [](Context& c) { return slotTracking(c, 1); }, applyTracking<1>,
       slotField<&StationSlot::callsigntrack>, 1},
      {10, "tracking B", [](Context& c) { return slotTracking(c, 2); }, applyTracking<2>,
       slotField<&StationSlot::callsigntrack>, 2},
      {11, "tracking C", [](Context& c) { return slotTracking(c, 3); }, applyTracking<3>,
       slotField<&StationSlot::callsigntrack>, 3},
      {12, "tracking D", [](Context& c) { return slotTracking(c, 4); }, applyTracking<4>,
       slotField<&StationSlot::callsigntrack>, 4},
      {13, "auto-assign", [](Context& c) { return checkBoxText(c.state.autoassigncheckbox.value()); },
       [](R& r, const L& line) { putCheckBox(r.ctx.state.autoassigncheckbox, lineInteger(line)); },
       windowField<&MainWindowState::autoassigncheckbox>},
      {14, "overdue minutes", [](Context& c) { return c.state.overdue.text(); },
       [](R& r, const L& line) { r.ctx.state.overdue.setText(line); }, windowField<&MainWindowState::overdue>},
      {15, "MapTech import style", [](Context& c) { return c.state.importstyle; },
       [](R& r, const L& line) { r.ctx.state.importstyle = line; }},
  };
}

}  // namespace

const std::vector<PositionalLine>& positionalLines() {
  // Built on the first call and then kept unchanged, so the reference holds for the rest of the
  // run.
  static const std::vector<PositionalLine> lines = buildPositionalLines();
  return lines;
}

const std::vector<ConfigRecord>& configRecords() {
  // Shared by every caller, like the positional lines. findConfigRecord hands out pointers into
  // this vector, and they stay valid because it is const and never grows.
  static const std::vector<ConfigRecord> records = buildRecords();
  return records;
}

// A blank on each side, so 1 gives " 1 ". Reading the value back depends on lineInteger accepting
// surrounding blanks.
std::string checkBoxText(int value) { return " " + std::to_string(value) + " "; }

// Searches from the front and ignores letter case. The result is null for a key that has no row,
// such as the dropped UPDATEKEY, so the caller must test it before use.
const ConfigRecord* findConfigRecord(std::string_view key) {
  for (const ConfigRecord& record : configRecords()) {
    if (iequals(record.key, key)) return &record;
  }
  return nullptr;
}

// The reader knows no escapes, so a double quote inside a value would end the item early; Bob "B"
// is stored as Bob 'B'. Line ends become blanks, which keeps a record on one line. Each character
// is replaced by one other, so the length stays the same, but the original characters cannot be
// recovered on reading.
std::string storableText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (isLineEnd(c)) c = ' ';
    if (c == '"') c = '\'';
  }
  return out;
}

std::string formatConfigValue(const ConfigValue& value) {
  // One overload for each kind of value. Only text gets quotes, and those quotes keep a text such
  // as 123 or #TRUE# from being read back as a number or a flag.
  struct Formatter {
    std::string operator()(NoValue) const { return {}; }
    std::string operator()(const std::string& text) const { return "\"" + storableText(text) + "\""; }
    std::string operator()(std::int64_t number) const { return std::to_string(number); }
    std::string operator()(bool flag) const { return flag ? "#TRUE#" : "#FALSE#"; }
  };
  return std::visit(Formatter{}, value);
}

std::string configRecordLine(std::string_view key, const ConfigValue& value) {
  // A port of 14580 gives "TELNETPORT",14580 and a NoValue ends the line right after the comma.
  // The key is written as it is, without storableText, so it must contain no double quote or line
  // end. No line end is added.
  return "\"" + std::string(key) + "\"," + formatConfigValue(value);
}

}  // namespace pinplot
