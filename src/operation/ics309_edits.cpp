// pinplotics309edits.txt: what the operator changed in the communications log, apart from the
// operation's record, which stays as it was heard. Appended one line at a time; tab-separated,
// CR LF; a line that does not read is passed over.
//
//   R  1797343500  NCS  4  TEAM 3    Voice: team 3 at the trailhead     a row added by hand
//   |  |           |    |  |      |  `- text
//   |  |           |    |  |      `- to message number
//   |  |           |    |  `- to call or ID
//   |  |           |    `- from message number
//   |  |           `- from call or ID
//   |  `- time, UTC seconds
//   `- R: a row; E: an edit
//   E  7  Need water and a radio battery                                the text of message 7
//      |  `- the text the log shows from now on
//      `- the message's place in the record
#include <charconv>

#include "operation/operation_logs.h"
#include "operation/tab_fields.h"

namespace pinplot {

namespace {

}  // namespace

std::string manualRowLine(const ManualRow& row) {
  std::string line = "R\t" + std::to_string(row.utc);
  for (const std::string* field : {&row.from, &row.fromNumber, &row.to, &row.toNumber, &row.text}) {
    appendTabField(line, *field);
  }
  return line + "\r\n";
}

std::string textEditLine(const TextEdit& edit) {
  std::string line = "E\t" + std::to_string(edit.messageId);
  appendTabField(line, edit.text);
  return line + "\r\n";
}

Ics309Edits readIcs309Edits(std::string_view content) {
  Ics309Edits edits;
  std::size_t from = 0;
  while (from < content.size()) {
    const std::size_t end = content.find('\n', from);
    if (end == std::string_view::npos) break;
    const std::vector<std::string_view> f = tabFieldsOf(content.substr(from, end - from));
    from = end + 1;
    ManualRow row;
    TextEdit edit;
    if (f.size() == 7 && f[0] == "R" && tabFieldNumber(f[1], row.utc) && row.utc >= 0 && row.utc <= kLatestRecordedTime) {
      row.from = f[2];
      row.fromNumber = f[3];
      row.to = f[4];
      row.toNumber = f[5];
      row.text = f[6];
      edits.rows.push_back(std::move(row));
    } else if (f.size() == 3 && f[0] == "E" && tabFieldNumber(f[1], edit.messageId)) {
      edit.text = f[2];
      edits.edits.push_back(std::move(edit));
    }
  }
  return edits;
}

}  // namespace pinplot
