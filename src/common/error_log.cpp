#include "common/error_log.h"

#include "common/datetime.h"
#include "common/files.h"

namespace pinplot {

namespace {

// Gathered writes past this size go to the file at once, so a long burst holds little memory.
constexpr std::size_t kMostGathered = 64 * 1024;

}  // namespace

std::string errorRecord(const PinplotError& error, std::string_view marker, std::string_view when) {
  std::string record = "\r\nERROR  ";
  record += std::to_string(error.number());
  record += error.description();
  record += marker;
  record += when;
  record += "\r\n";
  return record;
}

ErrorLog::~ErrorLog() {
  *self_ = nullptr;
  flush();
}

void ErrorLog::append(const PinplotError& error, std::string_view marker) noexcept {
  try {
    appendText(errorRecord(error, marker, generalDateTime(clock_.now().local)));
  } catch (...) {
    // An error inside the error handler's own writing is not handled further.
  }
}

void ErrorLog::appendText(std::string_view text) noexcept {
  try {
    if (!schedule_) {
      dir_.appendText(kErrorFileName, text);
      return;
    }
    gathered_.append(text);
    if (gathered_.size() >= kMostGathered) {
      writeGathered();  // the flush already asked for still comes, and finds less to do
      return;
    }
    if (flushScheduled_) return;
    flushScheduled_ = true;
    schedule_([self = std::weak_ptr<ErrorLog*>(self_)] {
      if (const std::shared_ptr<ErrorLog*> log = self.lock(); log && *log) (*log)->flush();
    });
  } catch (...) {
    // As above: the error file's own writing is as far as error handling goes.
  }
}

void ErrorLog::gatherWrites(Scheduler schedule) { schedule_ = std::move(schedule); }

void ErrorLog::flush() noexcept {
  flushScheduled_ = false;
  writeGathered();
}

void ErrorLog::writeGathered() noexcept {
  if (gathered_.empty()) return;
  std::string text;
  text.swap(gathered_);
  try {
    dir_.appendText(kErrorFileName, text);
  } catch (...) {
    // Not handled further, as for a single record.
  }
}

}  // namespace pinplot
