/*
 * Turns track points, activities and message events into tab-separated lines and back, and thins
 * older points. A writer starts from lineHead() and adds the fields of its kind; on the way back
 * readRecordLine() checks the three common fields and hands the line to the reader of its kind.
 * Writer and reader must agree on the number and order of fields, because a line that does not fit
 * is dropped whole.
 */
#include "operation/operation_record.h"
#include "operation/tab_fields.h"

#include <array>
#include <charconv>

namespace pinplot {

namespace {

// Indexed by the value of Activity: place 0 is Assigned, place 9 PeriodStarted. A new enumerator
// needs its word at the same place, and a changed word makes older lines that carry it unreadable.
constexpr std::array<const char*, 10> kActivityWords = {
    "assigned", "firstheard", "overdue", "back", "emergency", "emergencycleared",
    "allunits", "sourcelost", "sourceback", "period"};
// Indexed by MessageEventKind in the same way.
constexpr std::array<const char*, 6> kMessageWords = {"received", "sent", "acknowledged",
                                                      "rejected", "timedout", "cancelled"};

void appendInteger(std::string& line, std::int64_t value) {
  // A 64-bit integer takes at most 20 characters with its sign, so the conversion cannot run out
  // of room.
  char digits[24];
  line.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void appendDegrees(std::string& line, double value) {
  char digits[32];
  line += '\t';
  // Six decimals are a step of about 11 cm in latitude. std::to_chars ignores the locale, so the
  // decimal sign is a point on each machine.
  line.append(digits, std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6).ptr);
}

// Ends without a tab, as appendDegrees() puts one before each value.
std::string lineHead(char kind, std::int64_t utc, int slot) {
  std::string line(1, kind);
  line += '\t';
  appendInteger(line, utc);
  line += '\t';
  appendInteger(line, slot);
  return line;
}

template <std::size_t N>
std::optional<std::size_t> wordIndex(const std::array<const char*, N>& words, std::string_view word) {
  for (std::size_t i = 0; i < N; ++i) {
    if (word == words[i]) return i;
  }
  return std::nullopt;
}

bool readPoint(const std::vector<std::string_view>& f, std::int64_t utc, int slot, OperationRecord& record) {
  RecordedPoint point{utc, slot, {}};
  // Kind, time, slot, latitude and longitude make five. The count is tested first because the
  // fields are then read by position.
  if (f.size() != 5 || !tabFieldNumber(f[3], point.at.latitude) || !tabFieldNumber(f[4], point.at.longitude)) return false;
  // Written so that "nan" is refused as well as a place off the earth.
  const bool onEarth = point.at.latitude >= -90 && point.at.latitude <= 90 && point.at.longitude >= -180 &&
                       point.at.longitude <= 180;
  if (!onEarth) return false;
  record.points.push_back(point);
  return true;
}

bool readActivity(const std::vector<std::string_view>& f, std::int64_t utc, int slot, OperationRecord& record) {
  // The three common fields, then word, callsign, tactical name and text.
  if (f.size() != 7) return false;
  const std::optional<std::size_t> what = wordIndex(kActivityWords, f[3]);
  if (!what) return false;
  record.activities.push_back({utc, slot, static_cast<Activity>(*what), std::string(f[4]), std::string(f[5]),
                               std::string(f[6])});
  return true;
}

bool readMessage(const std::vector<std::string_view>& f, std::int64_t utc, int slot, OperationRecord& record) {
  // The three common fields, then kind word, flag, from, to, number and text. A flag other than
  // "0" or "1" counts as damage.
  if (f.size() != 9 || (f[4] != "0" && f[4] != "1")) return false;
  const std::optional<std::size_t> kind = wordIndex(kMessageWords, f[3]);
  if (!kind) return false;
  // The id follows from the messages read so far, so a line passed over uses up no number.
  RecordedMessage message{utc, slot, static_cast<MessageEventKind>(*kind), f[4] == "1", std::string(f[5]),
                          std::string(f[6]), std::string(f[7]), std::string(f[8]), record.messages.size() + 1};
  record.messages.push_back(std::move(message));
  return true;
}

}  // namespace

const char* activityWord(Activity what) { return kActivityWords[static_cast<std::size_t>(what)]; }
const char* messageKindWord(MessageEventKind kind) { return kMessageWords[static_cast<std::size_t>(kind)]; }

std::string pointLine(const RecordedPoint& point) {
  std::string line = lineHead('T', point.utc, point.slot);
  appendDegrees(line, point.at.latitude);
  appendDegrees(line, point.at.longitude);
  line += "\r\n";
  return line;
}

std::string activityLine(const RecordedActivity& activity) {
  std::string line = lineHead('A', activity.utc, activity.slot);
  appendTabField(line, activityWord(activity.what));
  appendTabField(line, activity.callsign);
  appendTabField(line, activity.tactical);
  appendTabField(line, activity.text);
  line += "\r\n";
  return line;
}

std::string messageLine(const RecordedMessage& message) {
  std::string line = lineHead('M', message.utc, message.slot);
  appendTabField(line, messageKindWord(message.kind));
  appendTabField(line, message.toAllUnits ? "1" : "0");
  appendTabField(line, message.from);
  appendTabField(line, message.to);
  appendTabField(line, message.number);
  appendTabField(line, message.text);
  line += "\r\n";
  return line;
}

bool readRecordLine(std::string_view line, OperationRecord& record) {
  const std::vector<std::string_view> f = tabFieldsOf(line);
  std::int64_t utc = 0;
  int slot = 0;
  // The slot's range matters beyond this check: thinOlderHalf() uses it as an index into nine
  // places.
  if (f.size() < 3 || f[0].size() != 1 || !tabFieldNumber(f[1], utc) || utc < 0 || utc > kLatestRecordedTime ||
      !tabFieldNumber(f[2], slot) || slot < 0 || slot > 8) {
    return false;
  }
  switch (f[0][0]) {
    // A track point must belong to a unit, while activities and messages may carry slot 0.
    case 'T': return slot > 0 && readPoint(f, utc, slot, record);
    case 'A': return readActivity(f, utc, slot, record);
    case 'M': return readMessage(f, utc, slot, record);
    default: return false;
  }
}

OperationRecord readOperationRecord(std::string_view content) {
  OperationRecord record;
  std::size_t from = 0;
  while (from < content.size()) {
    const std::size_t end = content.find('\n', from);
    // A last line without its line end is a write cut short: passed over.
    if (end == std::string_view::npos) break;
    // The result is ignored on purpose: a damaged line is skipped and reading goes on with the
    // next.
    readRecordLine(content.substr(from, end - from), record);
    from = end + 1;
  }
  return record;
}

// The lines in the order of time: the points, activities and messages merged by their times, the
// order of each kind kept.
std::string operationRecordText(const OperationRecord& record) {
  std::string text;
  text.reserve(record.points.size() * 40 + record.messages.size() * 80 + record.activities.size() * 60);
  std::size_t p = 0, a = 0, m = 0;
  const auto timeOf = [](const auto& list, std::size_t i) {
    // A list that is used up reports the latest possible time, so the others go first.
    return i < list.size() ? list[i].utc : INT64_MAX;
  };
  while (p < record.points.size() || a < record.activities.size() || m < record.messages.size()) {
    const std::int64_t tp = timeOf(record.points, p), ta = timeOf(record.activities, a), tm = timeOf(record.messages, m);
    // At equal times an activity goes before a message and a message before a point. With an
    // activity at 10, a message at 15 and points at 10 and 20, the order is A 10, T 10, M 15, T
    // 20. Messages keep their own order, on which their ids rest.
    if (ta <= tp && ta <= tm) {
      text += activityLine(record.activities[a++]);
    } else if (tm <= tp) {
      text += messageLine(record.messages[m++]);
    } else {
      text += pointLine(record.points[p++]);
    }
  }
  return text;
}

void thinOlderHalf(OperationRecord& record) {
  std::vector<RecordedPoint>& points = record.points;
  // Rounded down, so with an odd count the middle point belongs to the newer part.
  const std::size_t half = points.size() / 2;
  std::vector<RecordedPoint> kept;
  kept.reserve(points.size() - half / 2);
  // Every other point of each slot, so each unit's older track keeps its shape.
  std::array<bool, 9> keepNext{};
  // Starting with true keeps the first point of each slot. For one unit with ten points, the older
  // five become the first, third and fifth, and with the newer five eight remain.
  keepNext.fill(true);
  for (std::size_t i = 0; i < half; ++i) {
    // A reference, so the flip below is remembered for the slot's next point.
    bool& keep = keepNext[static_cast<std::size_t>(points[i].slot)];
    if (keep) kept.push_back(points[i]);
    keep = !keep;
  }
  kept.insert(kept.end(), points.begin() + static_cast<std::ptrdiff_t>(half), points.end());
  points.swap(kept);
}

}  // namespace pinplot
