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
#pragma once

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

std::string errorRecord(const PinplotError& error, std::string_view marker, std::string_view when);

class ErrorLog {
 public:
  // Runs a piece of work soon, from the event loop, after the current handler has returned.
  using Scheduler = std::function<void(std::function<void()>)>;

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

  const WorkDir& dir_;
  WallClock& clock_;
  Scheduler schedule_;
  std::string gathered_;
  bool flushScheduled_ = false;
  // Held by the scheduled flush, so one that runs after the log has ended does nothing.
  std::shared_ptr<ErrorLog*> self_ = std::make_shared<ErrorLog*>(this);
};

}  // namespace pinplot
