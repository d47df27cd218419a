#include "app/headless_log.h"

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "common/datetime.h"
#include "common/error.h"
#include "common/numbers.h"
#include "common/procedure_markers.h"
#include "common/text.h"
#include "decode/report.h"
#include "intake/line_intake.h"
#include "intake/sent_text.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/headless_dialogs.h"
#include "tracking/tracking.h"
#include "tracking/units.h"
#include "window/context.h"
#include "window/journal.h"

namespace pinplot {

namespace {

constexpr std::int64_t kUndecodableEverySeconds = 60;

// Procedures whose error records concern one received line: a feed may fail thousands of them,
// so they reach the journal only as a count. The records of every other procedure (a device,
// a file, the settings, the start) are told one by one.
constexpr std::string_view kLineProcedures[] = {
    kMSComm1OnCommMarker, kWinsock1DataArrivalMarker, kKissReceiveMarker, kInspectDataLineMarker,
    kGpggaMarker,         kGprmcMarker,               kAprsFixedMarker,   kAprsMovingMarker,
    kMicEMarker,          kGpwplMarker,               kGpwgtMarker,       kAprsObjectMarker,
    kAprsItemMarker,      kAutoassignMarker,          kAssigncolorMarker, kAssigntimeMarker,
    kAssigncoordsMarker,  kCaptureAllCallsignsMarker, kMakeStringsMarker,
};

bool concernsOneLine(std::string_view marker) {
  for (std::string_view procedure : kLineProcedures) {
    if (procedure == marker) return true;
  }
  return false;
}

// A text on one line: line ends at its end dropped, those inside shown as " | ".
void appendOnOneLine(std::string& line, std::string_view text) {
  const std::string_view shown = withoutLineEnd(text);
  const auto holds = [&shown](char c) { return findChar(shown, c) != std::string_view::npos; };
  if (!holds('\r') && !holds('\n')) {
    line.append(shown);
    return;
  }
  line += lineBreaksToBars(std::string(shown));
}

std::string unitShown(const Units& units, int n) { return std::string(1, slotLetter(n)) + " " + units[n].callsign; }

}  // namespace

HeadlessLog::HeadlessLog(Context& ctx, std::ostream& out, bool verbose) : ctx_(ctx), out_(out), verbose_(verbose) {
  undecodableToldAt_ = now();
  watchSources();
  watchSentText(ctx, [this](const std::string& device, const std::string& text) { write("sent " + device, text); });
  watchJournal(ctx, [this](std::string_view what, std::string_view text) {
    write(what, text);
    // A unit's call for help reaches the journal at once.
    if (what == "alert") out_.flush();
  });
  ctx.errors.watchRecords([this](const PinplotError& error, std::string_view marker) { errorRecorded(error, marker); });
  onLineHandled(ctx, [self = std::weak_ptr<HeadlessLog*>(self_)](const Report& report) {
    if (const std::shared_ptr<HeadlessLog*> log = self.lock(); log && *log) (*log)->lineHandled(report);
  });
  unitsOf(ctx).subscribe([self = std::weak_ptr<HeadlessLog*>(self_)](const Units& units, const UnitChange& change) {
    if (const std::shared_ptr<HeadlessLog*> log = self.lock(); log && *log) (*log)->unitChanged(units, change);
  });
}

HeadlessLog::~HeadlessLog() {
  *self_ = nullptr;
  ctx_.state.unobserve(observer_);
  watchSentText(ctx_, nullptr);
  watchJournal(ctx_, nullptr);
  ctx_.errors.watchRecords(nullptr);
  *flushPending_ = false;
  out_.flush();
}

void HeadlessLog::started(std::string_view version, std::string_view commandLine) {
  write("start", std::string(version) + " in " + ctx_.dir.rootText() + " \"" + std::string(commandLine) + "\"");
}

void HeadlessLog::box(std::string_view what, std::string_view text) {
  write(what, text);
  out_.flush();
}

void HeadlessLog::ended(int status) {
  write("counts", std::to_string(linesRead_) + " lines read, " + std::to_string(slotReports_) +
                      " reports of slot stations, " + std::to_string(undecodable_) + " undecodable lines");
  write("exit", "status " + std::to_string(status));
  out_.flush();
}

// The labels of the telnet and KISS connections say each attempt, connection, failure and end;
// the status line, verbose only.
void HeadlessLog::watchSources() {
  MainWindowState& s = ctx_.state;
  std::vector<const Field*> fields = {&s.TelnetActiveLabel, &s.KissActiveLabel};
  if (verbose_) fields.push_back(&s.PGMmessage);
  observer_ = s.observe(
      [this, &s](const Field& field, Attr) {
        if (&field == &s.PGMmessage) write("status", field.text());
        if (&field == &s.TelnetActiveLabel) write("telnet", field.caption());
        if (&field == &s.KissActiveLabel) write("kiss", field.caption());
      },
      {.attrs = {Attr::Text}, .fields = std::move(fields)});
}

// A unit that has been heard turning overdue, and heard again after it was told so; each once. A
// unit never heard counts as overdue from the first tick on: that is no news.
void HeadlessLog::unitChanged(const Units& units, const UnitChange& change) {
  if (!change.has(Aspect::Overdue) && !change.has(Aspect::Callsign)) return;
  const Unit& unit = units[change.slot];
  bool& told = overdueTold_[static_cast<std::size_t>(change.slot)];
  if (unit.overdue && !told && unit.heardMinute != 0 && !unit.isFree()) {
    told = true;
    write("overdue", unitShown(units, change.slot) + " not heard for " + trimBlanks(ctx_.state.overdue.text()) +
                         " minutes");
  } else if (!unit.overdue && told) {
    told = false;
    write("back", unitShown(units, change.slot));
  }
}

void HeadlessLog::lineHandled(const Report& report) {
  ++linesRead_;
  if (report.failed) {
    ++undecodable_;
    ++undecodableUntold_;
  }
  if (report.slot != 0 && !report.failed) tellReport(report);
  tellUndecodableOncePerMinute();
}

// "A KF7ABC-9 45.5298 -122.6678 moving": the slot's letter and station, the position and the
// movement the report gave the slot.
void HeadlessLog::tellReport(const Report& report) {
  if (report.slot < 1 || report.slot > kSlotCount) return;
  ++slotReports_;
  const Units& units = unitsOf(ctx_);
  std::string text = unitShown(units, report.slot);
  if (report.latitudeDegrees && report.longitudeDegrees) {
    text += ' ';
    text += fourDecimal(*report.latitudeDegrees);
    text += ' ';
    text += fourDecimal(*report.longitudeDegrees);
  }
  text += ' ';
  text += movementWord(units[report.slot].movement);
  write("report", text);
}

void HeadlessLog::tellUndecodableOncePerMinute() {
  if (undecodableUntold_ == 0 || now() - undecodableToldAt_ < kUndecodableEverySeconds) return;
  write("undecodable",
        std::to_string(undecodableUntold_) + " more lines could not be decoded (see " + kErrorFileName + ")");
  undecodableUntold_ = 0;
  undecodableToldAt_ = now();
}

// "error: 53 in SUB SAVEFILES: File not found"
void HeadlessLog::errorRecorded(const PinplotError& error, std::string_view marker) {
  if (concernsOneLine(marker)) return;
  write("error", std::to_string(error.number()) + " " + trimBlanks(marker) + ": " + error.description());
}

std::int64_t HeadlessLog::now() const { return ctx_.platform.clock().now().utcSeconds; }

void HeadlessLog::write(std::string_view what, std::string_view text) {
  // One line formed in a reused buffer and handed to the stream's buffer whole.
  startLine(now(), what);
  appendOnOneLine(line_, text);
  line_ += '\n';
  out_.rdbuf()->sputn(line_.data(), static_cast<std::streamsize>(line_.size()));
  flushSoon();
}

// The line cut back to its start, the stamp and what changed ("2026-12-15T07:30:05Z status: "):
// the start stays in the buffer for the next line of the same second and kind, most lines of an
// import.
void HeadlessLog::startLine(std::int64_t utcSeconds, std::string_view what) {
  if (startLength_ != 0 && startSeconds_ == utcSeconds && startWhat_ == what) {
    line_.resize(startLength_);
    return;
  }
  line_.assign(stampOf(utcSeconds));
  line_ += ' ';
  line_ += what;
  line_ += ": ";
  startSeconds_ = utcSeconds;
  startWhat_.assign(what);
  startLength_ = line_.size();
}

// An import writes many lines a second: the stamp is formed once for each second.
const std::string& HeadlessLog::stampOf(std::int64_t utcSeconds) {
  if (!stamp_ || stampSeconds_ != utcSeconds) {
    stamp_ = utcStamp(utcSeconds);
    stampSeconds_ = utcSeconds;
  }
  return *stamp_;
}

void HeadlessLog::flushSoon() {
  if (*flushPending_) return;
  *flushPending_ = true;
  ctx_.platform.pump().post([pending = flushPending_, &out = out_] {
    if (!*pending) return;
    *pending = false;
    out.flush();
  });
}

}  // namespace pinplot
