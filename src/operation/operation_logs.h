// The operation's paperwork and tracks, made from its record: the ICS 309 communications log and
// the ICS 214 activity log (as forms for the PDF printer, or CSV), and the units' tracks with
// their times as GPX 1.1 and KML files.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "operation/operation_record.h"
#include "platform/form_printer.h"

namespace pinplot {

struct WindowVariables;

// The stretch of time a log or a track covers, both ends included.
struct TimeSpan {
  std::int64_t from = std::numeric_limits<std::int64_t>::min();
  std::int64_t to = std::numeric_limits<std::int64_t>::max();
  bool holds(std::int64_t utc) const { return utc >= from && utc <= to; }
};

// The current operational period as the settings give it (an open period runs to `now`); the
// whole record when no period start is set.
TimeSpan currentPeriod(const WindowVariables& settings, std::int64_t now);

// What the operator changed in the communications log, kept apart from the record
// (pinplotics309edits.txt): rows added by hand (a voice contact) and message texts edited.
struct ManualRow {
  std::int64_t utc = 0;
  std::string from, fromNumber, to, toNumber, text;
};
struct TextEdit {
  std::size_t messageId = 0;
  std::string text;
};
struct Ics309Edits {
  std::vector<ManualRow> rows;
  std::vector<TextEdit> edits;  // in the order made; the last edit of a message counts
};

inline constexpr const char* kIcs309EditsFile = "pinplotics309edits.txt";
std::string manualRowLine(const ManualRow& row);
std::string textEditLine(const TextEdit& edit);
Ics309Edits readIcs309Edits(std::string_view content);

// One row of the communications log as the form shows it.
struct Ics309Row {
  std::int64_t utc = 0;
  std::string time;  // "HHMM", UTC
  std::string from, fromNumber, to, toNumber, text;
  std::size_t messageId = 0;  // 0 for a row added by hand
};
std::vector<Ics309Row> ics309Rows(const OperationRecord& record, const Ics309Edits& edits, TimeSpan span);

// "Page x of y" and the time of preparing come from the printer and the caller.
PrintedForm ics309Form(const std::vector<Ics309Row>& rows, const WindowVariables& settings, TimeSpan span,
                       std::int64_t prepared);

// A unit of the operation: its slot, callsign and tactical name as last assigned within the span.
struct AssignedResource {
  int slot = 0;
  std::string callsign, tactical;
};
std::vector<AssignedResource> assignedResources(const OperationRecord& record, TimeSpan span);
struct NotableActivity {
  std::int64_t utc = 0;
  std::string text;
};
std::vector<NotableActivity> notableActivities(const OperationRecord& record, TimeSpan span);
PrintedForm ics214Form(const std::vector<AssignedResource>& resources, const std::vector<NotableActivity>& activities,
                       const WindowVariables& settings, TimeSpan span, std::int64_t prepared);

// The form as comma-separated values (RFC 4180), for a spreadsheet.
std::string formCsv(const PrintedForm& form);

// A unit's track as the files give it.
struct UnitTrack {
  int slot = 0;
  std::string callsign, tactical;
  std::vector<RecordedPoint> points;  // in the order of time
};
std::vector<UnitTrack> unitTracks(const OperationRecord& record, TimeSpan span);
std::string gpxTracks(const std::vector<UnitTrack>& tracks, const std::string& title);
std::string kmlTracks(const std::vector<UnitTrack>& tracks, const std::string& title);
// "pinplot-C-KF7ABC-9": the file name of a unit's track files, without extension; only letters,
// digits and "-" of the callsign, so no callsign heard on the air can name a path.
std::string trackFileStem(const UnitTrack& track);

}  // namespace pinplot
