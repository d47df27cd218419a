// The Operation menu (the operation's dialog, a new period, rows and edits of the communications
// log, the exports) and the exports the command line runs too. Each file an export writes is put
// in place whole (a temporary beside it renamed), so a mail client or printer never takes half.
#include <cstdio>
#include <filesystem>
#include <optional>

#include "common/error.h"
#include "common/procedure_markers.h"
#include "common/temporary_file.h"
#include "common/text.h"
#include "operation/operation.h"
#include "operation/operation_log.h"
#include "operation/operation_logs.h"
#include "operation/operation_time.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "window/click_handler.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr const char* kOperationTitle = "PINPLOT - Operation";

std::int64_t nowUtc(Context& ctx) { return ctx.platform.clock().now().utcSeconds; }

// The file in its place whole, or the old one left as it was.
void writeWhole(const std::string& path, std::string_view content) {
  // The new content is written and closed under the temporary name first. The rename is the step
  // that touches `path`, so a failure before it leaves the old file there. release() comes last
  // because the temporary has to stay owned until it has taken its new name.
  TemporaryFile file(path, 0644);
  file.write(content);
  file.close();
  if (std::rename(file.path().c_str(), path.c_str()) != 0) throw PinplotError(kPathFileAccessError);
  file.release();
}

// Read from the file at each call rather than kept, so a row or text change just appended shows in
// the next export. A folder without the edits file gives empty edits.
Ics309Edits editsOf(Context& ctx) {
  const std::optional<std::string> content = ctx.dir.readIfExists(kIcs309EditsFile);
  return content ? readIcs309Edits(*content) : Ics309Edits{};
}

// While a period is open its end is the present moment, so two calls can give different spans.
// Callers that build a form take the span once and use that one throughout.
TimeSpan spanOf(Context& ctx) { return currentPeriod(ctx.state, nowUtc(ctx)); }

PrintedForm ics309Of(Context& ctx) {
  // The same span picks the rows and goes into the form, so the two agree. The last argument, the
  // time of preparing, is a separate reading of the clock.
  const TimeSpan span = spanOf(ctx);
  const OperationRecord& record = operationLogOf(ctx).record(ctx);
  return ics309Form(ics309Rows(record, editsOf(ctx), span), ctx.state, span, nowUtc(ctx));
}

PrintedForm ics214Of(Context& ctx) {
  const TimeSpan span = spanOf(ctx);
  const OperationRecord& record = operationLogOf(ctx).record(ctx);
  return ics214Form(assignedResources(record, span), notableActivities(record, span), ctx.state, span, nowUtc(ctx));
}

// The ending of the path alone chooses the format, whatever its case: "log.CSV" gives CSV, while
// "log.pdf" or a name without an ending gives a PDF.
std::vector<std::string> writeForm(Context& ctx, const PrintedForm& form, const std::string& path) {
  if (iendsWith(path, ".csv")) {
    writeWhole(path, formCsv(form));
  } else {
    ctx.platform.forms().printPdf(form, operationPaper(ctx), path);
  }
  return {path};
}

std::vector<std::string> writeTracks(Context& ctx, const std::string& folder, TrackScope scope) {
  std::error_code error;
  // The error is not looked at here; the check below decides. A folder that was already there
  // passes, and a path that could not be made or names a plain file throws.
  std::filesystem::create_directories(folder, error);
  if (!std::filesystem::is_directory(folder)) throw PinplotError(kPathNotFound);
  // A default TimeSpan runs from the lowest to the highest 64-bit value, so its holds() accepts
  // each recorded time.
  const TimeSpan span = scope == TrackScope::WholeOperation ? TimeSpan{} : spanOf(ctx);
  const std::vector<UnitTrack> tracks = unitTracks(operationLogOf(ctx).record(ctx), span);
  const std::string title = ctx.state.operationname.empty() ? std::string("Pinplot units") : ctx.state.operationname;
  const std::filesystem::path dir(folder);
  std::vector<std::string> written;
  // A path joins the list only once its file is in place. A failure throws out of the whole
  // export, and the files written before it stay in the folder.
  const auto write = [&](const std::string& name, const std::string& content) {
    const std::string path = (dir / name).string();
    writeWhole(path, content);
    written.push_back(path);
  };
  // Two files for each unit and two for all of them together: three units give 3 * 2 + 2 = 8
  // files. Without a track the two common files are still written.
  for (const UnitTrack& track : tracks) {
    write(trackFileStem(track) + ".gpx", gpxTracks({track}, title));
    write(trackFileStem(track) + ".kml", kmlTracks({track}, title));
  }
  write("pinplot-all-units.gpx", gpxTracks(tracks, title));
  write("pinplot-all-units.kml", kmlTracks(tracks, title));
  return written;
}

