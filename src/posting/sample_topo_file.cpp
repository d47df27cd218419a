// A sample TOPO! file for TOPO!'s import wizard, which must see one file of the layout before it
// can be set up to import pinplotNGTOPO.txt. The line has the TOPO! track layout (fields
// separated by ", "):
//
//   45.52345, -122.67648, BOGUS, 9/09/99 0000, This is a Sample file for TOPO! config. N8ZZK
//   |         |           |      |             `- comment
//   |         |           |      `- date and time
//   |         |           `- waypoint name
//   |         `- longitude, five decimals (west is negative)
//   `- latitude, five decimals
//
// An existing file is never overwritten.
#include "common/numbers.h"
#include "platform/dialogs.h"
#include "posting/posting_internal.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr const char* kTopoFile = "pinplotNGTOPO.txt";
// Downtown Portland, Oregon: north and west.
constexpr double kSampleLatitude = 45.52345;
constexpr double kSampleLongitude = -122.67648;

std::string sampleLine() {
  return fixedDecimals(kSampleLatitude, 5) + ", " + fixedDecimals(kSampleLongitude, 5) +
         ", BOGUS, 9/09/99 0000, This is a Sample file for TOPO! config. N8ZZK";
}

void CreateBogusNGTOPOnowFile_Click(Context& ctx) {
  const std::string fileLine = "The filename is: " + workingFile(ctx, kTopoFile);
  if (ctx.dir.exists(kTopoFile)) {
    ctx.platform.dialogs().message(
        {.prompt = messageLines({"A Nat.Geo.TOPO! file already exists and can be used for the TOPO! Import Wizard "
                                 "configuration.",
                                 "", fileLine, "and can be opened with the TOPO import wizard."}),
         .buttons = MessageButtons::Ok});
    return;
  }
  try {
    ctx.dir.writeLines(kTopoFile, {sampleLine()});
  } catch (const std::exception&) {
    return;  // nothing was created, so nothing is reported as created
  }
  ctx.platform.dialogs().message(
      {.prompt = messageLines({"A SAMPLE file has been created for the TOPO! Import Wizard.", "", fileLine,
                               "and can be opened with the TOPO import wizard.", "",
                               "Make sure you choose to Delete this file from the Pinplot screen once TOPO is "
                               "configured"}),
       .buttons = MessageButtons::Ok});
}

}  // namespace

void installSampleTopoFileHandler(Context& ctx) {
  ctx.state.CreateBogusNGTOPOnowFile.on(Event::Click, [&ctx] { CreateBogusNGTOPOnowFile_Click(ctx); });
}

}  // namespace pinplot
