// The operation's record as the program keeps it: read from pinplotoperation.txt at its first use,
// then every new line added both in memory and at the end of the file, at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "operation/operation_record.h"

namespace pinplot {

struct Context;

class OperationLog {
 public:
  // The record, read from the working folder when it has not been yet.
  const OperationRecord& record(Context& ctx);
  void add(Context& ctx, const RecordedPoint& point);
  void add(Context& ctx, const RecordedActivity& activity);
  void add(Context& ctx, RecordedMessage message);
  // Forgets what was read: the next use reads the file again (a test, the command line).
  void forget() { loaded_ = false; }
  // The most track points kept before the older half is thinned (kMostRecordedPoints; a test
  // sets fewer).
  void keepAtMost(std::size_t points) { mostPoints_ = points; }
  // Counts every line added, so a view knows when to draw again.
  std::uint64_t revision() const { return revision_; }

 private:
  void load(Context& ctx);
  void append(Context& ctx, const std::string& line);
  void keepBounded(Context& ctx);

  OperationRecord record_;
  bool loaded_ = false;
  // The file ends inside a line (a write cut short): the next line starts on a line of its own.
  bool endsInsideLine_ = false;
  std::uint64_t revision_ = 0;
  std::size_t mostPoints_ = kMostRecordedPoints;
};

OperationLog& operationLogOf(Context& ctx);

// Follows the units, the messages, the sources and the operator's new periods into the record.
// Installed once at start-up.
void installOperationRecorder(Context& ctx);

}  // namespace pinplot
