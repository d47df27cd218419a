/*
 * Adding an entry loads the record if needed, stores the entry in memory and then appends its
 * line, so record() shows it even when the write fails. File work runs inside errors.step(), which
 * reports a failure as its result. Adding a point can also cause a rewrite of the whole file.
 */
#include "operation/operation_log.h"

#include <optional>

#include "common/procedure_markers.h"
#include "window/context.h"

namespace pinplot {

OperationLog& operationLogOf(Context& ctx) { return ctx.memos.of<OperationLog>(); }

const OperationRecord& OperationLog::record(Context& ctx) {
  if (!loaded_) load(ctx);
  return record_;
}

void OperationLog::load(Context& ctx) {
  // Set before reading, so a failed read leaves an empty record and is not repeated at each use.
  loaded_ = true;
  record_ = {};
  endsInsideLine_ = false;
  ctx.errors.step(kOperationRecordMarker, [&] {
    const std::optional<std::string> content = ctx.dir.readIfExists(kOperationRecordFile);
    if (!content) return;
    record_ = readOperationRecord(*content);
    endsInsideLine_ = !content->empty() && content->back() != '\n';
  });
}

void OperationLog::append(Context& ctx, const std::string& line) {
  ++revision_;
  ctx.errors.step(kOperationRecordMarker, [&] {
    if (endsInsideLine_) {
      // Ends the cut line first, so the new one is not joined to it.
      ctx.dir.appendText(kOperationRecordFile, "\r\n" + line);
      endsInsideLine_ = false;
    } else {
      ctx.dir.appendText(kOperationRecordFile, line);
    }
  });
}

void OperationLog::add(Context& ctx, const RecordedPoint& point) {
  // Must come before the push, because load() replaces record_.
  record(ctx);
  record_.points.push_back(point);
  append(ctx, pointLine(point));
  keepBounded(ctx);
}

void OperationLog::add(Context& ctx, const RecordedActivity& activity) {
  record(ctx);
  record_.activities.push_back(activity);
  append(ctx, activityLine(activity));
}

void OperationLog::add(Context& ctx, RecordedMessage message) {
  record(ctx);
  // Numbered from 1, as readMessage() does; 0 stands for a row added by hand.
  message.id = record_.messages.size() + 1;
  record_.messages.push_back(message);
  append(ctx, messageLine(message));
}

// Past the bound the file is rewritten whole, in one step, with the older points thinned.
void OperationLog::keepBounded(Context& ctx) {
  if (record_.points.size() <= mostPoints_) return;
  thinOlderHalf(record_);
  ctx.errors.step(kOperationRecordMarker,
                  [&] { ctx.dir.replaceAtomically(kOperationRecordFile, operationRecordText(record_)); });
}

}  // namespace pinplot
