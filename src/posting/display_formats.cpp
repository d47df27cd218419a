// The five display formats (option group in the frame FrameMapPostOptions) and
// selectmapdatadisplaytype, which enables the formats that suit the selected map program.
//
// A display format chooses the data files that posting imports. The four fixed formats set
// those paths to files of the working directory; "Specify Other data files." keeps the paths
// the operator chose (import file selection). The fixed formats open the frame to the height
// that covers the alternate-import-file buttons below it.
#include <array>
#include <string>
#include <vector>

#include "common/text.h"
#include "config/settings.h"
#include "platform/dialogs.h"
#include "posting/posting.h"
#include "posting/posting_internal.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr int kDesignHeight = 1575;  // twips
constexpr int kOpenHeight = 2775;

using ImportPath = std::string MainWindowState::*;

struct DisplayFormat {
  const char* option;
  bool tacticalEnabled;
  std::vector<std::pair<ImportPath, const char*>> paths;  // set in this order
  int frameHeight;
};

const std::vector<DisplayFormat>& displayFormats() {
  static const std::vector<DisplayFormat> formats = {
      {"OptionMapPostbyTRACK", true,
       {{&MainWindowState::importpathnatgeotopo, "pinplotNGTOPO.txt"},
        {&MainWindowState::importpathmaptech, "pinplot.mxf"}},
       kOpenHeight},
      {"OptionMapPostbyTRACKwLines", true, {{&MainWindowState::importpathmaptech, "pinplot.rxf"}}, kOpenHeight},
      {"OptionMapPostOnlyCurrent", true, {{&MainWindowState::importpathnatgeotopo, "pinplotNGTOPOnow.txt"}},
       kOpenHeight},
      {"OptionMapPostOnlyCurrentWithCallsigns", false,
       {{&MainWindowState::importpathstreetatlas, "pinplotSA5now.txt"},
        {&MainWindowState::importpathnatgeotopo, "pinplotNGTOPOnowCall.txt"}},
       kOpenHeight},
      {"OptionMapPostOTHER", true, {}, kDesignHeight},
  };
  return formats;
}

void chooseDisplayFormat(Context& ctx, const DisplayFormat& format) {
  MainWindowState& s = ctx.state;
  s.CheckMapTacticalNames.setEnabled(format.tacticalEnabled);
  for (const auto& [path, file] : format.paths) s.*path = workingFile(ctx, file);
  s.FrameMapPostOptions.setHeight(format.frameHeight);
  selectmapdatadisplaytype(ctx);
}

// Which display formats each map program can post, in the order of displayFormats().
struct FormatsOfMapType {
  std::vector<const char*> maptypes;
  std::array<bool, 5> enabled;
  void (*then)(Context& ctx);
};

void noticeTopoCallsignFile(Context& ctx) {
  if (!iequals(ctx.state.File1.fileName(), "pinplotNGTOPOnowCall.txt")) return;
  showNotice(ctx, {.prompt = messageLines(
                       {"NOTICE: You have selected the *CALLSIGN* file for posting to TOPO!....", "",
                        "YOU MUST CHANGE THE WAYPOINT NAME LENGTH LIMIT IN TOPO! TO 10 instead of the default 6 or "
                        "it will fail.",
                        "", "To do this look under TOPO's Menu for:", "",
                        "( PREFERENCES -> GPS SETTINGS -> Max #Characters for WAYPOINT NAME ) "}),
                   .buttons = MessageButtons::Ok,
                   .icon = MessageIcon::Exclamation,
                   .title = "TOPO! *CALLSIGN* MAP LABEL LENGTHS"});
}

const std::vector<FormatsOfMapType>& formatsOfMapTypes() {
  static const std::vector<FormatsOfMapType> table = {
      {{"streetatlas50"}, {false, false, false, true, true}, nullptr},
      {{"NatGeoTOPO"}, {true, false, true, true, true}, noticeTopoCallsignFile},
      {{"maptechSTD", "maptechPRO"}, {true, true, false, false, true}, checkimportfilename},
      {{"OziLive"}, {false, false, true, false, false}, nullptr},
      {{"OtherMaps"}, {false, false, false, false, false}, nullptr},
  };
  return table;
}

const FormatsOfMapType* formatsOf(const std::string& maptype) {
  for (const FormatsOfMapType& row : formatsOfMapTypes()) {
    for (const char* name : row.maptypes) {
      if (iequals(maptype, name)) return &row;
    }
  }
  return nullptr;
}

}  // namespace

// Enabling never changes which format is selected. During loading only the save is run (and
// does nothing): the formats are enabled once the whole file has been read.
void selectmapdatadisplaytype(Context& ctx) {
  if (!ctx.state.settingsLoading()) {
    if (const FormatsOfMapType* row = formatsOf(ctx.state.maptype)) {
      for (std::size_t i = 0; i < row->enabled.size(); ++i) {
        ctx.state.field(displayFormats()[i].option).setEnabled(row->enabled[i]);
      }
      if (row->then) row->then(ctx);
    }
  }
  savesettings(ctx);
}

void installDisplayFormatHandlers(Context& ctx) {
  for (const DisplayFormat& format : displayFormats()) {
    ctx.state.field(format.option).on(Event::Click, [&ctx, &format] { chooseDisplayFormat(ctx, format); });
  }
}

}  // namespace pinplot
