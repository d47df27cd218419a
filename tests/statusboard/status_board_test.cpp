// The status board's core: the address the operator gives, the routes a request can take (and
// the paths and tokens that must take none), the picture of the slots sent to the page, and the
// menu entry, the record and the timer that serve and push it, on the fake server.
#include "statusboard/status_board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/datetime.h"
#include "config/settings.h"
#include "intake/line_intake.h"
#include "messaging/messaging.h"
#include "statusboard/board_address.h"
#include "statusboard/board_routes.h"
#include "statusboard/board_snapshot.h"
#include "support/test_world.h"
#include "tracking/tracking.h"
#include "tracking/units.h"
#include "window/journal.h"

namespace pinplot {
namespace {

using testing::WorldTest;

// Checks the status board from its text forms up to its menu entry. The first tests feed tables of
// rows to the address parsers and to routeRequest, with no test world behind them.
// BoardSnapshotTest then fills slots of a test world and compares pieces of the JSON text.
// StatusBoardTest builds on that fixture: it answers the menu's input box and looks at the fake
// server, the settings file, the status line and the timer. The fixtures' constructors install the
// handlers, while a test that needs filled slots has to call fillSlots itself.
struct AddressCase {
  const char* fault;
  const char* typed;
  bool valid;
  const char* host;
  int port;
  const char* shown;
};

TEST(BoardAddress, ReadsPortAloneOrWithAnAddress) {
  const std::vector<AddressCase> cases = {
      {"a port alone stays on this computer", "8080", true, "127.0.0.1", 8080, "127.0.0.1:8080"},
      {"an address and a port", "0.0.0.0:8073", true, "0.0.0.0", 8073, "0.0.0.0:8073"},
      {"blanks around are no part of it", "  192.168.1.20:9000 ", true, "192.168.1.20", 9000, "192.168.1.20:9000"},
      {"an IPv6 address in brackets", "[::1]:8073", true, "::1", 8073, "[::1]:8073"},
      {"port 0 is no port", "0", false},
      {"a port past 65535", "65536", false},
      {"letters for a port", "127.0.0.1:http", false},
      {"an empty address", ":8073", false},
      {"an IPv6 address without brackets is ambiguous", "::1:8073", false},
      {"nothing", "", false},
  };
  for (const AddressCase& c : cases) {
    const std::optional<BoardAddress> address = parseBoardAddress(c.typed);
    // An ASSERT rather than an EXPECT, because the lines below read the address whenever one was
    // parsed, and a row wrongly accepted has nothing to compare it with.
    ASSERT_EQ(address.has_value(), c.valid) << c.fault;
    // Rows that must be refused leave out host, port and shown, which are then null, 0 and null.
    // Comparing a std::string with a null pointer is undefined, so these rows have to stop here.
    if (!address) continue;
    EXPECT_EQ(address->host, c.host) << c.fault;
    EXPECT_EQ(address->port, c.port) << c.fault;
    EXPECT_EQ(boardAddressText(*address), c.shown) << c.fault;
  }
}

TEST(BoardAddress, OnlyLoopbackAddressesGoWithoutAToken) {
  for (const char* host : {"127.0.0.1", "127.1.2.3", "::1", "localhost", "LOCALHOST"}) EXPECT_TRUE(isLoopbackHost(host)) << host;
  for (const char* host : {"0.0.0.0", "192.168.1.20", "::", "128.0.0.1"}) EXPECT_FALSE(isLoopbackHost(host)) << host;
  EXPECT_EQ(boardUrl({"192.168.1.20", 8073}, "abc123"), "http://192.168.1.20:8073/?token=abc123");
  EXPECT_EQ(boardUrl({}, ""), "http://127.0.0.1:8073/");
}

TEST(BoardAddress, TheRecordKeepsTheAddressAndTheToken) {
  const BoardSetting setting{{"0.0.0.0", 8073}, "9f86d081884c7d659a2feaa0c55ad015"};
  const std::string text = boardSettingText(setting);
  EXPECT_EQ(text, "0.0.0.0:8073 9f86d081884c7d659a2feaa0c55ad015");
  // Parsing the text and writing it again must give the same text, since the record is what a
  // later start reads the board from.
  const std::optional<BoardSetting> back = parseBoardSetting(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(boardSettingText(*back), text);
  // A record with an address alone is valid and means a board without a token. The two checks
  // below show that the address itself must be there and must parse.
  EXPECT_EQ(parseBoardSetting("127.0.0.1:8073")->token, "");
  EXPECT_FALSE(parseBoardSetting(""));
  EXPECT_FALSE(parseBoardSetting("nonsense token"));
}

// One request and the route it must take. The request's last two fields stay empty in the table;
// the loop fills in the host. A row is taken not to set a cookie unless it says so.
struct RouteCase {
  const char* fault;
  BoardRequest request;
  const char* token;
  RouteKind kind;
  bool setsCookie = false;
};

TEST(BoardRoutes, EachRequestTakesOneRouteOfTheTable) {
  // The path with a NUL is given its length, 14, because a view made from the bare literal would
  // end at the NUL and read as the valid /board.js. The tile rows sit at the edges of the grid:
  // zoom level 2 has 4 columns, numbered 0 to 3, so x = 4 is the first one outside. The row with
  // POST and no token expects Forbidden, not MethodNotAllowed, which fixes the token check ahead
  // of the method check.
  const std::vector<RouteCase> cases = {
      {"the page", {"GET", "/", "", ""}, "", RouteKind::PageFile},
      {"the map library", {"GET", "/leaflet/leaflet.js", "", ""}, "", RouteKind::PageFile},
      {"HEAD is a read too", {"HEAD", "/board.css", "", ""}, "", RouteKind::PageFile},
      {"the slots", {"GET", "/board.json", "", ""}, "", RouteKind::BoardJson},
      {"the live updates", {"GET", "/live", "", ""}, "", RouteKind::LiveUpdates},
      {"a tile", {"GET", "/tiles/12/654/1430", "", ""}, "", RouteKind::Tile},
      {"no write endpoint", {"POST", "/board.json", "", ""}, "", RouteKind::MethodNotAllowed},
      {"PUT of a page file", {"PUT", "/", "", ""}, "", RouteKind::MethodNotAllowed},
      {"a parent directory", {"GET", "/../pinplot.cfg", "", ""}, "", RouteKind::NotFound},
      {"a parent directory encoded", {"GET", "/%2e%2e/%2e%2e/etc/passwd", "", ""}, "", RouteKind::NotFound},
      {"a page file under another folder", {"GET", "/leaflet/../board.js", "", ""}, "", RouteKind::NotFound},
      {"a NUL in the path", {"GET", std::string_view("/board.js\0.png", 14), "", ""}, "", RouteKind::NotFound},
      {"a file the table does not hold", {"GET", "/index.html", "", ""}, "", RouteKind::NotFound},
      {"a tile past its zoom level's grid", {"GET", "/tiles/2/4/0", "", ""}, "", RouteKind::NotFound},
      {"a tile deeper than any map", {"GET", "/tiles/31/0/0", "", ""}, "", RouteKind::NotFound},
      {"a tile with a name in it", {"GET", "/tiles/1/0/..", "", ""}, "", RouteKind::NotFound},
      {"a tile with a sign", {"GET", "/tiles/1/-0/0", "", ""}, "", RouteKind::NotFound},
      {"the token required and missing", {"GET", "/", "", ""}, "s3cret", RouteKind::Forbidden},
      {"a wrong token", {"GET", "/", "token=s3creT", ""}, "s3cret", RouteKind::Forbidden},
      {"a token that only begins right", {"GET", "/", "token=s3c", ""}, "s3cret", RouteKind::Forbidden},
      {"a write with no token is refused first", {"POST", "/", "", ""}, "s3cret", RouteKind::Forbidden},
      {"the token in the URL, answered with the cookie", {"GET", "/", "a=1&token=s3cret", ""}, "s3cret",
       RouteKind::PageFile, true},
      {"the token in the cookie", {"GET", "/live", "", "x=1; pinplot_board=s3cret"}, "s3cret",
       RouteKind::LiveUpdates},
      {"another cookie's value is no token", {"GET", "/", "", "other=s3cret"}, "s3cret", RouteKind::Forbidden},
  };
  for (const RouteCase& c : cases) {
    BoardRequest request = c.request;
    // Without the board's own Host the rows would come out as Forbidden whatever their path or
    // token, so it is filled in on a copy of the constant row.
    request.host = "127.0.0.1:8073";
    const Route route = routeRequest(request, boardAccess("127.0.0.1", 8073, c.token, {}));
    EXPECT_EQ(route.kind, c.kind) << c.fault;
    // The cookie is handed out when the token came in the URL. A request that already brings it in
    // its cookie gets no new one.
    EXPECT_EQ(route.setCookie.empty(), !c.setsCookie) << c.fault;
    EXPECT_EQ(route.status, httpStatus(c.kind)) << c.fault;
  }
  const BoardAccess open = boardAccess("127.0.0.1", 8073, "", {});
  const BoardAccess closed = boardAccess("127.0.0.1", 8073, "s3cret", {});
  const Route tile = routeRequest({"GET", "/tiles/12/654/1430", "", "", "127.0.0.1:8073"}, open);
  // The path's parts are zoom, column and row in that order, so swapping x and y would show here:
  // 654 is the column and 1430 the row.
  EXPECT_EQ(tile.tile.z, 12);
  EXPECT_EQ(tile.tile.x, 654);
  EXPECT_EQ(tile.tile.y, 1430);
  // The page is reached by "/" alone. The table above expects NotFound for /index.html, though
  // that is the name of the file served.
  EXPECT_STREQ(routeRequest({"GET", "/", "", "", "127.0.0.1:8073"}, open).file->name, "index.html");
  EXPECT_EQ(routeRequest({"GET", "/", "token=s3cret", "", "127.0.0.1:8073"}, closed).setCookie,
            "pinplot_board=s3cret; Path=/; HttpOnly; SameSite=Strict");
}

// Host and Origin: only the board's own address and port, and the names listed for a board on a
// network, so neither another site's page nor a rebound name (DNS rebinding) reads the units.
TEST(BoardRoutes, HostAndOriginMustNameTheBoard) {
  // One request's Host and Origin against a board listening on `served`. An empty origin stands
  // for a request that carries none, as a page's own reads do.
  struct Case {
    const char* fault;
    const char* served;  // the address the board listens on
    const char* host;
    const char* origin;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"the page's own requests", "127.0.0.1", "127.0.0.1:8073", "", true},
      {"the page's WebSocket", "127.0.0.1", "127.0.0.1:8073", "http://127.0.0.1:8073", true},
      {"localhost names this computer", "127.0.0.1", "LOCALHOST:8073", "http://localhost:8073", true},
      {"IPv6 loopback", "127.0.0.1", "[::1]:8073", "http://[::1]:8073", true},
      {"another site's page", "127.0.0.1", "127.0.0.1:8073", "http://attacker.example", false},
      {"a sandboxed or file page", "127.0.0.1", "127.0.0.1:8073", "null", false},
      {"a rebound name", "127.0.0.1", "attacker.example:8073", "", false},
      {"a rebound name with its own origin", "127.0.0.1", "attacker.example:8073", "http://attacker.example:8073",
       false},
      {"another port of this computer", "127.0.0.1", "127.0.0.1:8080", "", false},
      {"no port is port 80", "127.0.0.1", "127.0.0.1", "", false},
      {"no Host at all", "127.0.0.1", "", "", false},
      {"https is no origin of the board", "127.0.0.1", "127.0.0.1:8073", "https://127.0.0.1:8073", false},
      {"an origin with a path", "127.0.0.1", "127.0.0.1:8073", "http://127.0.0.1:8073/x", false},
      {"a name ending in the board's", "127.0.0.1", "127.0.0.1.attacker.example:8073", "", false},
      {"a port with a sign", "127.0.0.1", "127.0.0.1:+8073", "", false},
      {"a board on every network: any address of this computer", "0.0.0.0", "192.168.1.20:8073",
       "http://192.168.1.20:8073", true},
      {"a board on every network: a name not listed", "0.0.0.0", "cp.example:8073", "", false},
      {"a board on every network: a listed name", "0.0.0.0", "CP.local:8073", "http://cp.local:8073", true},
      {"a four-part number past 255 is no address", "0.0.0.0", "1.2.3.256:8073", "", false},
      {"a board on one network: its address", "192.168.1.20", "192.168.1.20:8073", "", true},
      {"a board on one network: another address", "192.168.1.20", "10.0.0.1:8073", "", false},
  };
  for (const Case& c : cases) {
    // The token is empty, so a Forbidden here is due to Host or Origin. The listed name cp.local
    // is given for every row, which makes cp.example a name that is missing from a list, not a
    // case of no list.
    const BoardAccess access = boardAccess(c.served, 8073, "", {"cp.local"});
    const Route route = routeRequest({"GET", "/board.json", "", "", c.host, c.origin}, access);
    EXPECT_EQ(route.kind, c.allowed ? RouteKind::BoardJson : RouteKind::Forbidden) << c.fault;
  }
}

TEST(BoardAddress, NamesForABoardOnANetworkAreTypedAfterItAndKeptInTheRecord) {
  // The operator's answer has the address, a blank and then the names joined by commas. The record
  // written further down puts the token between the two, so the two texts have parsers of their
  // own.
  const std::optional<BoardChoice> choice = parseBoardChoice("0.0.0.0:8073 cp.local,cp-laptop");
  ASSERT_TRUE(choice);
  EXPECT_EQ(choice->names, (std::vector<std::string>{"cp.local", "cp-laptop"}));
  // A fault anywhere refuses the whole answer: an empty name after the last comma, a blank between
  // names, a character no host name has, or a letter after the port.
  for (const char* bad : {"0.0.0.0:8073 cp.local,", "0.0.0.0:8073 a b", "0.0.0.0:8073 <i>", "8073x"}) {
    EXPECT_FALSE(parseBoardChoice(bad)) << bad;
  }
  const BoardSetting setting{{"0.0.0.0", 8073}, "abc", {"cp.local", "cp-laptop"}};
  EXPECT_EQ(boardSettingText(setting), "0.0.0.0:8073 abc cp.local,cp-laptop");
  // The names must come back from the record in the same order and number, or a board started from
  // it would refuse a Host it took before.
  EXPECT_EQ(parseBoardSetting(boardSettingText(setting))->names, setting.names);
}

TEST(BoardRoutes, TokensCompareWhole) {
  EXPECT_TRUE(sameToken("abc", "abc"));
  // The wrong tokens differ in one way each: empty, too short, too long, last letter, case and
  // first letter. A comparison by prefix or one that ignores case would let one of them through.
  for (const char* given : {"", "ab", "abcd", "abd", "Abc", "xbc"}) EXPECT_FALSE(sameToken(given, "abc")) << given;
  EXPECT_EQ(tokenCookie("abc"), "pinplot_board=abc; Path=/; HttpOnly; SameSite=Strict");
  EXPECT_EQ(httpStatus(RouteKind::Forbidden), 403);
  EXPECT_EQ(httpStatus(RouteKind::NotFound), 404);
  EXPECT_EQ(httpStatus(RouteKind::MethodNotAllowed), 405);
}

class BoardSnapshotTest : public WorldTest {
 protected:
  BoardSnapshotTest() { installTrackingHandlers(ctx); }
  // Slot 1 heard three minutes ago, moving, with a track; slot 3 in an emergency, with a tactical
  // name that needs escaping and a position but no track yet; the others free.
  void fillSlots() {
    Units& units = unitsOf(ctx);
    // Times heard are counted in whole minutes since the epoch, taken from the world's clock, so
    // the ages below are exact: minute - 3 gives "minutesSince":3.
    const std::int64_t minute = minutesSinceEpoch(world.clock.now().utcSeconds);
    state.slots[1].CallsignID.setText("KD7ABC-9");
    state.slots[1].Teamname.setText("Engine 4");
    state.slots[1].callsigntrack.setValue(1);
    units.setHeard(1, minute - 3, "12/15/2026 2:27:05 PM", 0);
    units.setMovement(1, Movement::Moved);
    units.addTrackPoint(1, {{45.5, -122.6}, 0});
    // The second point is the newer one, and the snapshot must give it as "last".
    units.addTrackPoint(1, {{45.5123, -122.6765}, 0});
    state.slots[3].CallsignID.setText("W7GPS");
    state.slots[3].Teamname.setText("Say \"hi\" \\ caf\xE9");
    state.slots[3].callsigntrack.setValue(0);
    units.setHeard(3, minute, "12/15/2026 2:30:05 PM", 0);
    units.setMovement(3, Movement::NotMoving);
    // The emergency is set beside the movement and does not replace it. The snapshot needs both:
    // the word comes from the emergency and the colour from NotMoving.
    units.setEmergency(3, true);
    // Gives the slot a stored position without adding a track point, so that its "last" has to
    // come from the stored position.
    units.setPosition(3, GeoPoint{45.6, -122.7}, "45.6, -122.7");
  }
};

TEST_F(BoardSnapshotTest, ShowsEachUnitsLastMessageAndItsState) {
  fillSlots();
  installMessaging(ctx);
  state.mycall = "N0CALL-7";
  // An APRS message pads the addressee to nine characters, hence the blank after N0CALL-7, which
  // is the callsign set above. "{12" is the message number and must not appear in the text the
  // board shows.
  handOverLine(ctx, "KD7ABC-9>APRS::N0CALL-7 :need water{12\r", LineSource::Telnet);
  EXPECT_NE(boardSnapshot(ctx).find("\"message\":\"from KD7ABC-9: need water\""), std::string::npos);
  // The snapshot has one message for each unit, so the reply takes the place of the one received.
  sendMessage(ctx, "KD7ABC-9", "on our way");
  EXPECT_NE(boardSnapshot(ctx).find("\"message\":\"to KD7ABC-9: on our way (queued)\""), std::string::npos)
      << "no source may transmit: the board says it is only queued";
}

TEST_F(BoardSnapshotTest, ShowsEverySlotInOrderAsTheWindowDoes) {
  fillSlots();
  const std::string json = boardSnapshot(ctx);
  // Pins the start of the JSON and stops inside the colour, whose value is left open.
  EXPECT_EQ(json.rfind("{\"slots\":[{\"slot\":1,\"letter\":\"A\",\"colour\":\"#", 0), 0u) << json;
  EXPECT_NE(json.find("\"callsign\":\"KD7ABC-9\",\"tactical\":\"Engine 4\",\"lastHeard\":\"12/15/2026 2:27:05 PM\","
                      "\"minutesSince\":3,\"state\":\"moving\",\"stateColour\":\"#80ff80\",\"emergency\":false,"
                      "\"tracked\":true,\"track\":[[45.500000,-122.600000],[45.512300,-122.676500]],"
                      "\"last\":[45.512300,-122.676500],\"message\":\"\"}"),
            std::string::npos)
      << json;
  // The unit with no track yet is placed at its stored location; its state says the emergency, as
  // the slot table's word does, and its colour the movement.
  EXPECT_NE(json.find("\"callsign\":\"W7GPS\",\"tactical\":\"Say \\\"hi\\\" \\\\ caf\\u00e9\",\"lastHeard\":"
                      "\"12/15/2026 2:30:05 PM\",\"minutesSince\":0,\"state\":\"EMERGENCY\",\"stateColour\":\"#ff0000\","
                      "\"emergency\":true,\"tracked\":false,\"track\":[],\"last\":[45.600000,-122.700000],"
                      "\"message\":\"\"}"),
            std::string::npos)
      << json;
  // A free slot shows its letter and colour and nothing of a unit, whatever its box says.
  EXPECT_NE(json.find("{\"slot\":2,\"letter\":\"B\",\"colour\":\"#"), std::string::npos);
  // Slot 2 was never filled. Its age must be null, since a 0 would read as heard this minute.
  EXPECT_NE(json.find("\"callsign\":\"\",\"tactical\":\"Tac2\",\"lastHeard\":\"\",\"minutesSince\":null,\"state\":\"\""),
            std::string::npos);
  // Each search begins where the last one matched, so a slot out of order is not found. The comma
  // after the number keeps slot 1 from matching slot 10.
  std::size_t at = 0;
  for (int n = 1; n <= kSlotCount; ++n) {
    at = json.find("{\"slot\":" + std::to_string(n) + ",", at);
    ASSERT_NE(at, std::string::npos) << "slot " << n;
  }
}

// The board's state colours are the window's legend: minor movement gray as the legend says (the
// slot table's box is white), not moving red, moving green.
TEST_F(BoardSnapshotTest, StateColoursAreTheWindowsLegend) {
  // The callsign makes the slot a unit's. A free slot shows nothing of a unit, so there would be
  // no state to colour.
  state.slots[1].CallsignID.setText("KD7ABC-9");
  const struct {
    Movement movement;
    const char* colour;
  } rows[] = {{Movement::MinorMovement, "#c0c0c0"}, {Movement::NotMoving, "#ff0000"}, {Movement::Moved, "#80ff80"},
              {Movement::New, "#80ff80"}, {Movement::Overdue, "#ffff00"}};
  for (const auto& row : rows) {
    unitsOf(ctx).setMovement(1, row.movement);
    EXPECT_NE(boardSnapshot(ctx).find(std::string("\"stateColour\":\"") + row.colour + "\""), std::string::npos)
        << movementWord(row.movement);
  }
  // The closing brace in the searched text also fixes this as the last entry of its object.
  EXPECT_NE(boardSnapshot(ctx).find("\"baseMapMaxZoom\":null}"), std::string::npos) << "no base map open";
}

TEST_F(BoardSnapshotTest, ALongTrackIsSentByItsNewestPoints) {
  state.slots[1].CallsignID.setText("KD7ABC-9");
  // 100 points over the limit. The literal positions below fit a limit of 500: the 600 points run
  // from 45.000 to 45.599 in steps of 0.001, points 0 to 99 are dropped, and 45.100 is the first
  // one sent. A change of kBoardTrackPoints means changing these numbers too.
  const int points = static_cast<int>(kBoardTrackPoints) + 100;
  for (int i = 0; i < points; ++i) unitsOf(ctx).addTrackPoint(1, {{45.0 + i / 1000.0, -122.0}, i});
  const std::string json = boardSnapshot(ctx);
  // 45.099 is the newest of the dropped points, so a limit that is off by one shows up here.
  EXPECT_EQ(json.find("[45.099000,"), std::string::npos) << "an old point was sent";
  EXPECT_NE(json.find("\"track\":[[45.100000,-122.000000],"), std::string::npos);
  EXPECT_NE(json.find("\"last\":[45.599000,-122.000000]"), std::string::npos);
}

TEST(BoardSnapshot, MovementWordsAndControlBytes) {
  EXPECT_STREQ(movementWord(Movement::Overdue), "overdue");
  EXPECT_STREQ(movementWord(Movement::New), "new");
  EXPECT_STREQ(movementWord(Movement::MinorMovement), "minor movement");
  EXPECT_STREQ(movementWord(Movement::Quiet), "quiet");
  EXPECT_EQ(jsonText(std::string("a\0b\r\n\x7f", 6)), "\"a\\u0000b\\r\\n\\u007f\"");
}

class StatusBoardTest : public BoardSnapshotTest {
 protected:
  // The saver is installed along with the menu's handlers because the tests read the STATUSBOARD
  // line back from the settings file.
  StatusBoardTest() {
    installStatusBoardHandlers(ctx);
    installSettingsSaver(ctx);
  }
  // Answers the menu's input box with `answer`. The reply has to be in place before the click, and
  // it replaces what an earlier call left there.
  void choose(const std::string& answer) {
    world.dialogs.inputAnswers = {answer};
    state.statusboardmenu.userClick();
  }
};

TEST_F(StatusBoardTest, TheMenuServesThisComputerByDefaultWithoutAToken) {
  choose("8073");
  ASSERT_EQ(world.dialogs.inputDefaults.size(), 1u);
  // With nothing saved, the box offers the default address. The bare port typed by the operator
  // must lead to the same one.
  EXPECT_EQ(world.dialogs.inputDefaults[0], "127.0.0.1:8073");
  EXPECT_TRUE(world.board.serving);
  EXPECT_EQ(world.board.host, "127.0.0.1");
  EXPECT_EQ(world.board.port, 8073);
  EXPECT_EQ(world.board.pageWith(""), RouteKind::PageFile) << "no token is required";
  // A board for this computer must not even make a token, and the saved record below ends after
  // the port accordingly.
  EXPECT_EQ(world.board.tokensMade, 0);
  EXPECT_EQ(state.PGMmessage.text(), "STATUS BOARD @ http://127.0.0.1:8073/");
  EXPECT_NE(world.file(kConfigFileName).find("\"STATUSBOARD\",\"127.0.0.1:8073\"\r\n"), std::string::npos);
  EXPECT_TRUE(state.StatusBoardTimer.enabled());
  // The first picture goes out when the board starts, without waiting for a tick of the timer.
  EXPECT_EQ(world.board.published.size(), 1u);
  ASSERT_EQ(world.dialogs.shown.size(), 1u);
  EXPECT_NE(world.dialogs.shown[0].prompt.find("http://127.0.0.1:8073/"), std::string::npos);
}

TEST_F(StatusBoardTest, AnotherAddressGetsATokenKeptWhileItIsChosenAgain) {
  // Two IPv4 addresses and an IPv6 one. The URLs expected below name just the first two, in this
  // order.
  world.board.addresses = {"192.168.1.20", "10.0.0.5", "fd00::5"};
  std::string journal;
  // The watcher keeps a reference to the local `journal`, and is set before the first choice so
  // that the start's own entry is caught.
  watchJournal(ctx, [&journal](std::string_view what, std::string_view text) {
    journal.append(what).append(": ").append(text).append("\n");
  });
  choose("0.0.0.0:8080");
  EXPECT_EQ(world.board.pageWith(""), RouteKind::Forbidden);
  EXPECT_EQ(world.board.pageWith("token=token1"), RouteKind::PageFile);
  EXPECT_EQ(state.statusboard, "0.0.0.0:8080 token1");
  // 0.0.0.0 is no address a tablet opens: the machine's own IPv4 addresses are named instead. The
  // status line and the journal carry no token (where to find it is said instead); the window that
  // shows the first as a QR code, and the box, give the whole address.
  EXPECT_EQ(state.PGMmessage.text(),
            "STATUS BOARD @ http://192.168.1.20:8080/ or http://10.0.0.5:8080/ (with its access token: see "
            "Configuration > Status board, or pinplot.cfg)");
  EXPECT_NE(journal.find("board: STATUS BOARD @ http://192.168.1.20:8080/"), std::string::npos) << journal;
  // The token may appear in the window, the box and the settings file, but not in the journal; the
  // whole journal so far is searched for it.
  EXPECT_EQ(journal.find("token1"), std::string::npos) << journal;
  EXPECT_EQ(state.FormStatusBoard_LabelUrls.caption(),
            "http://192.168.1.20:8080/?token=token1\r\nhttp://10.0.0.5:8080/?token=token1");
  EXPECT_TRUE(state.FormStatusBoard.visible());
  ASSERT_FALSE(world.dialogs.shown.empty());
  EXPECT_NE(world.dialogs.shown.back().prompt.find("http://192.168.1.20:8080/?token=token1"), std::string::npos);
  EXPECT_NE(world.file(kConfigFileName).find("\"STATUSBOARD\",\"0.0.0.0:8080 token1\"\r\n"), std::string::npos);
  EXPECT_EQ(world.dialogs.inputDefaults.back(), "127.0.0.1:8073");
  choose("192.168.1.20:8080");
  // The box offers the address chosen before and leaves out the token that is saved beside it.
  EXPECT_EQ(world.dialogs.inputDefaults.back(), "0.0.0.0:8080");
  // Moving from one network address to another keeps token1, so a page opened with it still gets
  // in.
  EXPECT_EQ(world.board.pageWith("token=token1"), RouteKind::PageFile);
  EXPECT_EQ(world.board.host, "192.168.1.20");
  // Back to this computer only: no token is asked for.
  choose("127.0.0.1:8080");
  EXPECT_EQ(world.board.pageWith(""), RouteKind::PageFile);
  // Three choices made one token: the first made it, the second kept it and the third needed none.
  EXPECT_EQ(world.board.tokensMade, 1);
}

TEST_F(StatusBoardTest, CancelNonsenseAndOffAndARefusedPort) {
  // An empty answer is what a cancelled box gives. It must not count as "off" or as a faulty
  // address.
  choose("");
  EXPECT_EQ(world.board.starts, 0);
  choose("8073x");
  EXPECT_EQ(world.board.starts, 0);
  EXPECT_EQ(state.PGMmessage.text(), "Status board not changed: \"8073x\" is not [ADDRESS:]PORT [NAME,...]");
  // Makes the fake server turn down the next starts with this text, which has to reach the status
  // line unchanged.
  world.board.refuse = "The bound address is already in use";
  choose("8073");
  EXPECT_FALSE(world.board.serving);
  EXPECT_FALSE(state.StatusBoardTimer.enabled());
  EXPECT_EQ(state.PGMmessage.text(), "STATUS BOARD FAILED @ 127.0.0.1:8073: The bound address is already in use");
  // No address is shown for a board that isn't running, and the cancelled and faulty answers
  // before it opened no window either.
  EXPECT_TRUE(world.dialogs.shown.empty());
  world.board.refuse.clear();
  // The same answer now works, so a failed start must leave nothing behind that blocks the next
  // one.
  choose("8073");
  EXPECT_TRUE(world.board.serving);
  choose("off");
  EXPECT_FALSE(world.board.serving);
  EXPECT_FALSE(state.StatusBoardTimer.enabled());
  EXPECT_EQ(state.statusboard, "");
  // Turning the board off saves an empty record, so that the old address is not read back at a
  // later start.
  EXPECT_NE(world.file(kConfigFileName).find("\"STATUSBOARD\",\"\"\r\n"), std::string::npos);
}

TEST_F(StatusBoardTest, TheTimerPushesOnlyWhatChanged) {
  choose("8073");
  // The start has already published once, so the pushes are counted from here.
  const std::size_t first = world.board.published.size();
  state.StatusBoardTimer.tick();
  EXPECT_EQ(world.board.published.size(), first) << "nothing changed";
  fillSlots();
  state.StatusBoardTimer.tick();
  ASSERT_EQ(world.board.published.size(), first + 1);
  EXPECT_NE(world.board.published.back().find("KD7ABC-9"), std::string::npos);
  unitsOf(ctx).addTrackPoint(1, {{45.52, -122.68}, 0});
  state.StatusBoardTimer.tick();
  EXPECT_EQ(world.board.published.size(), first + 2) << "a track grew";
  // Nothing in the slots changes here, yet the ages do. Slot 1 was heard 3 minutes before the
  // clock's time, and 60 seconds more make it 4, which changes the picture and so calls for a
  // push.
  world.clock.advanceSeconds(60);
  state.StatusBoardTimer.tick();
  EXPECT_EQ(world.board.published.size(), first + 3) << "a minute passed";
  EXPECT_NE(world.board.published.back().find("\"minutesSince\":4"), std::string::npos);
}

TEST_F(StatusBoardTest, TheCommandLineTakesOverTheSavedBoardAndIsSaved) {
  // A saved board on another address and port, so the checks below can tell which of the two was
  // started.
  state.statusboard = "127.0.0.1:8073";
  chooseStatusBoardAtStart(ctx, "0.0.0.0:9000");
  startStatusBoardAtLaunch(ctx);
  EXPECT_EQ(world.board.host, "0.0.0.0");
  EXPECT_EQ(world.board.port, 9000);
  // The saved record had no token, and the address from the command line is on the network, so one
  // is made at launch and saved with it.
  EXPECT_EQ(world.board.pageWith("token=token1"), RouteKind::PageFile);
  EXPECT_EQ(world.board.pageWith(""), RouteKind::Forbidden);
  EXPECT_NE(world.file(kConfigFileName).find("\"STATUSBOARD\",\"0.0.0.0:9000 token1\"\r\n"), std::string::npos);
  // A start run again (the telnet connect command) keeps the board that is served.
  startStatusBoardAtLaunch(ctx);
  // A second start would have raised this count, and a new token would have shut out the pages
  // already open.
  EXPECT_EQ(world.board.starts, 1);
  EXPECT_EQ(world.board.tokensMade, 1);
}

}  // namespace
}  // namespace pinplot
