// pinplot.units, the units' state between runs. Lines end in LF; fields are separated by a tab.
// A text field has "%", tabs, CR, LF and the other control bytes written as "%" and two hex
// digits; numbers are written so they read back exactly.
//
//   pinplot units 1                                 first line: the layout's name and version
//   unit  1  KF7ABC-9  station  45.52  -122.68  45.5200, -122.68  29955750  1797345065  12/15/2026 2:31:05 PM  new  0  0  KF7ABC-9>APRS...
//   |     |  |         |        |      |        |                 |         |           |                      |    |  |  `- last line
//   |     |  |         |        |      |        |                 |         |           |                      |    |  `- overdue
//   |     |  |         |        |      |        |                 |         |           |                      |    `- emergency
//   |     |  |         |        |      |        |                 |         |           |                      `- movement word
//   |     |  |         |        |      |        |                 |         |           `- last heard, as shown
//   |     |  |         |        |      |        |                 |         `- last heard, UTC seconds
//   |     |  |         |        |      |        |                 `- last-heard minute stamp
//   |     |  |         |        |      |        `- stored location text
//   |     |  |         |        `------'- position, signed degrees ("" "" for none)
//   |     |  |         `- "station" or "object"
//   |     |  `- callsign
//   |     `- slot 1..8
//   `- the whole state of a unit but its track; a later unit line of the slot replaces it
//   point  1  45.52  -122.68  1797345065            a point of the slot's track: degrees, UTC seconds
//   clear  1                                        the slot's track starts anew
//   free   1                                        the slot holds no unit
//
// The program appends the lines of each change as it is published (one write each), so a file is
// current to the last report; a line cut short by the end of the program is left out on reading.
// At start, and whenever the appended lines reach kCompactAfterLines, the file is written anew
// whole (replaced atomically): one unit line per held slot and its track, at most kTrackLimit
// points. So the file stays below about 8 x kTrackLimit + kCompactAfterLines lines.
#include "tracking/units_file.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "common/text.h"
#include "tracking/tracking.h"

namespace pinplot {

namespace {

constexpr std::string_view kFirstLine = "pinplot units 1";

void appendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '%') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
}

std::optional<std::string> unescaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    unsigned value = 0;
    if (i + 2 >= text.size()) return std::nullopt;
    const auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
    if (error != std::errc() || end != text.data() + i + 3) return std::nullopt;
    out += static_cast<char>(value);
    i += 2;
  }
  return out;
}

void appendNumber(std::string& out, double value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  out.append(text, error == std::errc() ? end : text);
}

void appendNumber(std::string& out, std::int64_t value) { out += std::to_string(value); }

