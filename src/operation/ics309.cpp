// The ICS 309 Communications Log, as the form lays it out (FEMA's ICS 309, one row per message):
//
//   COMMUNICATIONS LOG                                                         ICS 309
//   1. Incident Name: Cedar Ridge search   | 2. Operational Period: From 2026-12-15 08:00 To ...
//   3. Radio Net Name or Position/Tactical Call: Search net  | 4. Radio Operator: Jane Doe, KF7XYZ
//   5. Time | From Call/ID | Msg # | To Call/ID | Msg # | Message
//      1432 | KF7ABC-9     | 12    | KF7XYZ     |       | Need water at the trailhead
//      |      |              |       `- addressee     `- the text (an edit of the operator's when
//      |      |              `- the sender's message number              there is one)
//      |      `- sender
//      `- 24-hour UTC, HHMM
//   6. Prepared By (Name, Call Sign) | 7. Date & Time Prepared | Page 1 of 3
//
// Rows are the messages in and out (received and sent) and the rows added by hand, in the order
// of time; what became of a message of ours (acknowledged, rejected, timed out, cancelled) is
// noted after its text.
#include <algorithm>
#include <map>

#include "operation/operation_logs.h"
#include "operation/operation_time.h"
#include "window/main_window_state.h"

namespace pinplot {

namespace {

const char* outcomeWord(MessageEventKind kind) {
  switch (kind) {
    case MessageEventKind::Acknowledged: return "acknowledged";
    case MessageEventKind::Rejected: return "rejected";
    case MessageEventKind::TimedOut: return "not acknowledged";
    case MessageEventKind::Cancelled: return "cancelled";
    default: return nullptr;
  }
}

Ics309Row messageRow(const RecordedMessage& m, const std::map<std::size_t, std::string>& edited) {
  Ics309Row row{m.utc, hourMinuteText(m.utc), m.from, m.number, m.to, "", m.text, m.id};
  if (const auto edit = edited.find(m.id); edit != edited.end()) row.text = edit->second;
  return row;
}

// The sent row a later event of the same message concerns: the addressee and number match.
Ics309Row* sentRowOf(std::vector<Ics309Row>& rows, const std::map<std::size_t, bool>& sent, const RecordedMessage& m) {
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    if (row->messageId != 0 && sent.count(row->messageId) && row->to == m.to && row->fromNumber == m.number) {
      return &*row;
    }
  }
  return nullptr;
}

std::string periodText(TimeSpan span) {
  const std::string from = span.from == TimeSpan{}.from ? std::string("the start") : operationTimeText(span.from) + " UTC";
  const std::string to = span.to == TimeSpan{}.to ? std::string("now") : operationTimeText(span.to) + " UTC";
  return "From " + from + "  To " + to;
}

std::string nameAndCall(const std::string& name, const std::string& call) {
  if (name.empty() || call.empty()) return name + call;
  return name + ", " + call;
}

}  // namespace

TimeSpan currentPeriod(const WindowVariables& settings, std::int64_t now) {
  TimeSpan span;
  const std::optional<std::int64_t> start = parseOperationTime(settings.operationperiodstart);
  if (!start) return span;
  span.from = *start;
  const std::optional<std::int64_t> end = parseOperationTime(settings.operationperiodend);
  // The end is given to the minute: the whole of its last minute belongs to the period.
  span.to = end ? *end + 59 : std::max(now, *start);
  return span;
}

std::vector<Ics309Row> ics309Rows(const OperationRecord& record, const Ics309Edits& edits, TimeSpan span) {
  std::map<std::size_t, std::string> edited;
  for (const TextEdit& edit : edits.edits) edited[edit.messageId] = edit.text;
  std::vector<Ics309Row> rows;
  std::map<std::size_t, bool> sent;
  for (const RecordedMessage& m : record.messages) {
    if (!span.holds(m.utc)) continue;
    if (m.kind == MessageEventKind::Received || m.kind == MessageEventKind::Sent) {
      rows.push_back(messageRow(m, edited));
      if (m.kind == MessageEventKind::Sent) sent[m.id] = true;
    } else if (const char* outcome = outcomeWord(m.kind)) {
      if (Ics309Row* row = sentRowOf(rows, sent, m)) row->text += std::string(" (") + outcome + " " + hourMinuteText(m.utc) + ")";
    }
  }
  for (const ManualRow& manual : edits.rows) {
    if (!span.holds(manual.utc)) continue;
    rows.push_back({manual.utc, hourMinuteText(manual.utc), manual.from, manual.fromNumber, manual.to,
                    manual.toNumber, manual.text, 0});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Ics309Row& a, const Ics309Row& b) { return a.utc < b.utc; });
  return rows;
}

PrintedForm ics309Form(const std::vector<Ics309Row>& rows, const WindowVariables& s, TimeSpan span,
                       std::int64_t prepared) {
  PrintedForm form;
  form.title = "COMMUNICATIONS LOG";
  form.formName = "ICS 309";
  form.header = {
      {{"1. Incident Name", s.operationname, 1}, {"2. Operational Period (Date/Time)", periodText(span), 1.4}},
      {{"3. Radio Net Name (for NCOs) or Position/Tactical Call", s.netname, 1},
       {"4. Radio Operator (Name, Call Sign)", nameAndCall(s.operatorname, s.operatorcall), 1.4}},
  };
  FormTable table;
  table.title = "5. COMMUNICATIONS LOG";
  table.columns = {{"Time (24:00)", 0.09}, {"FROM Call Sign/ID", 0.15}, {"FROM Msg #", 0.07},
                   {"TO Call Sign/ID", 0.15}, {"TO Msg #", 0.07}, {"Message", 0.47}};
  for (const Ics309Row& row : rows) {
    table.rows.push_back({row.time, row.from, row.fromNumber, row.to, row.toNumber, row.text});
  }
  form.tables.push_back(std::move(table));
  form.footer = {{{"6. Prepared By (Name, Call Sign)", nameAndCall(s.operatorname, s.operatorcall), 1.4},
                  {"7. Date & Time Prepared", operationTimeText(prepared) + " UTC", 1}}};
  return form;
}

}  // namespace pinplot
