/*
 * Writes the units as JSON by appending to strings, with no JSON library, so commas, quotes and
 * escapes are kept right by hand. boardSnapshot gives the units as they are now, pairing each slot
 * with its plotted unit and passing both to slotJson. replayAnswer reads a moment from the query,
 * and replaySnapshot writes the units of that moment through replayedSlotJson. The two paths share
 * field names, so a field renamed in one must be renamed in the other. Text goes through jsonText;
 * numbers, lists and true, false or null are appended as they are.
 */
#include "statusboard/board_snapshot.h"

#include <cstdio>
#include <map>

#include "common/text.h"
#include "messaging/messaging.h"
#include "operation/operation_time.h"
#include "operation/replay.h"
#include "statusboard/board_routes.h"
#include "tracking/tracking.h"
#include "tracking/units.h"
#include "unitplot/base_map.h"
#include "unitplot/unit_plot.h"
#include "window/context.h"

namespace pinplot {

namespace {

std::string hexColour(Colour colour) {
  // Room for "#", six digits and the closing zero. The mask keeps higher bits from adding digits,
  // which would be cut off at the wrong end.
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(colour & 0xFFFFFF));
  return text;
}

std::string pointJson(const GeoPoint& point) {
  char text[48];
  // Latitude comes first. Six decimals are about a tenth of a metre of latitude, and
  // "[-90.000000,-180.000000]" takes 24 of the 48 bytes.
  std::snprintf(text, sizeof text, "[%.6f,%.6f]", point.latitude, point.longitude);
  return text;
}

// The newest points of a track: a picture stays small enough for a phone on a slow network to
// take four times a second, whatever the length of the operation.
std::string trackJson(const std::vector<GeoPoint>& track) {
  std::string json = "[";
  // A track of 620 points starts at 120 and sends the last 500. The comparison comes first because
  // the sizes are unsigned: subtracting from a shorter track would wrap to a huge start.
  const std::size_t first = track.size() > kBoardTrackPoints ? track.size() - kBoardTrackPoints : 0;
  for (std::size_t i = first; i < track.size(); ++i) {
    if (json.size() > 1) json += ',';
    json += pointJson(track[i]);
  }
  return json + "]";
}

// Starts with a comma, so the object must already hold a field; both slot writers open with "slot"
// for this. The value must be finished JSON, so a plain text has to pass jsonText first.
void addField(std::string& json, std::string_view name, const std::string& value) {
  json += ",\"";
  json += name;
  json += "\":";
  json += value;
}

// The colour of the window's legend for the state (red not moving, gray minor movement, green
// moving or new), taken from the legend itself so the board and the window agree; overdue and
// quiet as the slot table shows them.
Colour legendColour(const MainWindowState& s, Movement movement) {
  switch (movement) {
    case Movement::NotMoving: return s.LabelLegendRed.backColor();
    case Movement::MinorMovement: return s.LabelLegendGray.backColor();
    case Movement::New:
    case Movement::Moved: return s.LabelLegendGreen.backColor();
    case Movement::Quiet:
    case Movement::Overdue: break;
  }
  return movementColour(movement);
}

std::string slotJson(Context& ctx, int n, const Unit& held, const PlottedUnit* unit) {
  // A free slot still sends every field, with blanks, null or false where a unit's own news would
  // be, so the objects keep one shape.
  const bool free = held.isFree();
  const std::optional<std::int64_t> minutes = free ? std::nullopt : minutesSilent(ctx, held);
  std::string json = "{\"slot\":" + std::to_string(n);
  addField(json, "letter", jsonText(std::string(1, slotLetter(n))));
  addField(json, "colour", jsonText(hexColour(slotColour(n))));
  addField(json, "callsign", jsonText(held.callsign));
  addField(json, "tactical", jsonText(held.tactical));
  addField(json, "lastHeard", jsonText(free ? "" : held.heardShown));
  addField(json, "minutesSince", minutes ? std::to_string(*minutes) : "null");
  // The word the slot table shows beside the colour (the emergency too), for a reader of the board.
  addField(json, "state", jsonText(stateWord(held)));
  // A free slot is coloured as quiet, whatever movement its Unit still holds.
  addField(json, "stateColour", jsonText(hexColour(legendColour(ctx.state, free ? Movement::Quiet : held.movement))));
  addField(json, "emergency", !free && held.emergency ? "true" : "false");
  addField(json, "tracked", held.tracked ? "true" : "false");
  // No plotted unit gives an empty track and a null position, so the slot is listed but has
  // nothing to draw.
  addField(json, "track", unit ? trackJson(unit->track) : "[]");
  addField(json, "last", unit && unit->last ? pointJson(*unit->last) : "null");
  addField(json, "message", jsonText(free ? "" : lastMessageSummary(ctx, n)));
  return json + "}";
}

void appendJsonChar(std::string& json, unsigned char c) {
  switch (c) {
    case '"': json += "\\\""; return;
    case '\\': json += "\\\\"; return;
    case '\n': json += "\\n"; return;
    case '\r': json += "\\r"; return;
    case '\t': json += "\\t"; return;
    default: break;
  }
  if (c < 0x20 || c >= 0x7F) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
    json += escaped;
    return;
  }
  json += static_cast<char>(c);
}

}  // namespace

