// The error file pinplot.err and the one mechanism every procedure uses for its steps.
//
// Record layout (each line ended by CR LF):
//   <empty line>
//   ERROR  13Type mismatch in SUB GPGGA 12/15/2026 3:49:12 AM
//   |     |  |            |            `- the general date-time form of now
//   |     |  |            `- the procedure's marker text, exactly as given (" in SUB GPGGA ")
//   |     |  `- the error's description, no separator
//   |     `- the error number, preceded by one blank
//   `- "ERROR "
//
// A busy feed can fail thousands of lines a second. Once the program has given the log a way to
// run work from its event loop (`gatherWrites`), records written in one burst are gathered and
// reach the file together, moments later, in the order they were made; the log's end writes
// whatever is still gathered.
//
// A service runs for weeks and a hostile feed fails every line: whenever the file passes 10 MB it
// is cut to its last 1001 lines, read from its tail only, and the cut file takes the old one's
// place in one step (the start-up cuts it the same way).
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/error.h"

namespace pinplot {

class WallClock;
class WorkDir;

inline constexpr const char* kErrorFileName = "pinplot.err";
inline constexpr std::size_t kErrorLinesKept = 1001;
inline constexpr std::uintmax_t kErrorFileMostBytes = 10 * 1024 * 1024;

// Cuts the error file to its last 1001 lines (each ended by LF, or the last one by the file's
// end), bytes as they were written; reads no more of it than those lines. A file of fewer lines,
// or none, is left as it is.
void cutErrorFile(const WorkDir& dir);

std::string errorRecord(const PinplotError& error, std::string_view marker, std::string_view when);

class ErrorLog {
 public:
  // Runs a piece of work soon, from the event loop, after the current handler has returned.
  using Scheduler = std::function<void(std::function<void()>)>;
  // Told of each record as it is appended (not of text appended as it stands).
  using RecordWatcher = std::function<void(const PinplotError& error, std::string_view marker)>;

  ErrorLog(const WorkDir& dir, WallClock& clock) : dir_(dir), clock_(clock) {}
  ~ErrorLog();
  ErrorLog(const ErrorLog&) = delete;
  ErrorLog& operator=(const ErrorLog&) = delete;

  // Appends one record; a failure to write it is not handled further.
  void append(const PinplotError& error, std::string_view marker) noexcept;
  // Appends text as it stands (its lines already ended by CR LF), in order with the records.
  void appendText(std::string_view text) noexcept;

  // From now on writes are gathered, and `schedule` is asked to run `flush` once after the first
  // write gathered since the last flush.
  void gatherWrites(Scheduler schedule);
  // One watcher at most (the headless journal); an empty one ends the watch.
  void watchRecords(RecordWatcher watcher) { watcher_ = std::move(watcher); }
  // Writes what is gathered; before anyone reads the file through the program.
  void flush() noexcept;

  // Runs one step of a procedure. Any error it throws is recorded under `marker` and the
  // caller goes on; returns whether the step completed.
  template <class Step>
  bool step(std::string_view marker, Step&& work) noexcept {
    try {
      std::forward<Step>(work)();
      return true;
    } catch (const std::exception& e) {
      append(asPinplotError(e), marker);
    } catch (...) {
      append(PinplotError(kInvalidCall), marker);
    }
    return false;
  }

 private:
  void writeGathered() noexcept;
  void writeToFile(std::string_view text);

  const WorkDir& dir_;
  WallClock& clock_;
  Scheduler schedule_;
  RecordWatcher watcher_;
  std::string gathered_;
  bool flushScheduled_ = false;
  // Held by the scheduled flush, so one that runs after the log has ended does nothing.
  std::shared_ptr<ErrorLog*> self_ = std::make_shared<ErrorLog*>(this);
};

}  // namespace pinplot
