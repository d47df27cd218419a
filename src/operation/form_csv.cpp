// A form (ICS 309, ICS 214) as comma-separated values (RFC 4180: every field in double quotes,
// a quote doubled, CR LF), the sections one after the other with an empty line between them:
//
//   "ICS 309","COMMUNICATIONS LOG"
//   "1. Incident Name","Cedar Ridge search"                  the header boxes, label and value
//   ...
//
//   "5. COMMUNICATIONS LOG"                                  a table's title
//   "Time (24:00)","FROM Call Sign/ID","FROM Msg #",...      its columns
//   "1432","KF7ABC-9","12","KF7XYZ","","Need water"          a row
//
//   "6. Prepared By (Name, Call Sign)","Jane Doe, KF7XYZ"    the footer boxes
//
// A text heard on the air may begin with "=", "+", "-", "@" or a tab, which a spreadsheet would
// take for a formula to run: such a field is written with an apostrophe before it.
#include "operation/operation_logs.h"

namespace pinplot {

namespace {

bool looksLikeFormula(std::string_view text) {
  if (text.empty()) return false;
  const char c = text.front();
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

void appendField(std::string& out, std::string_view text) {
  out += '"';
  if (looksLikeFormula(text)) out += '\'';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void appendLine(std::string& out, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    appendField(out, fields[i]);
  }
  out += "\r\n";
}

void appendBoxes(std::string& out, const std::vector<std::vector<FormBox>>& rows) {
  for (const auto& row : rows) {
    for (const FormBox& box : row) appendLine(out, {box.label, box.value});
  }
}

}  // namespace

std::string formCsv(const PrintedForm& form) {
  std::string out;
  appendLine(out, {form.formName, form.title});
  appendBoxes(out, form.header);
  for (const FormTable& table : form.tables) {
    out += "\r\n";
    appendLine(out, {table.title});
    std::vector<std::string> titles;
    for (const FormColumn& column : table.columns) titles.push_back(column.title);
    appendLine(out, titles);
    for (const auto& row : table.rows) appendLine(out, row);
  }
  out += "\r\n";
  appendBoxes(out, form.footer);
  return out;
}

}  // namespace pinplot