void tell(Context& ctx, const std::string& text) { ctx.state.PGMmessage.setText(text); }

// Runs an export the operator asked for and says how it went.
void exportAsked(Context& ctx, OperationExport what, const std::string& path, TrackScope scope = TrackScope::CurrentPeriod) {
  // An empty path means that nothing was chosen in the dialog; the message line is left as it was.
  if (path.empty()) return;
  std::size_t count = 0;
  // The count is passed out through the capture, since step() itself only tells whether the work
  // went through. One log gives "Saved 1 file: " and its path, eight track files "Saved 8 files in
  // " and the folder.
  const bool done = ctx.errors.step(kOperationExportMarker, [&] { count = exportOperation(ctx, what, path, scope).size(); });
  tell(ctx, done ? "Saved " + std::to_string(count) + (count == 1 ? " file: " : " files in ") + path
                 : " WARNING!!! The operation's file could not be written (see pinplot.err)");
}

std::string suggested(Context& ctx, const char* name) { return (ctx.dir.root() / name).string(); }

void exportics309_Click(Context& ctx) {
  exportAsked(ctx, OperationExport::Ics309,
              ctx.platform.dialogs().choosePath("Save the communications log (ICS 309) as PDF or .csv",
                                                suggested(ctx, "ics309.pdf"), false));
}

void exportics214_Click(Context& ctx) {
  exportAsked(ctx, OperationExport::Ics214,
              ctx.platform.dialogs().choosePath("Save the activity log (ICS 214) as PDF or .csv",
                                                suggested(ctx, "ics214.pdf"), false));
}

void exporttracks_Click(Context& ctx) {
  const std::string folder =
      ctx.platform.dialogs().choosePath("The folder for the units' tracks (GPX, KML)", suggested(ctx, "tracks"), true);
  // Checked before the question about the period, so giving up on the folder ends the export
  // without a second dialog.
  if (folder.empty()) return;
  MessageBox box;
  box.prompt = "Only the current operational period?\r\n(No: the whole operation)";
  box.buttons = MessageButtons::YesNoCancel;
  box.icon = MessageIcon::Question;
  box.title = kOperationTitle;
  const MessageAnswer answer = ctx.platform.dialogs().message(box);
  // Past this line only No widens the export to the whole operation; another answer means the
  // current period.
  if (answer == MessageAnswer::Cancel) return;
  exportAsked(ctx, OperationExport::Tracks, folder,
              answer == MessageAnswer::No ? TrackScope::WholeOperation : TrackScope::CurrentPeriod);
}

// A time typed for the period: "YYYY-MM-DD HH:MM" or nothing.
bool validTime(const std::string& text) { return text.empty() || parseOperationTime(text).has_value(); }

