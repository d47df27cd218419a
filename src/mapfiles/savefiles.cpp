// The data file writer: writes the records of a report into the map data files, stage
// by stage in a fixed order, under the menu switches and modes of the window.
//
//   stage                      normal mode                          capture-all   status text
//   MapTech                    menucreatemaptechfiles               never         "Saving Files - MapTech"
//   OziExplorer waypoint file  live post off                        live post off "Saving Files - Ozi"
//   OziExplorer live post      live post on                         live post on  (none)
//   OziExplorer track files    always                               never         (none)
//   GPX and KML files          menucreatemapfilegpxkml              never         (none)
//   Street Atlas file          menucreatestreetatlasfiles           never         "Saving Files - Street Atlas"
//   Street Atlas NOW           after the file stage, not "import"   always        "Saving Files - Street Atlas NOW"
//   TOPO!                      menucreatenatgeotopofiles, unless    never         "Saving Files - NGTOPO"
//                              the file stage ran under "import"
//   TOPO! callsign-now         its menu entry                       its entry     "Saving Files - Nat.Geo.TOPO! NowCall"
//   SPOTFIRES                  ODFcheckbox                          ODFcheckbox   "Saving Files - SPOTFIRES"
//
// A duplicate (the comparison record equals the last non-empty line of the duplicate-check file,
// letter case ignored, with preventdupes ticked) runs only the last two stages in normal mode.
// Intake is paused from the duplicate check to the end and resumed on every way out.
#include "common/error.h"
#include "common/text.h"
#include "mapfiles/data_file.h"
#include "mapfiles/map_file_cache.h"
#include "mapfiles/mapfiles.h"
#include "mapfiles/save_run.h"
#include "mapfiles/stages.h"
#include "mapfiles/unit_map_files.h"
#include "platform/event_pump.h"
#include "platform/sound.h"

namespace pinplot {

namespace {

constexpr Colour kWarningYellow = 0xFFFF00;

// Resumes intake on every way out of the writer.
class IntakeRelease {
 public:
  explicit IntakeRelease(SaveRun& run) : run_(run) {}
  ~IntakeRelease() {
    run_.statement([this] { run_.state().resumeIntake(); });
  }
  IntakeRelease(const IntakeRelease&) = delete;
  IntakeRelease& operator=(const IntakeRelease&) = delete;

 private:
  SaveRun& run_;
};

// A position of 0 (or one that is not a number) is not written anywhere.
bool zeroPositionGuard(SaveRun& run) {
  MainWindowState& s = run.state();
  bool valid = false;
  run.statement([&] {
    if (!run.report.latitudeDegrees || !run.report.longitudeDegrees) throw PinplotError(kTypeMismatch);
    valid = *run.report.latitudeDegrees != 0 && *run.report.longitudeDegrees != 0;
  });
  if (valid) return true;
  run.statement([&] { s.incomingdata.setBackColor(kWarningYellow); });
  run.statement([&] { s.PGMmessage.setText(" WARNING!!! INVALID GPS DATA (zero's)"); });
  run.statement([&] { run.ctx.platform.sound().beep(); });
  return false;
}

void duplicateCheck(SaveRun& run) {
  MainWindowState& s = run.state();
  run.statement([&] { s.PGMmessage.setText("Saving Files - Dupe string check"); });
  run.statement([&] { s.pauseIntake(); });
  run.statement([&] { run.ctx.platform.pump().yield(); });
  run.captureAll = s.captureallON.checked();
  const char* checkFile = run.captureAll ? "pinplotSA5now.txt" : "pinplot.mxf";
  const std::string& record = run.captureAll ? run.records.sa5string : run.records.mxfstring;
  std::string lastSaved;
  if (s.preventdupes.checked()) {
    run.statementOn(checkFile, [&] { lastSaved = run.cache().lastNonEmptyLine(run.dir(), checkFile).value_or(""); });
  }
  run.duplicate = iequals(lastSaved, record);
}

// The OziExplorer, Street Atlas and TOPO! stages of a report that is written.
void mapProgramStages(SaveRun& run) {
  MainWindowState& s = run.state();
  if (!run.captureAll && s.menucreatemaptechfiles.checked()) maptechStage(run);
  if (s.Option7LivePostOzi.value() != 0) livePostStage(run);
  else waypointFileStage(run);
  if (!run.captureAll) trackFileStage(run);
  if (!run.captureAll) unitMapFilesStage(run);

  const bool streetAtlasFiles = !run.captureAll && s.menucreatestreetatlasfiles.checked();
  if (streetAtlasFiles) streetAtlasFileStage(run);
  if (streetAtlasFiles && iequals(s.commandline, "import")) return;  // straight to callsign-now
  if (run.captureAll || streetAtlasFiles) streetAtlasNowStage(run);
  if (!run.captureAll && s.menucreatenatgeotopofiles.checked()) topoStage(run);
}

void closingSteps(SaveRun& run) {
  MainWindowState& s = run.state();
  run.statement([&] { s.exportarchive.setCaption("Current Data files available"); });
  run.statement([&] { s.exportarchive.setVisible(true); });
  run.statement([&] { s.exportarchiveNotice.setVisible(false); });
  run.statement([&] { s.importtomapnow.setVisible(true); });
  if (!run.failed) {
    run.status("Saving Files complete");
  } else {
    const std::string where = run.failedFile.empty() ? "" : " on " + run.failedFile;
    run.status(" WARNING!!! Saving Files failed" + where + " (see pinplot.err)");
  }
}

void writeDataFiles(SaveRun& run) {
  MainWindowState& s = run.state();
  duplicateCheck(run);
  if (run.captureAll || !run.duplicate) mapProgramStages(run);
  if (s.menucreatenatgeotopoNowCallfile.checked()) topoCallsignNowStage(run);
  if (s.ODFcheckbox.value() != 0) spotfiresStage(run);
  closingSteps(run);
}

}  // namespace

void SaveRun::status(std::string_view text) {
  statement([&] { ctx.state.PGMmessage.setText(text); });
  statement([&] { ctx.platform.pump().yield(); });
}

void savefiles(Context& ctx, const Report& report, const OutputRecords& records) {
  SaveRun run{ctx, report, records};
  IntakeRelease release(run);
  if (zeroPositionGuard(run)) writeDataFiles(run);
}

}  // namespace pinplot