template <class Number>
std::optional<Number> numberOf(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

void appendUnitLine(std::string& out, int slot, const Unit& unit) {
  out += "unit\t" + std::to_string(slot) + '\t';
  appendEscaped(out, unit.callsign);
  out += unit.object ? "\tobject\t" : "\tstation\t";
  if (unit.position) {
    appendNumber(out, unit.position->latitude);
    out += '\t';
    appendNumber(out, unit.position->longitude);
  } else {
    out += '\t';
  }
  out += '\t';
  appendEscaped(out, unit.storedLocation);
  out += '\t';
  appendNumber(out, unit.heardMinute);
  out += '\t';
  appendNumber(out, unit.heardUtc);
  out += '\t';
  appendEscaped(out, unit.heardShown);
  out += '\t';
  out += movementWord(unit.movement);
  out += unit.emergency ? "\t1" : "\t0";
  out += unit.overdue ? "\t1\t" : "\t0\t";
  appendEscaped(out, unit.lastLine);
  out += '\n';
}

void appendPointLine(std::string& out, int slot, const TrackPoint& point) {
  out += "point\t" + std::to_string(slot) + '\t';
  appendNumber(out, point.at.latitude);
  out += '\t';
  appendNumber(out, point.at.longitude);
  out += '\t';
  appendNumber(out, point.heardUtc);
  out += '\n';
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

std::optional<Movement> movementNamed(std::string_view word) {
  for (Movement m : {Movement::Quiet, Movement::MinorMovement, Movement::New, Movement::Moved, Movement::NotMoving,
                     Movement::Overdue}) {
    if (word == movementWord(m)) return m;
  }
  return std::nullopt;
}

std::optional<bool> flagOf(std::string_view text) {
  if (text == "0") return false;
  if (text == "1") return true;
  return std::nullopt;
}

std::optional<GeoPoint> placeOf(std::string_view latitude, std::string_view longitude) {
  const std::optional<double> lat = numberOf<double>(latitude);
  const std::optional<double> lon = numberOf<double>(longitude);
  if (!lat || !lon || *lat < -90 || *lat > 90 || *lon < -180 || *lon > 180) return std::nullopt;
  return GeoPoint{*lat, *lon};
}

// A unit line's state; none when a field does not read.
std::optional<Unit> unitOf(const std::vector<std::string_view>& f) {
  if (f.size() != 14) return std::nullopt;
  Unit unit;
  const std::optional<std::string> callsign = unescaped(f[2]);
  const std::optional<std::string> stored = unescaped(f[6]);
  const std::optional<std::int64_t> minute = numberOf<std::int64_t>(f[7]);
  const std::optional<std::int64_t> utc = numberOf<std::int64_t>(f[8]);
  const std::optional<std::string> shown = unescaped(f[9]);
  const std::optional<Movement> movement = movementNamed(f[10]);
  const std::optional<bool> emergency = flagOf(f[11]);
  const std::optional<bool> overdue = flagOf(f[12]);
  const std::optional<std::string> line = unescaped(f[13]);
  if (!callsign || callsign->empty() || (f[3] != "station" && f[3] != "object") || !stored || !minute || !utc ||
      !shown || !movement || !emergency || !overdue || !line) {
    return std::nullopt;
  }
  const bool placed = !f[4].empty() || !f[5].empty();
  unit.position = placeOf(f[4], f[5]);
  if (placed && !unit.position) return std::nullopt;
  unit.callsign = *callsign;
  unit.object = f[3] == "object";
  unit.storedLocation = *stored;
  unit.heardMinute = *minute;
  unit.heardUtc = *utc;
  unit.heardShown = *shown;
  unit.movement = *movement;
  unit.emergency = *emergency;
  unit.overdue = *overdue;
  unit.lastLine = *line;
  return unit;
}

std::optional<int> slotOf(std::string_view text) {
  const std::optional<int> slot = numberOf<int>(text);
  if (!slot || *slot < 1 || *slot > kSlotCount) return std::nullopt;
  return slot;
}

// Applies one line to what was read so far; false when the line is damaged.
bool applyLine(SavedUnits& saved, std::string_view line) {
  const std::vector<std::string_view> f = fieldsOf(line);
  const std::optional<int> slot = f.size() >= 2 ? slotOf(f[1]) : std::nullopt;
  if (!slot) return false;
  std::optional<Unit>& held = saved[static_cast<std::size_t>(*slot)];
  if (f[0] == "unit") {
    std::optional<Unit> unit = unitOf(f);
    if (!unit) return false;
    if (held && iequals(held->callsign, unit->callsign)) unit->track = std::move(held->track);
    held = std::move(unit);
    return true;
  }
  if (f[0] == "clear" && f.size() == 2) {
    if (held) held->track.clear();
    return true;
  }
  if (f[0] == "free" && f.size() == 2) {
    held.reset();
    return true;
  }
  if (f[0] == "point" && f.size() == 5 && held) {
    const std::optional<GeoPoint> at = placeOf(f[2], f[3]);
    const std::optional<std::int64_t> utc = numberOf<std::int64_t>(f[4]);
    if (!at || !utc) return false;
    held->track.push_back({*at, *utc});
    if (held->track.size() > kTrackLimit) held->track.pop_front();
    return true;
  }
  return false;
}

}  // namespace

std::string unitsFileText(const Units& units) {
  std::string text(kFirstLine);
  text += '\n';
  for (int n = 1; n <= kSlotCount; ++n) {
    if (units[n].isFree()) continue;
    appendUnitLine(text, n, units[n]);
    for (const TrackPoint& point : units[n].track) appendPointLine(text, n, point);
  }
  return text;
}

std::string unitChangeLines(const Units& units, int slot, std::size_t newPoints, bool cleared) {
  std::string text;
  const Unit& unit = units[slot];
  if (unit.isFree()) return "free\t" + std::to_string(slot) + '\n';
  appendUnitLine(text, slot, unit);
  if (cleared) text += "clear\t" + std::to_string(slot) + '\n';
  const std::size_t count = std::min(newPoints, unit.track.size());
  for (std::size_t i = unit.track.size() - count; i < unit.track.size(); ++i) appendPointLine(text, slot, unit.track[i]);
  return text;
}

std::optional<SavedUnits> readUnitsFile(std::string_view text) {
  const std::size_t firstEnd = text.find('\n');
  if (firstEnd == std::string_view::npos || text.substr(0, firstEnd) != kFirstLine) return std::nullopt;
  SavedUnits saved;
  std::size_t start = firstEnd + 1;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // The last line without its end was being appended when the program ended: left out.
    if (end == std::string_view::npos) break;
    if (!applyLine(saved, text.substr(start, end - start))) return std::nullopt;
    start = end + 1;
  }
  return saved;
}

}  // namespace pinplot
