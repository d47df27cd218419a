/*
 * Hands each journal event synchronously to one replaceable watcher, then to the followers in the
 * order they were added, all kept in one record reached through the context's memos.
 */
#include "window/journal.h"

#include <utility>
#include <vector>

#include "window/context.h"

namespace pinplot {

namespace {

struct JournalWatch {
  JournalWatcher watcher;
  std::vector<JournalWatcher> followers;
};

}  // namespace

void watchJournal(Context& ctx, JournalWatcher watcher) { ctx.memos.of<JournalWatch>().watcher = std::move(watcher); }

void followJournal(Context& ctx, JournalWatcher follower) {
  ctx.memos.of<JournalWatch>().followers.push_back(std::move(follower));
}

void journalEvent(Context& ctx, std::string_view what, std::string_view text) {
  const JournalWatch& watch = ctx.memos.of<JournalWatch>();
  // Calling an empty std::function throws, so an ended watch is skipped.
  if (watch.watcher) watch.watcher(what, text);
  for (const JournalWatcher& follower : watch.followers) follower(what, text);
}

}  // namespace pinplot
