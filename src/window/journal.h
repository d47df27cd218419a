// The events a service's journal keeps (the headless log writes them, one line each): a source
// opened, connected, failed or closed, the settings read, a unit's emergency. A procedure tells
// its event here whatever watches, and nothing happens when no one does (the window).
//
//   journalEvent(ctx, "telnet", "Telnet FAILED: Connection refused 10061. Next attempt in 10 s")
//   -> 2026-12-15T07:30:05Z telnet: Telnet FAILED: Connection refused 10061. Next attempt in 10 s
//      |                    |       `- the text, on one line
//      |                    `- what the event concerns: a source, "settings", "emergency" ...
//      `- the UTC time, added by the journal
#pragma once

#include <functional>
#include <string_view>

namespace pinplot {

struct Context;

using JournalWatcher = std::function<void(std::string_view what, std::string_view text)>;

// One watcher at most; an empty one ends the watch.
void watchJournal(Context& ctx, JournalWatcher watcher);
// A follower hears every event beside the watcher, for the program's life (the operation's record).
void followJournal(Context& ctx, JournalWatcher follower);
void journalEvent(Context& ctx, std::string_view what, std::string_view text);

}  // namespace pinplot
