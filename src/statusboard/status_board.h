// The status board for the command post: a read-only web page of the eight slots and a map of
// the units, served by the program (platform/status_board_server.h) for a second screen or the
// tablets of the command post. Chosen in the Configuration menu or with --status-board, kept in
// the record STATUSBOARD and served again at every start while it is set. Only this computer
// reaches the default address (127.0.0.1:8073); another address is the operator's choice, and
// then an access token, made once and kept with it, is part of the URL to open.
//
// While the board is served, StatusBoardTimer looks four times a second whether anything the
// page shows changed (a slot's field, a track, the minute) and pushes the new picture.
#pragma once

#include <string>
#include <string_view>

namespace pinplot {

struct Context;

inline constexpr const char* kStatusBoardTitle = "PINPLOT - Status board";

// The Configuration menu entry: asks for [ADDRESS:]PORT ("OFF" stops the board).
void statusboardmenu_Click(Context& ctx);
void StatusBoardTimer_Timer(Context& ctx);
// The address given on the command line, taken (and saved) at the next start instead of the
// saved one.
void chooseStatusBoardAtStart(Context& ctx, std::string_view address);
// At every start: serves the board of the record (or of the command line) unless it is served.
void startStatusBoardAtLaunch(Context& ctx);
// Ends the board, keeping the record: the program's end.
void stopStatusBoard(Context& ctx);

void installStatusBoardHandlers(Context& ctx);

}  // namespace pinplot
