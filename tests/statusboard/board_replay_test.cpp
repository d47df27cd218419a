// The status board's replay of the operation: read-only, behind the same token and the same Host
// and Origin checks as the board, the units as they stood at the moment asked for.
#include <gtest/gtest.h>

#include "operation/operation_fixture.h"
#include "statusboard/board_routes.h"
#include "statusboard/board_snapshot.h"

namespace pinplot {
namespace {

using testing::kOperationStart;

// Plays an operation into the test world, then requests /replay.json through a board router and
// checks both who gets an answer and what the answer holds. The router weighs token, Host and
// Origin and hands an accepted query to replayAnswer, which reads the fixture's ctx when the
// request is made. The last test ends by calling replayAnswer and replaySnapshot directly, past
// the router, so those calls need no token.
class BoardReplayTest : public testing::OperationTest {
 protected:
  BoardReplayTest() { playOperation(); }
  // The defaults describe the board's own page: its Host and no Origin. A test that varies the
  // token or the method is therefore not refused for its address.
  Route get(std::string_view method, std::string_view query, std::string_view cookie = "",
            std::string_view host = "127.0.0.1:8073", std::string_view origin = "") {
    return router({method, "/replay.json", query, cookie, host, origin});
  }
  // This initialiser runs before the constructor's body plays the operation. That order works
  // because the lambda keeps just `this` and asks for the replay at each request.
  BoardRouter router = boardRouter(boardAccess("127.0.0.1", 8073, "s3cret", {}),
                                   [this](std::string_view query) { return replayAnswer(ctx, query); });
};

TEST_F(BoardReplayTest, TheReplayKeepsTheBoardsTokenAndIsReadOnly) {
  EXPECT_EQ(get("GET", "at=1797344206").kind, RouteKind::Forbidden);
  EXPECT_TRUE(get("GET", "at=1797344206").body.empty()) << "nothing of the operation without the token";
  EXPECT_EQ(get("GET", "at=1797344206&token=guess").kind, RouteKind::Forbidden);
  EXPECT_EQ(get("POST", "token=s3cret&at=1797344206").kind, RouteKind::MethodNotAllowed);
  EXPECT_EQ(get("GET", "at=1797344206", "pinplot_board=s3cret").kind, RouteKind::ReplayJson);
  // This board has an empty token, so the request gets past the token check and NotFound can come
  // from the absent replay function alone.
  EXPECT_EQ(boardRouter(boardAccess("127.0.0.1", 8073, "", {}))({"GET", "/replay.json", "", "", "127.0.0.1:8073", ""}).kind,
            RouteKind::NotFound)
      << "a board without the record";
}

// A name of another's that resolves to this computer (DNS rebinding), or another site's page,
// gets nothing of the operation, token or not.
TEST_F(BoardReplayTest, TheReplayAnswersOnlyAtTheBoardsOwnAddress) {
  // The token is right here and in the foreign request below, so the refusal comes from Host or
  // Origin.
  const Route rebound = get("GET", "token=s3cret&at=1797344206", "", "attacker.example:8073");
  EXPECT_EQ(rebound.kind, RouteKind::Forbidden);
  EXPECT_TRUE(rebound.body.empty());
  const Route foreign = get("GET", "token=s3cret&at=1797344206", "", "127.0.0.1:8073", "http://attacker.example");
  EXPECT_EQ(foreign.kind, RouteKind::Forbidden);
  EXPECT_TRUE(foreign.body.empty());
  EXPECT_EQ(get("GET", "token=s3cret&at=1797344206", "", "localhost:8073", "http://127.0.0.1:8073").kind,
            RouteKind::ReplayJson);
}

TEST_F(BoardReplayTest, AMomentShowsTheUnitsAsTheyStoodThen) {
  const std::string json = get("GET", "token=s3cret&at=1797344206").body;
  // Searching backwards from position 0 can match at the very start alone, so this pins the
  // beginning of the JSON. The moment is 1006 seconds after the first one, 1797344206 -
  // 1797343200, which is 16 min 46 s past 14:00:00.
  EXPECT_EQ(json.rfind("{\"replay\":{\"first\":1797343200,\"last\":1797345005,\"at\":1797344206,"
                       "\"shown\":\"2026-12-15T14:16:46Z\"},\"slots\":[{\"slot\":1,",
                       0),
            0u)
      << json;
  EXPECT_NE(json.find("\"callsign\":\"KF7ABC-9\""), std::string::npos);
  EXPECT_NE(json.find("\"emergency\":true"), std::string::npos) << "A's emergency stood then";
  EXPECT_NE(json.find("\"state\":\"overdue\""), std::string::npos) << "B was overdue then";
  EXPECT_NE(json.find("\"last\":[45.520000,-122.690000]"), std::string::npos) << "A at step 100";
  const std::string start = replayAnswer(ctx, "at=not-a-time");
  EXPECT_NE(start.find("\"at\":1797343200"), std::string::npos) << "no moment: the record's first";
  EXPECT_TRUE(replaySnapshot(ctx, kOperationStart - 1).ends_with("\"slots\":[]}")) << "before the first report";
}

}  // namespace
}  // namespace pinplot
