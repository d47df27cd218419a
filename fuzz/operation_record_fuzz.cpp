// Any bytes as the operation's record (pinplotoperation.txt) and as the edits of its
// communications log: the readers pass over what does not read, never crash or read past the
// text, and what they kept reads back the same once written again (the form a rewrite at the
// bound gives the file). The logs, tracks and replay made from it must not fail either.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "operation/operation_logs.h"
#include "operation/operation_record.h"
#include "operation/replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  const pinplot::OperationRecord record = pinplot::readOperationRecord(content);
  const std::string written = pinplot::operationRecordText(record);
  if (pinplot::operationRecordText(pinplot::readOperationRecord(written)) != written) std::abort();
  const pinplot::Ics309Edits edits = pinplot::readIcs309Edits(content);
  const std::vector<pinplot::Ics309Row> rows = pinplot::ics309Rows(record, edits, pinplot::TimeSpan{});
  if (rows.size() < edits.rows.size()) std::abort();
  (void)pinplot::notableActivities(record, pinplot::TimeSpan{});
  (void)pinplot::assignedResources(record, pinplot::TimeSpan{});
  const std::vector<pinplot::UnitTrack> tracks = pinplot::unitTracks(record, pinplot::TimeSpan{});
  (void)pinplot::gpxTracks(tracks, "fuzz");
  const pinplot::OperationReplay replay(record);
  (void)replay.at(replay.first() + (replay.last() - replay.first()) / 2);
  return 0;
}
