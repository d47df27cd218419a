// The operation's own record: every unit's timed track points, the message events and the
// activities of the operation, one line each, appended as they happen, in the file
// pinplotoperation.txt of the working folder. The logs (ICS 309, ICS 214), the tracks and the
// replay are all made from it, so a restart in the middle of a shift loses nothing of it.
//
// Layout: tab-separated fields, every line ended by CR LF; the first field says what the line is,
// the second is the UTC time in seconds since 1970, the third the slot (1..8, 0 for none).
//
//   T  1797343205  3  45.512345  -122.654321                    a track point, as heard
//   |  |           |  |          `- longitude, signed degrees (east positive)
//   |  |           |  `- latitude, signed degrees (north positive)
//   |  |           `- slot
//   |  `- time heard
//   `- kind: T track point, A activity, M message event
//   A  1797343205  3  firstheard  KF7ABC-9  Team 3  <text>          an activity of the unit
//   M  1797343320  3  received  0  KF7ABC-9  NCS  12  Need water    a message event
//                     |         |  |         |    |   `- text
//                     |         |  |         |    `- message number ("" for none)
//                     |         |  `- from   `- to
//                     |         `- 1: one of a message sent to every tracked unit
//                     `- received, sent, acknowledged, rejected, timedout, cancelled
//
// Texts never hold a tab or a line end (each becomes a blank). A line that does not read (the
// last one of a write cut short by a crash) is passed over. The file only grows, by appends of
// whole lines; past kMostRecordedPoints track points it is rewritten once in one step (a
// temporary put in its place) with the older half of the track points thinned to every other
// one, so it stays bounded however long the operation runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/geo_point.h"
#include "messaging/message_events.h"

namespace pinplot {

class WorkDir;

inline constexpr const char* kOperationRecordFile = "pinplotoperation.txt";
// The times a line may carry: from 1970 to the end of year 9999 (a time past it is damage).
inline constexpr std::int64_t kLatestRecordedTime = 253402300799;
// Three weeks of eight units reporting every 10 s: about 60 MB of record.
inline constexpr std::size_t kMostRecordedPoints = 1'600'000;

struct RecordedPoint {
  std::int64_t utc = 0;
  int slot = 0;
  GeoPoint at;
};

enum class Activity {
  Assigned,           // a station put in a slot
  FirstHeard,         // the unit's first report in its slot
  Overdue,            // not heard within the overdue time
  Back,               // heard again after it was overdue
  EmergencyRaised,    // the unit asked for help
  EmergencyCleared,   // the operator acknowledged it
  MessageToAllUnits,  // one message sent to every tracked unit
  SourceLost,         // a TNC or server connection failed or went away
  SourceBack,         // data flows again from it
  PeriodStarted,      // a new operational period
};

struct RecordedActivity {
  std::int64_t utc = 0;
  int slot = 0;
  Activity what = Activity::Assigned;
  std::string callsign;
  std::string tactical;
  std::string text;
};

struct RecordedMessage {
  std::int64_t utc = 0;
  int slot = 0;
  MessageEventKind kind = MessageEventKind::Received;
  bool toAllUnits = false;
  std::string from, to, number, text;
  std::size_t id = 0;  // its place among the record's message lines, from 1: what edits refer to
};

// The record in memory, in the order of the file (which is the order of time).
struct OperationRecord {
  std::vector<RecordedPoint> points;
  std::vector<RecordedActivity> activities;
  std::vector<RecordedMessage> messages;
};

const char* activityWord(Activity what);
const char* messageKindWord(MessageEventKind kind);

// One line of the file, with its CR LF.
std::string pointLine(const RecordedPoint& point);
std::string activityLine(const RecordedActivity& activity);
std::string messageLine(const RecordedMessage& message);

// Adds one line to `record`; false for a line that does not read.
bool readRecordLine(std::string_view line, OperationRecord& record);
// The whole content; lines that do not read are passed over.
OperationRecord readOperationRecord(std::string_view content);
// The whole record as the file holds it.
std::string operationRecordText(const OperationRecord& record);
// The older half of the points thinned to every other one (what the bound keeps).
void thinOlderHalf(OperationRecord& record);

}  // namespace pinplot
