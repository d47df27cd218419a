#include "app/program.h"

#include "app/startup.h"
#include "intake/line_intake.h"
#include "mapfiles/archives.h"
#include "platform/clock.h"
#include "posting/posting.h"
#include "tracking/tracking.h"

namespace pinplot {

Program::Program(Platform& platform, std::filesystem::path workdir)
    : dir(std::move(workdir)), errors(dir, platform.clock()), ctx{state, platform, dir, errors, memos} {
  installIntakeHandlers(ctx);
  installTrackingHandlers(ctx);
  installStartupHandlers(ctx);
  installDataFileManagementHandlers(ctx);
  // The import file check joins here once the import file selection provides it.
  installPostingHandlers(ctx, {});
}

void Program::start(const std::string& commandLine) { Form_Load(ctx, commandLine); }

void Program::serialEvent(int eventCode) { MSComm1_OnComm(ctx, eventCode); }

void Program::telnetData() { Winsock1_DataArrival(ctx); }

}  // namespace pinplot