void operationsetup_Click(Context& ctx) {
  WindowVariables& s = ctx.state;
  // Must keep the order of `entries` below: answer i is stored through fields[i], and places 1 and
  // 2 are checked as the period's times.
  std::string* const fields[] = {&s.operationname, &s.operationperiodstart, &s.operationperiodend, &s.netname,
                                 &s.operatorname,  &s.operatorcall,         &s.icsposition,        &s.homeagency,
                                 &s.operationpaper};
  // An unset paper is shown as Letter, which is also what operationPaper() takes it for. Accepting
  // the dialog unchanged therefore stores the word without changing the paper.
  const std::vector<FormEntry> entries = {
      {"Incident name or number", s.operationname},
      {"Operational period from (UTC, YYYY-MM-DD HH:MM)", s.operationperiodstart},
      {"Operational period to (UTC, YYYY-MM-DD HH:MM; empty while it runs)", s.operationperiodend},
      {"Radio net name, or position or tactical call", s.netname},
      {"Radio operator's name", s.operatorname},
      {"Radio operator's call sign", s.operatorcall},
      {"ICS position (ICS 214)", s.icsposition},
      {"Home agency and unit (ICS 214)", s.homeagency},
      {"Paper for the PDF logs (Letter or A4)", s.operationpaper.empty() ? std::string("Letter") : s.operationpaper}};
  const std::optional<std::vector<std::string>> answers = ctx.platform.dialogs().form(
      kOperationTitle, "The operation the communications and activity logs are for.", entries);
  // The count is compared because the answers are used by position from here on.
  if (!answers || answers->size() != entries.size()) return;
  const std::vector<std::string>& typed = *answers;
  // Both times are checked before a field is stored, so a mistyped one leaves the whole operation
  // as it was. The check trims as the storing loop does, so it sees the text that will be kept.
  if (!validTime(trimBlanks(typed[1])) || !validTime(trimBlanks(typed[2]))) {
    tell(ctx, "Operation not changed: a period's time is to be given as YYYY-MM-DD HH:MM (UTC)");
    return;
  }
  for (std::size_t i = 0; i < entries.size(); ++i) *fields[i] = trimBlanks(typed[i]);
  tell(ctx, "Operation: " + s.operationname);
}

void ics309addrow_Click(Context& ctx) {
  const std::vector<FormEntry> entries = {{"Time (UTC, YYYY-MM-DD HH:MM)", operationTimeText(nowUtc(ctx))},
                                          {"From call sign or ID", ""}, {"From message number", ""},
                                          {"To call sign or ID", ctx.state.operatorcall}, {"To message number", ""},
                                          {"Message", ""}};
  const std::optional<std::vector<std::string>> answers = ctx.platform.dialogs().form(
      kOperationTitle, "A row of the communications log that no packet carried (a voice contact).", entries);
  if (!answers || answers->size() != entries.size()) return;
  const std::vector<std::string>& a = *answers;
  const std::optional<std::int64_t> utc = parseOperationTime(trimBlanks(a[0]));
  // Only the time and the message are required. The call signs and message numbers may stay empty.
  if (!utc || trimBlanks(a[5]).empty()) {
    tell(ctx, "No row added: give its time as YYYY-MM-DD HH:MM (UTC) and its message");
    return;
  }
  // The dialog asks in the order of ManualRow's members: from, its number, to, its number, text.
  const ManualRow row{*utc, trimBlanks(a[1]), trimBlanks(a[2]), trimBlanks(a[3]), trimBlanks(a[4]), trimBlanks(a[5])};
  // The row goes to the edits file and not into the operation's record, which holds what was heard
  // and sent. Success is announced only when the append went through.
  if (ctx.errors.step(kOperationRecordMarker, [&] { ctx.dir.appendText(kIcs309EditsFile, manualRowLine(row)); })) {
    tell(ctx, "Row added to the communications log");
  }
}

// The rows of the current log, numbered as the operator picks them.
std::string rowList(const std::vector<Ics309Row>& rows) {
  std::string list;
  // Only the last twelve rows are listed, under their numbers in the whole log: with 30 rows,
  // `first` is 18 and the list shows 19 to 30. The size is compared before subtracting because it
  // is unsigned and would wrap for a shorter log.
  const std::size_t first = rows.size() > 12 ? rows.size() - 12 : 0;
  for (std::size_t i = first; i < rows.size(); ++i) {
    list += std::to_string(i + 1) + ". " + rows[i].time + " " + rows[i].from + " > " + rows[i].to + ": " +
            left(rows[i].text, 40) + "\r\n";
  }
  return list;
}

