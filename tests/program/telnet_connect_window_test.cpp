// Connecting to APRS-IS from the window of a program started with "import": build/bin/pinplot
// runs on a private desktop (Xvfb and openbox) with a loopback APRS-IS server; the operator
// answers the import notice with Return and connects with Ctrl+T ("Connect to TELNET Server").
// The import is not replayed by the connect: each imported report is recorded once, before the
// server's.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/map_readback.h"
#include "support/aprs_is_server.h"
#include "support/private_desktop.h"
#include "support/program_run.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;
using testing::AprsIsServer;
using testing::PrivateDesktop;
using testing::slurp;
using testing::recordedLatitudes;
using testing::waitFor;

const std::string kProgram = std::string(PINPLOT_BIN_DIR) + "/pinplot";
constexpr const char* kImportNotice = "PINPLOT IMPORT NOTICE";

class TelnetConnectFromTheWindow : public ::testing::Test {
 protected:
  // Without an X server every step would fail, so GTEST_FAIL returns here and the test body is not
  // run. The folder is named by process id and emptied first, so files left under a reused id
  // cannot count as this run's records.
  void SetUp() override {
    if (desktop().display.empty()) GTEST_FAIL() << "no private X server with openbox (packages xvfb, openbox)";
    dir = fs::temp_directory_path() / ("pinplot-connect-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(work());
  }
  // The program is stopped before its folder goes, since it works in there and could still be
  // writing.
  void TearDown() override {
    testing::stopProcess(program);
    fs::remove_all(dir);
  }

  static PrivateDesktop& desktop() { return PrivateDesktop::shared(); }
  fs::path work() const { return dir / "work"; }
  std::string txf() const { return slurp(work() / "pinplot.txf"); }
  // An id of 0 from find() means that no window has the title.
  bool shown(const std::string& title) const { return desktop().viewable(desktop().find(title).id); }

  // The ASSERTs return from this helper only, so a caller must wrap it in ASSERT_NO_FATAL_FAILURE
  // to stop as well. Waiting for the window to go keeps later keys from reaching the notice.
  void answer(const std::string& title) {
    ASSERT_TRUE(waitFor([&] { return shown(title); })) << title << " not shown";
    ASSERT_TRUE(desktop().activate(desktop().find(title).id)) << title << " cannot be made active";
    desktop().pressKey("Return");
    ASSERT_TRUE(waitFor([&] { return desktop().find(title).id == 0; })) << title << " still open";
  }

  AprsIsServer server{{.keepaliveMs = 200, .verifiedPassword = "12345"}};
  fs::path dir;
  pid_t program = 0;
};

TEST_F(TelnetConnectFromTheWindow, ConnectingAfterAnImportStartDoesNotReplayTheImport) {
  const std::string station = "KF7XYZ-7";
  // The stream is a temporary, closed at the end of this statement, so both reports are on disk
  // before the program starts.
  std::ofstream(work() / "pinplot.imp", std::ios::binary)
      << station << ">APRS,TCPIP*,qAC,T2TEST:!4530.00N/12230.00W>unit\r\n"
      << station << ">APRS,TCPIP*,qAC,T2TEST:!4536.00N/12230.00W>unit\r\n";
  program = testing::spawnOn({kProgram, "--workdir", work().string(), "import"}, desktop().display,
                             {"PINPLOT_TELNET_SERVER=127.0.0.1:" + std::to_string(server.port()),
                              "PINPLOT_TELNET_LOGIN=N0CALL", "PINPLOT_TELNET_PASSWORD=12345",
                              "XDG_CONFIG_HOME=" + (dir / "config").string()});
  ASSERT_NE(program, 0);
  ASSERT_NO_FATAL_FAILURE(answer(kImportNotice));
  // Minutes become decimal degrees: 4530.00N is 45 + 30/60 = 45.5000, and 4536.00N is 45 + 36/60 =
  // 45.6000.
  const std::vector<std::string> imported = {"45.5000", "45.6000"};
  // Read once, without waiting: the imported reports must be recorded by the time the notice has
  // closed.
  ASSERT_EQ(recordedLatitudes(txf(), station), imported) << txf();

  const std::uint64_t window = desktop().find("PINPLOT").id;
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(desktop().activate(window));
  desktop().pressKey("ctrl+t");
  ASSERT_TRUE(server.waitFor([&] { return server.connected() && server.logins().size() == 1; }));
  ASSERT_TRUE(server.send(station + ">APRS,TCPIP*,qAC,T2TEST:!4542.00N/12230.00W>unit\r\n"));
  // At least three, not exactly three: a replay would add records too, and the exact comparison
  // below then shows them, for example 45.5000 a second time.
  ASSERT_TRUE(waitFor([&] { return recordedLatitudes(txf(), station).size() >= 3; })) << txf();
  EXPECT_EQ(recordedLatitudes(txf(), station), (std::vector<std::string>{"45.5000", "45.6000", "45.7000"}));
  EXPECT_FALSE(shown(kImportNotice)) << "the import notice came again";
}

}  // namespace
}  // namespace pinplot
