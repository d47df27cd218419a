#include "statusboard/status_board.h"

#include <cstdint>
#include <optional>

#include "common/datetime.h"
#include "common/text.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/status_board_server.h"
#include "statusboard/board_address.h"
#include "statusboard/board_routes.h"
#include "statusboard/board_snapshot.h"
#include "tracking/units.h"
#include "unitplot/base_map.h"
#include "window/click_handler.h"
#include "window/context.h"
#include "window/journal.h"

namespace pinplot {

namespace {

// The board's state on the status line and, as a source of its own, in the journal: a service's
// operator finds the URL to open there.
void tellBoard(Context& ctx, const std::string& text) {
  ctx.state.PGMmessage.setText(text);
  journalEvent(ctx, "board", text);
}

constexpr const char* kStopWord = "OFF";

// What the board has shown, to know when to push again: the units' revision, the minute (the
// minutes since each unit was heard) and the base map's (opened or closed, its levels).
struct ShownKey {
  std::uint64_t unitsRevision = 0;
  std::int64_t minute = 0;
  std::uint64_t baseMapRevision = 0;
  bool operator==(const ShownKey&) const = default;
};

struct BoardSession {
  std::optional<std::string> commandLine;  // [ADDRESS:]PORT from the command line, not yet taken
  std::string served;                      // the setting being served, "" when none
  std::optional<ShownKey> shown;
};

// The field observer keeps a reference to this session, so it must stay in place as long as the
// observer is registered.
BoardSession& session(Context& ctx) { return ctx.memos.of<BoardSession>(); }

ShownKey currentKey(Context& ctx) {
  return {unitsOf(ctx).revision(), minutesSinceEpoch(ctx.platform.clock().now().utcSeconds),
          ctx.memos.of<BaseMap>().revision()};
}

void publishNow(Context& ctx) {
  // The key is taken before the snapshot is built: a field change during the building makes the
  // next tick publish again instead of being missed.
  session(ctx).shown = currentKey(ctx);
  ctx.platform.board().publish(boardSnapshot(ctx));
}

std::vector<std::string> urlsOf(Context& ctx, const BoardSetting& setting, std::string_view token) {
  return boardUrls(setting.address, token, ctx.platform.board().ownAddresses());
}
std::vector<std::string> urlsOf(Context& ctx, const BoardSetting& setting) { return urlsOf(ctx, setting, setting.token); }

// The status line and the journal (which a service's log keeps) never carry the token: where to
// find the whole address is said instead. The status board's window lists the URLs with it and
// shows the first as a QR code, for a phone at the command post.
void showUrl(Context& ctx, const BoardSetting& setting) {
  const std::vector<std::string> bare = urlsOf(ctx, setting, "");
  std::string said = "STATUS BOARD @ " + bare.front();
  for (std::size_t i = 1; i < bare.size(); ++i) said += " or " + bare[i];
  if (!setting.token.empty()) said += " (with its access token: see Configuration > Status board, or pinplot.cfg)";
  tellBoard(ctx, said);
  const std::vector<std::string> urls = urlsOf(ctx, setting);
  std::string listed = urls.front();
  for (std::size_t i = 1; i < urls.size(); ++i) listed += "\r\n" + urls[i];
  ctx.state.FormStatusBoard_LabelUrls.setCaption(listed);
}

// Serves the board of the record; false when it cannot be.
bool serveSetting(Context& ctx) {
  MainWindowState& s = ctx.state;
  const std::optional<BoardSetting> setting = parseBoardSetting(s.statusboard);
  if (!setting) return false;
  const std::string problem =
      ctx.platform.board().start(
      setting->address.host, setting->address.port,
      boardRouter(boardAccess(setting->address.host, setting->address.port, setting->token, setting->names),
                  [&ctx](std::string_view query) { return replayAnswer(ctx, query); }));
  if (!problem.empty()) {
    stopStatusBoard(ctx);
    tellBoard(ctx, "STATUS BOARD FAILED @ " + boardAddressText(setting->address) + ": " + problem);
    return false;
  }
  session(ctx).served = s.statusboard;
  s.StatusBoardTimer.setEnabled(true);
  publishNow(ctx);
  showUrl(ctx, *setting);
  return true;
}

// The record for a new address: a token is made for an address others reach, and kept while
// such an address is chosen again, so the URL the tablets know stays good.
std::string settingFor(Context& ctx, const BoardChoice& choice) {
  const BoardAddress& address = choice.address;
  BoardSetting setting{address, "", {}};
  if (!isLoopbackHost(address.host)) {
    setting.names = choice.names;
    const std::optional<BoardSetting> before = parseBoardSetting(ctx.state.statusboard);
    setting.token = before && !before->token.empty() ? before->token : ctx.platform.board().makeToken();
  }
  return boardSettingText(setting);
}

// A record for an address others reach that lost its token (or holds a spoilt one, an edit of
// the file) gets a new token rather than a board open to the network.
void giveTokenIfMissing(Context& ctx) {
  const std::string& record = ctx.state.statusboard;
  if (parseBoardSetting(record)) return;
  const std::optional<BoardAddress> address = parseBoardAddress(record.substr(0, record.find(' ')));
  if (!address) return;
  ctx.state.statusboard = settingFor(ctx, BoardChoice{*address, {}});
  ctx.state.heldValueChanged();
}

void turnOff(Context& ctx) {
  stopStatusBoard(ctx);
  ctx.state.FormStatusBoard.setVisible(false);
  ctx.state.FormStatusBoard_LabelUrls.setCaption("");
  ctx.state.statusboard.clear();
  ctx.state.heldValueChanged();
  tellBoard(ctx, "STATUS BOARD OFF");
}

void tellUrl(Context& ctx) {
  const std::optional<BoardSetting> setting = parseBoardSetting(ctx.state.statusboard);
  if (!setting) return;
  const std::vector<std::string> urls = urlsOf(ctx, *setting);
  MessageBox box;
  box.prompt = std::string("The status board is served. Open ") + (urls.size() > 1 ? "one of these addresses" : "this address") +
               " in a browser, or scan the code in the Status board window with a phone's camera:\r\n";
  for (const std::string& url : urls) box.prompt += "\r\n" + url;
  if (!setting->token.empty()) box.prompt += "\r\n\r\nAnyone with this address sees the board.";
  box.icon = MessageIcon::Information;
  box.title = kStatusBoardTitle;
  ctx.state.FormStatusBoard.setVisible(true);
  ctx.platform.dialogs().message(box);
}

std::string promptDefault(Context& ctx) {
  const std::optional<BoardSetting> setting = parseBoardSetting(ctx.state.statusboard);
  return setting ? boardAddressText(setting->address) : boardAddressText(BoardAddress{});
}

}  // namespace

void statusboardmenu_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  const std::string answer = trimBlanks(ctx.platform.dialogs().input(
      "Serve the status board (a web page of the units) at [ADDRESS:]PORT\r\n"
      "(127.0.0.1:8073 for this computer only; 0.0.0.0:8073 for the command post's network,\r\n"
      "with an access token, and after it the names the tablets open it by, if any:\r\n"
      "0.0.0.0:8073 cp.local,cp-laptop). Type OFF to stop it.",
      kStatusBoardTitle, promptDefault(ctx)));
  if (answer.empty()) return;
  if (iequals(answer, kStopWord)) return turnOff(ctx);
  const std::optional<BoardChoice> choice = parseBoardChoice(answer);
  if (!choice) {
    s.PGMmessage.setText("Status board not changed: \"" + answer + "\" is not [ADDRESS:]PORT [NAME,...]");
    return;
  }
  s.statusboard = settingFor(ctx, *choice);
  ctx.state.heldValueChanged();
  if (serveSetting(ctx)) tellUrl(ctx);
}

