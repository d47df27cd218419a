/*
 * Wires the core together: the constructor hands one shared context to the subsystems' installers
 * and registers the listeners the devices report to. The start-up may open ports and connections
 * at once, so this wiring has to be complete before start runs. Closing them is left to stop,
 * while the destructor only detaches the listeners.
 */
#include "app/program.h"

#include "app/startup.h"
#include "config/settings.h"
#include "intake/kiss_tcp_client.h"
#include "intake/line_intake.h"
#include "intake/reply_message.h"
#include "intake/serial_port_control.h"
#include "intake/telnet_client.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/kiss_socket.h"
#include "posting/posting.h"
#include "platform/serial_port.h"
#include "platform/telnet_socket.h"
#include "messaging/messaging.h"
#include "mapfiles/archives.h"
#include "operation/operation.h"
#include "statusboard/status_board.h"
#include "platform/tak_network.h"
#include "tak/tak_links.h"
#include "tracking/tracking.h"
#include "update/update_check.h"
#include "unitplot/unit_plot.h"
#include "window/window_commands.h"

namespace pinplot {

// The error log is built from dir and the context from the four members before it, so their
// declaration order in the class matters.
Program::Program(Platform& platform, std::filesystem::path workdir)
    : dir(std::move(workdir)), errors(dir, platform.clock()), ctx{state, platform, dir, errors, memos} {
  // The callback holds the platform by reference, so the platform must outlive this object.
  errors.gatherWrites([&platform](std::function<void()> flush) { platform.pump().post(std::move(flush)); });
  installIntakeHandlers(ctx);
  installSerialPortHandlers(ctx);
  installTelnetHandlers(ctx);
  installKissTcpHandlers(ctx);
  installReplyMessageHandlers(ctx);
  installTrackingHandlers(ctx);
  installUnitsKeeper(ctx);
  onFreshStart(ctx, [this] { forgetUnitsState(ctx); });
  installPostingHandlers(ctx);
  installConfigHandlers(ctx);
  installStartupHandlers(ctx);
  installWindowHandlers(ctx);
  platform.serial().setListener(&devices_);
  platform.telnet().setListener(&devices_);
  platform.kiss().setListener(&devices_);
  installDataFileManagementHandlers(ctx);
  installPostingDriverHandlers(ctx);
  installUpdateCheckHandlers(ctx);
  installStatusBoardHandlers(ctx);
  installMessaging(ctx);
  installOperationHandlers(ctx);
  installTakHandlers(ctx);
  platform.tak().setListener(&tak_);
}

// The platform outlives the program, and would otherwise keep pointers to the destroyed devices_
// and tak_.
Program::~Program() {
  ctx.platform.serial().setListener(nullptr);
  ctx.platform.telnet().setListener(nullptr);
  ctx.platform.kiss().setListener(nullptr);
  ctx.platform.tak().setListener(nullptr);
}

// Also true when the settings step ends the program early.
bool Program::start(const std::string& commandLine) { return Form_Load(ctx, commandLine); }

void Program::stop() {
  ctx.platform.telnet().close();
  ctx.platform.kiss().close();
  ctx.platform.serial().close();
  stopStatusBoard(ctx);
  stopTak(ctx);
}

}  // namespace pinplot
