// What the TAK links keep between events: the links' phases and pauses, the stream's splitter,
// the events waiting for the intake, our own uids, and the counts. Shared by tak_links.cpp and
// tak_intake.cpp only.
#pragma once

#include <array>
#include <deque>
#include <set>
#include <string>

#include "intake/connection.h"
#include "intake/reconnect.h"
#include "tak/cot_reader.h"
#include "tak/tak_links.h"
#include "window/station_slot.h"

namespace pinplot {

// Events read and waiting for the intake to be free, at most this many bytes of them; past it
// the stream waits in the socket (TCP holds the server back) and mesh datagrams are dropped,
// counted.
inline constexpr std::size_t kTakWaitingLimit = 1024 * 1024;

struct TakSession {
  TakTiming timing;
  bool meshOpen = false;
  ReconnectPause meshPause;
  Connection stream;  // the TAK server's stream, kept like the other network sources' links
  CotStreamSplitter splitter;
  std::deque<std::string> waiting;
  std::size_t waitingBytes = 0;
  bool drainPosted = false;
  std::set<std::string> ownUids;  // every uid this program has sent
  // Slots whose last report came from TAK: their units are on the TAK screens already.
  std::array<bool, kSlotCount + 1> fromTak{};
  bool feeding = false;  // a TAK report is in the pipeline
  TakCounts counts;
  std::uint64_t refusedTold = 0;
};

TakSession& takSession(Context& ctx);

}  // namespace pinplot