std::string jsonText(std::string_view text) {
  std::string json = "\"";
  // The cast matters where char is signed: 0xE9 would otherwise be negative, print as ffffffe9 and
  // be cut short in the buffer.
  for (const char c : text) appendJsonChar(json, static_cast<unsigned char>(c));
  return json + "\"";
}

namespace {

// Sends what a replayed unit has: no message field, a blank last heard time, and a state that is
// either "overdue" or blank. Its state colour comes straight from movementColour, not from the
// window's legend as in slotJson.
std::string replayedSlotJson(const PlottedUnit& unit) {
  std::string json = "{\"slot\":" + std::to_string(unit.slot);
  addField(json, "letter", jsonText(std::string(1, unit.letter)));
  addField(json, "colour", jsonText(hexColour(unit.colour)));
  addField(json, "callsign", jsonText(unit.callsign));
  addField(json, "tactical", jsonText(unit.tactical));
  addField(json, "lastHeard", jsonText(""));
  addField(json, "minutesSince", unit.minutesSilent ? std::to_string(*unit.minutesSilent) : "null");
  addField(json, "state", jsonText(unit.overdue ? "overdue" : ""));
  addField(json, "stateColour", jsonText(hexColour(movementColour(unit.overdue ? Movement::Overdue : Movement::Quiet))));
  addField(json, "emergency", unit.emergency ? "true" : "false");
  addField(json, "tracked", "true");
  addField(json, "track", trackJson(unit.track));
  addField(json, "last", unit.last ? pointJson(*unit.last) : "null");
  return json + "}";
}

}  // namespace

std::string replaySnapshot(Context& ctx, std::int64_t utc) {
  const OperationReplay& replay = currentReplay(ctx);
  std::string json = "{\"replay\":{\"first\":" + std::to_string(replay.first()) +
                     ",\"last\":" + std::to_string(replay.last()) + ",\"at\":" + std::to_string(utc) +
                     ",\"shown\":" + jsonText(isoUtcText(utc)) + "},\"slots\":[";
  bool firstSlot = true;
  // Only the units the replay returns are listed, so a unit's place in this list is not its slot
  // number; the page has to read "slot". No units give an empty list.
  for (const PlottedUnit& unit : replay.at(utc)) {
    if (!firstSlot) json += ',';
    firstSlot = false;
    json += replayedSlotJson(unit);
  }
  return json + "]}";
}

std::string replayAnswer(Context& ctx, std::string_view query) {
  const std::string at = queryValue(query, "at");
  std::int64_t utc = 0;
  // Twelve digits stay far inside 64 bits, so the sum below cannot overflow.
  bool number = !at.empty() && at.size() <= 12;
  for (const char c : at) {
    // Once false, this stays false, so "17x" or "-5" is no number at all and the digits already
    // summed are dropped. The record's first moment is then shown. A number outside the record's
    // span is passed on unchanged.
    number = number && c >= '0' && c <= '9';
    if (number) utc = utc * 10 + (c - '0');
  }
  return replaySnapshot(ctx, number ? utc : currentReplay(ctx).first());
}

std::string boardSnapshot(Context& ctx) {
  const std::vector<PlottedUnit> units = plottedUnits(ctx);
  std::map<int, const PlottedUnit*> bySlot;
  // The map points into `units`, which must stay alive and unchanged until the slots are written.
  // Should two units share a slot, the later one is taken.
  for (const PlottedUnit& unit : units) bySlot[unit.slot] = &unit;
  std::string json = "{\"slots\":[";
  // Slots count from 1, and each is written whether or not it has a plotted unit, so the list
  // keeps its length and order.
  for (int n = 1; n <= kSlotCount; ++n) {
    if (n > 1) json += ',';
    const auto found = bySlot.find(n);
    json += slotJson(ctx, n, unitsOf(ctx)[n], found == bySlot.end() ? nullptr : found->second);
  }
  // The base map's top level, past which the page scales its tiles; null with none open.
  const BaseMapFile* map = ctx.memos.of<BaseMap>().file();
  json += "],\"baseMapMaxZoom\":";
  // The check for no levels comes before back(), which must not be called on an empty list; such a
  // map is reported as null, like none.
  json += map && !map->metadata().levels.empty() ? std::to_string(map->metadata().levels.back()) : "null";
  return json + "}";
}

}  // namespace pinplot
