// Any bytes as pinplot.cfg, read at start-up with every handler the settings reach installed.
// Nothing may crash, hang or read outside its text, the settings loading always ends (or no
// setting would ever be saved again), and a file kept as damaged is kept byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "config/settings.h"
#include "posting/posting.h"
#include "support/test_world.h"
#include "tracking/tracking.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One working directory for the whole run; a fresh window state and memos for every input.
  static pinplot::testing::TestWorld world;
  auto state = std::make_unique<pinplot::MainWindowState>();
  pinplot::Memos memos;
  pinplot::Context ctx{*state, world.platform, world.dir, world.errors, memos};
  pinplot::installTrackingHandlers(ctx);
  pinplot::installPostingHandlers(ctx);
  pinplot::installConfigHandlers(ctx);
  world.dir.removeIfExists("pinplot.err");
  world.dir.removeIfExists(pinplot::kOldConfigFileName);
  const std::string content(reinterpret_cast<const char*>(data), size);
  world.dir.writeAll(pinplot::kConfigFileName, content);
  // Both answers to the format prompt, chosen by the input so a finding reproduces.
  world.dialogs.answers = {size % 2 ? pinplot::MessageAnswer::Cancel : pinplot::MessageAnswer::Ok};
  const pinplot::SettingsOutcome outcome =
      pinplot::getsettings(ctx, {pinplot::checkimportfilename, pinplot::selectmapdatadisplaytype});
  // The start-up runs again after the format prompt's OK: it must find the file gone.
  if (outcome == pinplot::SettingsOutcome::StartAgain && world.dir.exists(pinplot::kConfigFileName)) std::abort();
  if (state->settingsLoading()) std::abort();
  // A damaged file read to its end is kept as it was found, before it is written again.
  if (outcome == pinplot::SettingsOutcome::Read && world.dir.exists(pinplot::kOldConfigFileName) &&
      world.dir.readAll(pinplot::kOldConfigFileName) != content) {
    std::abort();
  }
  // What the fakes recorded belongs to this input only.
  world.dialogs.shown.clear();
  world.dialogs.inputPrompts.clear();
  world.dialogs.inputTitles.clear();
  world.dialogs.inputDefaults.clear();
  world.pump.posted.clear();
  return 0;
}
