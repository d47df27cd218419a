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
#pragma once

#include <exception>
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
  ErrorLog(const WorkDir& dir, WallClock& clock) : dir_(dir), clock_(clock) {}

  // Appends one record; a failure to write it is not handled further.
  void append(const PinplotError& error, std::string_view marker) noexcept;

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
  const WorkDir& dir_;
  WallClock& clock_;
};

}  // namespace pinplot
