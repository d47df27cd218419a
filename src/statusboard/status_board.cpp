#include "statusboard/status_board.h"

#include <cstdint>
#include <optional>

#include "common/datetime.h"
#include "common/text.h"
#include "platform/clock.h"
#include "config/settings.h"
#include "platform/dialogs.h"
#include "platform/status_board_server.h"
#include "statusboard/board_address.h"
#include "statusboard/board_routes.h"
#include "statusboard/board_snapshot.h"
#include "tracking/units.h"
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

// What the board has shown, to know when to push again: the units' revision and the minute (the
// minutes since each unit was heard).
struct ShownKey {
  std::uint64_t unitsRevision = 0;
  std::int64_t minute = 0;
  bool operator==(const ShownKey&) const = default;
};

struct BoardSession {
  std::optional<std::string> commandLine;  // [ADDRESS:]PORT from the command line, not yet taken
  std::string served;                      // the setting being served, "" when none
  std::optional<ShownKey> shown;
};

BoardSession& session(Context& ctx) { return ctx.memos.of<BoardSession>(); }

ShownKey currentKey(Context& ctx) {
  return {unitsOf(ctx).revision(), minutesSinceEpoch(ctx.platform.clock().now().utcSeconds)};
}

void publishNow(Context& ctx) {
  session(ctx).shown = currentKey(ctx);
  ctx.platform.board().publish(boardSnapshot(ctx));
}

void showUrl(Context& ctx, const BoardSetting& setting) {
  tellBoard(ctx, "STATUS BOARD @ " + boardUrl(setting.address, setting.token));
}

// Serves the board of the record; false when it cannot be.
bool serveSetting(Context& ctx) {
  MainWindowState& s = ctx.state;
  const std::optional<BoardSetting> setting = parseBoardSetting(s.statusboard);
  if (!setting) return false;
  const std::string problem =
      ctx.platform.board().start(setting->address.host, setting->address.port, boardRouter(setting->token, [&ctx](std::string_view query) { return replayAnswer(ctx, query); }));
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
std::string settingFor(Context& ctx, const BoardAddress& address) {
  BoardSetting setting{address, ""};
  if (!isLoopbackHost(address.host)) {
    const std::optional<BoardSetting> before = parseBoardSetting(ctx.state.statusboard);
    setting.token = before && !before->token.empty() ? before->token : ctx.platform.board().makeToken();
  }
  return boardSettingText(setting);
}

void turnOff(Context& ctx) {
  stopStatusBoard(ctx);
  ctx.state.statusboard.clear();
  savesettings(ctx);
  tellBoard(ctx, "STATUS BOARD OFF");
}

void tellUrl(Context& ctx) {
  const std::optional<BoardSetting> setting = parseBoardSetting(ctx.state.statusboard);
  if (!setting) return;
  MessageBox box;
  box.prompt = "The status board is served. Open this address in a browser:\r\n\r\n" +
               boardUrl(setting->address, setting->token);
  if (!setting->token.empty()) box.prompt += "\r\n\r\nAnyone with this address sees the board.";
  box.icon = MessageIcon::Information;
  box.title = kStatusBoardTitle;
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
      "with an access token). Type OFF to stop it.",
      kStatusBoardTitle, promptDefault(ctx)));
  if (answer.empty()) return;
  if (iequals(answer, kStopWord)) return turnOff(ctx);
  const std::optional<BoardAddress> address = parseBoardAddress(answer);
  if (!address) {
    s.PGMmessage.setText("Status board not changed: \"" + answer + "\" is not [ADDRESS:]PORT");
    return;
  }
  s.statusboard = settingFor(ctx, *address);
  savesettings(ctx);
  if (serveSetting(ctx)) tellUrl(ctx);
}

void StatusBoardTimer_Timer(Context& ctx) {
  if (!ctx.platform.board().isServing()) return;
  if (session(ctx).shown == currentKey(ctx)) return;
  publishNow(ctx);
}

void chooseStatusBoardAtStart(Context& ctx, std::string_view address) { session(ctx).commandLine = std::string(address); }

void startStatusBoardAtLaunch(Context& ctx) {
  BoardSession& board = session(ctx);
  if (board.commandLine) {
    const std::optional<BoardAddress> address = parseBoardAddress(*board.commandLine);
    board.commandLine.reset();
    if (address) {
      ctx.state.statusboard = settingFor(ctx, *address);
      savesettings(ctx);
    }
  }
  if (ctx.state.statusboard.empty()) return;
  if (board.served == ctx.state.statusboard && ctx.platform.board().isServing()) return;
  serveSetting(ctx);
}

void stopStatusBoard(Context& ctx) {
  ctx.platform.board().stop();
  ctx.state.StatusBoardTimer.setEnabled(false);
  session(ctx).served.clear();
}

void installStatusBoardHandlers(Context& ctx) {
  onClick(ctx, ctx.state.statusboardmenu, statusboardmenu_Click);
  ctx.state.StatusBoardTimer.on(Event::Timer, [&ctx] { StatusBoardTimer_Timer(ctx); });
}

}  // namespace pinplot
