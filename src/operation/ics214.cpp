// The ICS 214 Activity Log, as the form lays it out (FEMA's ICS 214):
//
//   ACTIVITY LOG                                                               ICS 214
//   1. Incident Name: Cedar Ridge search      | 2. Operational Period: From ... To ...
//   3. Name: Jane Doe, KF7XYZ | 4. ICS Position: COML | 5. Home Agency (and Unit): County ARES
//   6. Resources Assigned:  Name (tactical) | Call sign | Unit
//                           Team 3          | KF7ABC-9  | C
//   7. Activity Log:        Date/Time (UTC)  | Notable Activities
//                           2026-12-15 14:32 | C KF7ABC-9 (Team 3): EMERGENCY raised
//                           |                  `- the slot's letter, its station and tactical name
//                           `- when it happened
//   8. Prepared by (Name, Position/Title) | Date/Time | Page 1 of 2
#include <array>

#include "operation/operation_logs.h"
#include "operation/operation_time.h"
#include "window/main_window_state.h"
#include "window/station_slot.h"

namespace pinplot {

namespace {

// Slot 3 with the tactical name Team 3 gives "C KF7ABC-9 (Team 3)"; without a tactical name the
// brackets go as well.
std::string unitText(const RecordedActivity& a) {
  std::string text = std::string(1, slotLetter(a.slot)) + " " + a.callsign;
  if (!a.tactical.empty()) text += " (" + a.tactical + ")";
  return text;
}

// The unit events are worded from slot, callsign and tactical name, the others from the recorded
// `text`, which for PeriodStarted holds the start time.
std::string activityText(const RecordedActivity& a) {
  switch (a.what) {
    case Activity::Assigned: return unitText(a) + ": assigned to unit " + slotLetter(a.slot);
    case Activity::FirstHeard: return unitText(a) + ": first heard";
    case Activity::Overdue: return unitText(a) + ": overdue, not heard within the overdue time";
    case Activity::Back: return unitText(a) + ": heard again after being overdue";
    case Activity::EmergencyRaised: return unitText(a) + ": EMERGENCY raised";
    case Activity::EmergencyCleared: return unitText(a) + ": emergency cleared";
    case Activity::MessageToAllUnits: return "Message to all units: " + a.text;
    case Activity::SourceLost: return "Source lost: " + a.text;
    case Activity::SourceBack: return "Source back: " + a.text;
    case Activity::PeriodStarted: return "New operational period from " + a.text + " UTC";
  }
  // Reached only by a value outside the listed kinds. With no default in the switch, a compiler
  // can warn when a new Activity has no wording here.
  return a.text;
}

// A bound equal to that of a default TimeSpan counts as not set and is written as a word, so a
// span without bounds reads "From the start  To now".
std::string periodText(TimeSpan span) {
  const bool open = span.to == TimeSpan{}.to;
  return "From " + (span.from == TimeSpan{}.from ? std::string("the start") : operationTimeText(span.from) + " UTC") +
         "  To " + (open ? std::string("now") : operationTimeText(span.to) + " UTC");
}

// With one part missing the other stands alone, without the comma; with both missing the box is
// empty.
std::string nameAndCall(const std::string& name, const std::string& call) {
  if (name.empty() || call.empty()) return name + call;
  return name + ", " + call;
}

}  // namespace

// Shows who holds each slot at the end of the span. The start is deliberately not tested: a unit
// assigned before the period is still a resource in it. Later records overwrite earlier ones, so
// if slot 3 goes from KF7ABC-9 to K7XYZ-9, only K7XYZ-9 is listed.
std::vector<AssignedResource> assignedResources(const OperationRecord& record, TimeSpan span) {
  // Nine places let the slot number 1 to 8 serve as the index; place 0 is never filled.
  std::array<AssignedResource, 9> bySlot{};
  for (const RecordedActivity& a : record.activities) {
    // The range test has to come before the slot is used as an index below.
    if (a.what != Activity::Assigned || a.slot < 1 || a.slot > 8 || a.utc > span.to) continue;
    bySlot[static_cast<std::size_t>(a.slot)] = {a.slot, a.callsign, a.tactical};
  }
  std::vector<AssignedResource> resources;
  for (const AssignedResource& r : bySlot) {
    // A slot still 0 means nobody was assigned there. Going through the array puts the list in
    // slot order, whatever the order of assignment.
    if (r.slot != 0) resources.push_back(r);
  }
  return resources;
}

// Here the whole span counts, unlike in assignedResources: a unit assigned before the period is
// listed as a resource but has no line in the log. The rows keep the record's order; nothing is
// sorted.
std::vector<NotableActivity> notableActivities(const OperationRecord& record, TimeSpan span) {
  std::vector<NotableActivity> activities;
  for (const RecordedActivity& a : record.activities) {
    if (span.holds(a.utc)) activities.push_back({a.utc, activityText(a)});
  }
  return activities;
}

// Only lays out what it is given: the caller chooses both lists with the same `span`, and
// `prepared` is passed in instead of read from the clock. Empty lists still give both tables, with
// titles and columns but no rows.
PrintedForm ics214Form(const std::vector<AssignedResource>& resources, const std::vector<NotableActivity>& activities,
                       const WindowVariables& s, TimeSpan span, std::int64_t prepared) {
  PrintedForm form;
  form.title = "ACTIVITY LOG";
  form.formName = "ICS 214";
  form.header = {
      {{"1. Incident Name", s.operationname, 1}, {"2. Operational Period", periodText(span), 1.4}},
      {{"3. Name", nameAndCall(s.operatorname, s.operatorcall), 1}, {"4. ICS Position", s.icsposition, 0.8},
       {"5. Home Agency (and Unit)", s.homeagency, 1}},
  };
  FormTable assigned;
  assigned.title = "6. Resources Assigned";
  // The widths are shares of the table and add up to 1 (0.45 + 0.4 + 0.15), as do those of the log
  // below; a changed or added column needs the others adjusted.
  assigned.columns = {{"Name (tactical)", 0.45}, {"Call Sign", 0.4}, {"Unit", 0.15}};
  for (const AssignedResource& r : resources) {
    assigned.rows.push_back({r.tactical, r.callsign, std::string(1, slotLetter(r.slot))});
  }
  FormTable log;
  log.title = "7. Activity Log";
  log.columns = {{"Date/Time (UTC)", 0.22}, {"Notable Activities", 0.78}};
  for (const NotableActivity& a : activities) log.rows.push_back({operationTimeText(a.utc), a.text});
  form.tables = {std::move(assigned), std::move(log)};
  // The position follows name and call only when it is set: "Jane Doe, KF7XYZ, COML", or else
  // "Jane Doe, KF7XYZ".
  form.footer = {{{"8. Prepared by (Name, Position/Title)",
                   nameAndCall(s.operatorname, s.operatorcall) + (s.icsposition.empty() ? "" : ", " + s.icsposition), 1.4},
                  {"Date/Time", operationTimeText(prepared) + " UTC", 1}}};
  return form;
}

}  // namespace pinplot
