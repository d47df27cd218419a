// The five display formats (option group in the frame FrameMapPostOptions) and
// selectmapdatadisplaytype, which enables the formats that suit the selected map program.
//
// A display format chooses the data files that posting imports. The four fixed formats set
// those paths to files of the working directory; "Specify Other data files." keeps the paths
// the operator chose (import file selection). The fixed formats open the frame to the height
// that covers the alternate-import-file buttons below it.
#include "posting/map_programs.h"
#include "posting/posting.h"
#include "posting/posting_internal.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr int kDesignHeight = 1575;  // twips
constexpr int kOpenHeight = 2775;

void chooseDisplayFormat(Context& ctx, const DisplayFormat& format) {
  MainWindowState& s = ctx.state;
  s.CheckMapTacticalNames.setEnabled(format.tacticalEnabled);
  for (const auto& [path, file] : format.paths) s.*path = workingFile(ctx, file);
  s.FrameMapPostOptions.setHeight(format.opensFrame ? kOpenHeight : kDesignHeight);
  selectmapdatadisplaytype(ctx);
}

}  // namespace

namespace {

void enableFormatsOf(Context& ctx, const MapProgram& program) {
  if (!program.formats) return;
  for (std::size_t i = 0; i < kDisplayFormatCount; ++i) {
    (ctx.state.*displayFormats()[i].option).setEnabled((*program.formats)[i]);
  }
  if (program.afterFormats) program.afterFormats(ctx);
}

}  // namespace

// Enabling never changes which format is selected. During loading nothing is enabled: the
// formats are enabled once the whole file has been read.
void selectmapdatadisplaytype(Context& ctx) {
  if (ctx.state.settingsLoading()) return;
  if (const MapProgram* program = mapProgramOf(ctx.state.maptype)) enableFormatsOf(ctx, *program);
}

void installDisplayFormatHandlers(Context& ctx) {
  for (const DisplayFormat& format : displayFormats()) {
    (ctx.state.*format.option).on(Event::Click, [&ctx, &format] { chooseDisplayFormat(ctx, format); });
  }
}

}  // namespace pinplot
