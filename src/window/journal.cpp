/*
 * Keeps one watcher per context in the context's memos and passes it each journal event at once;
 * while the watcher is empty, events are dropped.
 */
#include "window/journal.h"

#include <utility>

#include "window/context.h"

namespace pinplot {

namespace {

struct JournalWatch {
  JournalWatcher watcher;
};

}  // namespace

void watchJournal(Context& ctx, JournalWatcher watcher) { ctx.memos.of<JournalWatch>().watcher = std::move(watcher); }

void journalEvent(Context& ctx, std::string_view what, std::string_view text) {
  const JournalWatcher& watcher = ctx.memos.of<JournalWatch>().watcher;
  if (watcher) watcher(what, text);
}

}  // namespace pinplot
