// What a run without a window tells its standard error stream, so a service's journal keeps what
// matters, one line each with the UTC time: the start, the settings read, each source opened,
// connected, failed or closed (with the reason), what was sent to the TNC and the server (a login's
// password masked), each report of a slot's station, a slot turning overdue or back, an emergency,
// each error of a device, a file or the settings, and the exit:
//
//   2026-12-15T07:30:05Z start: pinplot 2.21.0 in /srv/pinplot "t"
//   2026-12-15T07:30:05Z settings: read pinplot.cfg
//   2026-12-15T07:30:05Z port: COM port 1 open at 9600,n,8,1
//   2026-12-15T07:30:05Z telnet: Attempting Telnet connection.....
//   2026-12-15T07:30:06Z sent telnet: user N0CALL pass **** vers Pinplot V2.21.0 filter r/45.5/-122.6/50
//   2026-12-15T07:30:06Z telnet: Telnet ON @ rotate.aprs2.net as N0CALL <DblClick to stop>
//   2026-12-15T07:30:06Z kiss: KISS ON @ localhost:8001
//   2026-12-15T07:31:12Z report: A KF7ABC-9 45.5298 -122.6678 moving
//   2026-12-15T08:32:00Z overdue: A KF7ABC-9 not heard for 60 minutes
//   2026-12-15T08:40:17Z back: A KF7ABC-9
//   2026-12-15T08:40:30Z alert: EMERGENCY: KF7ABC-9 (A, Engine 3) at 45.5298 -122.6678
//   2026-12-15T08:41:02Z error: 53 in SUB SAVEFILES: File not found
//   2026-12-15T08:42:00Z undecodable: 12 more lines could not be decoded (see pinplot.err)
//   2026-12-15T09:00:00Z counts: 2210 lines read, 512 reports of slot stations, 130 undecodable lines
//   2026-12-15T09:00:00Z exit: status 0
//
// The error records of lines that could not be decoded stay in pinplot.err: the journal gets
// their count, at most once a minute, and the totals at the end. Verbose, every change of the
// status line is added ("status: InspectingDataLine"), several for each line read.
//
// A long import writes many lines a second, so the lines are not flushed one by one: the first
// line after a flush posts one to the event loop, which runs it at once when idle and every few
// milliseconds while an import runs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "tracking/units.h"
#include "window/station_slot.h"

namespace pinplot {

struct Context;
struct Report;
class PinplotError;

class HeadlessLog {
 public:
  HeadlessLog(Context& ctx, std::ostream& out, bool verbose);
  ~HeadlessLog();
  HeadlessLog(const HeadlessLog&) = delete;
  HeadlessLog& operator=(const HeadlessLog&) = delete;

  // The start's line: the program's version, its working directory and command-line word.
  void started(std::string_view version, std::string_view commandLine);
  // The totals and the exit status, the last lines of the run.
  void ended(int status);
  // A message or input box as nobody answered it, written out at once: what follows it may be
  // the program's end.
  void box(std::string_view what, std::string_view text);

 private:
  void watchSources();
  void lineHandled(const Report& report);
  void tellReport(const Report& report);
  void unitChanged(const Units& units, const UnitChange& change);
  void errorRecorded(const PinplotError& error, std::string_view marker);
  void tellUndecodableOncePerMinute();
  void write(std::string_view what, std::string_view text);
  void startLine(std::int64_t utcSeconds, std::string_view what);
  void flushSoon();
  const std::string& stampOf(std::int64_t utcSeconds);
  std::int64_t now() const;

  Context& ctx_;
  std::ostream& out_;
  bool verbose_;
  int observer_ = 0;
  std::string line_;
  // The start of the line in `line_`: its length (0 before the first line), second and kind.
  std::size_t startLength_ = 0;
  std::int64_t startSeconds_ = 0;
  std::string startWhat_;
  std::optional<std::string> stamp_;
  std::int64_t stampSeconds_ = 0;
  // Whether each slot (by number) has been told overdue and not yet back.
  std::array<bool, kSlotCount + 1> overdueTold_{};
  // The run's counts, and the undecodable lines not yet told with the second they were last told.
  std::int64_t linesRead_ = 0;
  std::int64_t slotReports_ = 0;
  std::int64_t undecodable_ = 0;
  std::int64_t undecodableUntold_ = 0;
  std::int64_t undecodableToldAt_ = 0;
  // Set while a flush waits in the event loop; it outlives the log, so a flush that runs after
  // the log ended does nothing.
  std::shared_ptr<bool> flushPending_ = std::make_shared<bool>(false);
  // Held by the listener of handled lines, which cannot be taken back: after the log's end it
  // finds nothing.
  std::shared_ptr<HeadlessLog*> self_ = std::make_shared<HeadlessLog*>(this);
};

}  // namespace pinplot