void ics309editrow_Click(Context& ctx) {
  // The rows are worked out once and used for the list, the check and the edit, so the number
  // typed refers to the row the operator saw.
  const std::vector<Ics309Row> rows = ics309Rows(operationLogOf(ctx).record(ctx), editsOf(ctx), spanOf(ctx));
  if (rows.empty()) {
    tell(ctx, "The communications log of this period has no row yet");
    return;
  }
  const std::string number = trimBlanks(ctx.platform.dialogs().input(
      "The number of the row whose text to change:\r\n" + rowList(rows), kOperationTitle, std::to_string(rows.size())));
  if (number.empty()) return;
  std::size_t index = 0;
  // A character that is not a digit sets the index back to 0, so "12a" ends at 0 and is turned
  // down below.
  for (const char c : number) index = c >= '0' && c <= '9' ? index * 10 + static_cast<std::size_t>(c - '0') : 0;
  // The range is tested before the row is looked up. A row added by hand has message id 0, which
  // no edit can refer to, so its text is not changed here.
  if (index < 1 || index > rows.size() || rows[index - 1].messageId == 0) {
    tell(ctx, "No text changed: row " + number + " is not a message of the log");
    return;
  }
  const Ics309Row& row = rows[index - 1];
  const std::optional<std::vector<std::string>> text = ctx.platform.dialogs().form(
      kOperationTitle, "The text the log shows for this message (the record keeps what was heard).",
      {{"Message", row.text}});
  // Text left as it was adds no line to the edits file.
  if (!text || text->empty() || (*text)[0] == row.text) return;
  // The edit names the message by its id, since a row number shifts with the period and with rows
  // added by hand. Earlier edits can stay in the file because the last one of a message counts.
  const TextEdit edit{row.messageId, trimBlanks((*text)[0])};
  if (ctx.errors.step(kOperationRecordMarker, [&] { ctx.dir.appendText(kIcs309EditsFile, textEditLine(edit)); })) {
    tell(ctx, "Row " + number + " of the communications log changed");
  }
}

}  // namespace

// Letter is the answer for an empty setting and for a word other than A4.
Paper operationPaper(const Context& ctx) { return iequals(ctx.state.operationpaper, "A4") ? Paper::A4 : Paper::Letter; }

// Failures are thrown on to the caller; exportAsked() turns them into a message for the menu
// entries.
std::vector<std::string> exportOperation(Context& ctx, OperationExport what, const std::string& path, TrackScope scope) {
  switch (what) {
    case OperationExport::Ics309: return writeForm(ctx, ics309Of(ctx), path);
    case OperationExport::Ics214: return writeForm(ctx, ics214Of(ctx), path);
    case OperationExport::Tracks: return writeTracks(ctx, path, scope);
  }
  // Reached only with a value outside the enumeration, as each enumerator returns above.
  return {};
}

void newoperationperiod_Click(Context& ctx) {
  MessageBox box;
  box.prompt = "Start a new operational period now?\r\nThe logs then cover the new period; the record keeps everything.";
  box.buttons = MessageButtons::OkCancel;
  box.icon = MessageIcon::Question;
  box.title = kOperationTitle;
  if (ctx.platform.dialogs().message(box) != MessageAnswer::Ok) return;
  // One reading of the clock serves both the setting and the recorded activity, so they speak of
  // the same moment.
  const std::int64_t now = nowUtc(ctx);
  ctx.state.operationperiodstart = operationTimeText(now);
  // An end left from the former period would close the new one too; empty, the period runs on to
  // the present.
  ctx.state.operationperiodend.clear();
  // Slot 0 and the empty names mark an activity that belongs to no unit; its text is the new
  // start.
  operationLogOf(ctx).add(ctx, RecordedActivity{now, 0, Activity::PeriodStarted, "", "", ctx.state.operationperiodstart});
  tell(ctx, "New operational period from " + ctx.state.operationperiodstart + " UTC");
}

// To be called once at start-up, because it also installs the recorder.
void installOperationHandlers(Context& ctx) {
  MainWindowState& s = ctx.state;
  installOperationRecorder(ctx);
  onClick(ctx, s.operationsetup, operationsetup_Click);
  onClick(ctx, s.newoperationperiod, newoperationperiod_Click);
  onClick(ctx, s.ics309addrow, ics309addrow_Click);
  onClick(ctx, s.ics309editrow, ics309editrow_Click);
  onClick(ctx, s.exportics309, exportics309_Click);
  onClick(ctx, s.exportics214, exportics214_Click);
  onClick(ctx, s.exporttracks, exporttracks_Click);
}

}  // namespace pinplot