void StatusBoardTimer_Timer(Context& ctx) {
  if (!ctx.platform.board().isServing()) return;
  // Without a difference nothing is built or sent.
  if (session(ctx).shown == currentKey(ctx)) return;
  publishNow(ctx);
}

// Only notes the address; it takes effect when startStatusBoardAtLaunch runs, so this must be
// called before it.
void chooseStatusBoardAtStart(Context& ctx, std::string_view address) { session(ctx).commandLine = std::string(address); }

void startStatusBoardAtLaunch(Context& ctx) {
  BoardSession& board = session(ctx);
  if (board.commandLine) {
    const std::optional<BoardChoice> choice = parseBoardChoice(*board.commandLine);
    board.commandLine.reset();
    if (choice) {
      ctx.state.statusboard = settingFor(ctx, *choice);
      ctx.state.heldValueChanged();
    }
  }
  if (ctx.state.statusboard.empty()) return;
  giveTokenIfMissing(ctx);
  if (board.served == ctx.state.statusboard && ctx.platform.board().isServing()) return;
  serveSetting(ctx);
}

// Leaves the record untouched, so that stopping does not turn the board off for the next launch;
// turnOff does that. Clearing the served setting lets the same record be started again.
void stopStatusBoard(Context& ctx) {
  ctx.platform.board().stop();
  ctx.state.StatusBoardTimer.setEnabled(false);
  session(ctx).served.clear();
}

void installStatusBoardHandlers(Context& ctx) {
  onClick(ctx, ctx.state.statusboardmenu, statusboardmenu_Click);
  // The handler holds the context by reference, so the context must outlive it.
  ctx.state.StatusBoardTimer.on(Event::Timer, [&ctx] { StatusBoardTimer_Timer(ctx); });
}

}  // namespace pinplot
