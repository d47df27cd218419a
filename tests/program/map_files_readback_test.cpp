// The demo capture replayed by the real program, headless, leaves GPX and KML files that gpsbabel
// reads back with the tracks, points and last positions of the track and Street Atlas files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/map_readback.h"

namespace pinplot::testing {
namespace {

namespace fs = std::filesystem;

TEST(DemoReplay, GpxAndKmlReadBackAsTheTrackFiles) {
  const fs::path work = fs::temp_directory_path() / ("pinplot-readback-" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  fs::copy_file(fs::path(PINPLOT_DEMO_DIR) / "pinplot.imp", work / "pinplot.imp");
  commandOutput(std::string(PINPLOT_BIN_DIR) + "/pinplot --headless --workdir '" + work.string() + "' import 2>&1");
  const TrackFiles tracks = trackFiles(work);
  EXPECT_GE(tracks.tracks, 2) << "the demo tracks several units";
  EXPECT_GE(tracks.points.size(), 10u);
  expectAgreesWithTrackFiles(work);
  for (const char* name : {"pinplot.gpx", "pinplot.kml", "pinplot-live.kml"}) {
    commandOutput("xmllint --noout '" + (work / name).string() + "' 2>&1");
  }
  fs::remove_all(work);
}

}  // namespace
}  // namespace pinplot::testing
