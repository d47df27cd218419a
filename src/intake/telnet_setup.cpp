// The telnet setup prompts: server host, port, login name, password and server command, each
// answered in an input box; an empty answer keeps the host, port, name and password, and clears
// the server command.
#include <string>

#include "common/numbers.h"
#include "common/text.h"
#include "intake/telnet_client.h"
#include "platform/dialogs.h"
#include "platform/telnet_socket.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr const char* kSetupTitle = "TELNET SETUP";

struct SetupAnswers {
  std::string host, port, name, password, command;
};

SetupAnswers askSetup(Context& ctx) {
  MainWindowState& s = ctx.state;
  Dialogs& dialogs = ctx.platform.dialogs();
  const std::string info = "INFO: " + s.telnetinfohost;
  SetupAnswers a;
  a.host = dialogs.input("Enter telnet server internet URL address.\r\nExample: " + s.telnetexamplehost + "\r\n" + info,
                         "TELNET SETUP. Local machine IP: " + ctx.platform.telnet().localAddress(), s.telnetremotehost);
  a.port = dialogs.input("Enter server telnet PORT NUMBER.\r\n" + s.telnetexamplehost +
                             "  (port 14580) is aprs filter port\r\n" + info,
                         kSetupTitle, std::to_string(s.telnetremoteport));
  a.name = dialogs.input("Enter the login NAME you want to provide the server. (Usually a callsign)", kSetupTitle,
                         upper(s.telnetlogin));
  a.password = dialogs.input(
      "Enter the login PASSWORD you want to provide the server.  -1  is read only password\r\n"
      "-1 means receive-only: the server sends you its lines but passes on nothing you send.",
      kSetupTitle, "");
  a.command = dialogs.input(
      "Enter the telnet server commands IE:filters if needed.\r\nfilter a/65.0000/-175.0000/41.0000/-104.0333",
      kSetupTitle, s.telnetservercommand);
  return a;
}

// The port answer read as a whole number; one that names no TCP port keeps the old port.
int portFromAnswer(const std::string& answer, int current) {
  const double value = readLenient(answer);
  if (value < 1 || value > 65535) return current;
  return static_cast<int>(value);
}

}  // namespace

void telnetsetup_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  if (ctx.platform.telnet().isConnected()) {
    ctx.platform.dialogs().message(
        {.prompt = "You must disconnect from your current telnet session before you can change the address.",
         .buttons = MessageButtons::Ok,
         .title = "TELNET ALREADY CONNECTED"});
    return;
  }
  const SetupAnswers a = askSetup(ctx);
  if (!a.password.empty()) s.telnetpassword = a.password;
  s.telnetservercommand = a.command;
  if (!a.host.empty()) s.telnetremotehost = a.host;
  if (!a.port.empty()) s.telnetremoteport = portFromAnswer(a.port, s.telnetremoteport);
  if (!a.name.empty()) s.telnetlogin = a.name;
}

}  // namespace pinplot
