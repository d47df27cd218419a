// The seven map program options. Choosing one resets the choices that belong to it: the posting
// controls, the display format, the file-creation marks, and the notice shown again on every
// choice. Four of them (Street Atlas, MapTech, MapTech PRO, TOPO!) run the same eight steps with
// the differences of one table row; DeLorme TopoUSA, OziExplorer live and other maps run steps
// of their own.
#include <array>
#include <string>
#include <vector>

#include "config/settings.h"
#include "platform/dialogs.h"
#include "posting/posting.h"
#include "posting/posting_internal.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr const char* kNoticeTitle = "Pinplot    MAP OPTION NOTICE";
constexpr std::array<const char*, 3> kAlternateFileButtons = {"changeimport", "changeimportSA",
                                                              "changeimportNGTOPO"};

// Step 1: what a map program does to the posting controls.
struct PostingControls {
  bool timedEnabled;
  bool postNowEnabled;
  const char* buttonShown;  // the alternate-import-file button of the map program, or none
  bool tacticalEnabled;
  bool clearTactical = false;
  bool clearTimed = false;
};

void setPostingControls(Context& ctx, const PostingControls& c) {
  MainWindowState& s = ctx.state;
  if (c.clearTimed) s.timedautoimport.setValue(0);
  s.timedautoimport.setEnabled(c.timedEnabled);
  s.importtomapnow.setEnabled(c.postNowEnabled);
  for (const char* button : kAlternateFileButtons) {
    s.field(button).setVisible(c.buttonShown && std::string_view(c.buttonShown) == button);
  }
  s.CheckMapTacticalNames.setEnabled(c.tacticalEnabled);
  if (c.clearTactical) s.CheckMapTacticalNames.setValue(0);
}

// The last six lines of the Street Atlas, MapTech and DeLorme notices.
std::string importPathLines(const std::string& path) {
  return messageLines({"", "You can choose to POST manually or turn on the TIMED 1 minute Auto-Import function.", "",
                       "Your current IMPORT PATH is: " + path, "",
                       "All other MAP file creation has been disabled under the File-Maps menu."});
}

std::string streetAtlasNotice(Context& ctx) {
  return messageLines({"You have chosen the option to import and post data to",
                       "Street Atlas 5.0    filename: pinplotSA5now.txt",
                       importPathLines(ctx.state.importpathstreetatlas)});
}

std::string mapTechNotice(Context& ctx) {
  return messageLines({"You have chosen the option to import and post data to MapTech Terrain Navigator",
                       "The default suggested filename is: pinplot.mxf", importPathLines(ctx.state.importpathmaptech)});
}

std::string mapTechProNotice(Context& ctx) {
  return messageLines({"You have chosen the option to import and post data to MapTech Terrain Navigator PRO",
                       "The default suggested filename is: pinplot.mxf", importPathLines(ctx.state.importpathmaptech)});
}

std::string delormeNotice(Context& ctx) {
  return messageLines({"You have chosen the option to import and post data to",
                       "Delorme TopoUSA    filename: pinplot.mxf (Same files as MapTech)",
                       importPathLines(ctx.state.importpathmaptech)});
}

std::string topoNotice(Context& ctx) {
  return messageLines(
      {"You have chosen the option to import and post data to National Geographic TOPO!", "",
       "Filename <pinplotNGTOPO.txt> will show a TRACK",
       "Filename <pinplotNGTOPOnow.txt> will show only current positions.",
       "Filename <pinplotNGTOPOnowCall.txt> will show current positions using Callsigns.", "",
       "You can also choose to POST manually or turn on the TIMED 1 minute Auto-Import function.", "",
       "NOTE: Due to TOPO! waypoint naming limits, Pinplot will only save a maximum of 1 position per minute for "
       "each callsign.",
       "", "Your current IMPORT PATH is: " + ctx.state.importpathnatgeotopo, "",
       "All other MAP file creation has been disabled under the File-Maps menu."});
}

std::string otherMapsNotice(Context&) {
  return messageLines(
      {"You have chosen the option to import and post data to a map not yet supported by the Auto-Import features "
       "of PINPLOT.",
       "", "When choosing the <POST to Map> option you will be prompted with other instructions.", "",
       "NOTICE: Keep in mind that you will need to learn how to import a data file using your particular map program "
       "yourself. PINPLOT will only create the file and prompt you to perform the file import function.",
       "",
       "Creation of All types of MAP files has been enabled under the File-Maps menu so you can choose which file "
       "works best for your mapping program."});
}

void showOptionNotice(Context& ctx, std::string (*notice)(Context&)) {
  showNotice(ctx, {.prompt = notice(ctx), .buttons = MessageButtons::Ok, .title = kNoticeTitle});
}

// Step 2: the capture of all incoming stations writes no MapTech or TOPO! files, so choosing
// one of those map programs switches it off, even while settings load.
void endCaptureAll(Context& ctx, const char* mapProgram) {
  if (!ctx.state.CaptureAllLabel.visible()) return;
  ctx.state.captureallOFF.raise(Event::Click);
  ctx.platform.dialogs().message(
      {.prompt = std::string("Sorry... Pinplot does not yet write files for ") + mapProgram +
                 " while the (CAPTURE ALL) feature is turned on. CAPTURE ALL HAS BEEN TURNED OFF",
       .buttons = MessageButtons::Ok});
}

// Step 7: all marks off through the menu's own command, then the map program's marks on.
void setFileCreationMarks(Context& ctx, const std::vector<const char*>& marks) {
  ctx.state.menuspeedup.raise(Event::Click);
  for (const char* mark : marks) ctx.state.field(mark).setChecked(true);
}

struct MapProgram {
  const char* option;
  PostingControls controls;
  const char* captureAllConflict;  // the map program's name in the capture-all message, or none
  const char* maptype;
  const char* importstyle;  // nullptr: left as it is
  std::vector<const char*> displayFormats;
  std::string (*notice)(Context&);
  std::vector<const char*> marks;
};

const std::vector<MapProgram>& standardMapPrograms() {
  static const std::vector<MapProgram> programs = {
      {"Option1ImportSA", {true, true, "changeimportSA", true}, nullptr, "streetatlas50", nullptr,
       {"OptionMapPostOnlyCurrentWithCallsigns"}, streetAtlasNotice, {"menucreatestreetatlasfiles"}},
      {"Option2ImportMapTech", {true, true, "changeimport", true}, "MapTech", "maptechSTD", "Stdimport",
       {"OptionMapPostbyTRACK", "OptionMapPostbyTRACKwLines"}, mapTechNotice, {"menucreatemaptechfiles"}},
      {"Option3ImportMapTechPRO", {true, true, "changeimport", true}, "MapTech", "maptechPRO", "PROimport",
       {"OptionMapPostbyTRACK", "OptionMapPostbyTRACKwLines"}, mapTechProNotice, {"menucreatemaptechfiles"}},
      {"Option6ImportNatGeoTOPO", {true, true, "changeimportNGTOPO", true}, "TOPO!", "NatGeoTOPO", nullptr,
       {"OptionMapPostOnlyCurrent"}, topoNotice, {"menucreatenatgeotopofiles", "menucreatenatgeotopoNowCallfile"}},
  };
  return programs;
}

void chooseStandardMapProgram(Context& ctx, const MapProgram& p) {
  MainWindowState& s = ctx.state;
  setPostingControls(ctx, p.controls);
  if (p.captureAllConflict) endCaptureAll(ctx, p.captureAllConflict);
  s.maptype = p.maptype;
  if (p.importstyle) s.importstyle = p.importstyle;
  for (const char* format : p.displayFormats) s.field(format).setValue(1);
  selectmapdatadisplaytype(ctx);
  showOptionNotice(ctx, p.notice);
  setFileCreationMarks(ctx, p.marks);
  savesettings(ctx);
}

void Option5ImportDelormeTOPO_Click(Context& ctx) {
  setPostingControls(ctx, {true, true, "changeimport", false, true});
  showOptionNotice(ctx, delormeNotice);
  setFileCreationMarks(ctx, {"menucreatemaptechfiles"});
  ctx.state.maptype = "DelormeTOPOusa";
  savesettings(ctx);
}

// The tick of the timed posting box stays as it is; OziExplorer is posted to as reports arrive.
void Option7LivePostOzi_Click(Context& ctx) {
  setPostingControls(ctx, {false, false, nullptr, false});
  ctx.state.maptype = "OziLive";
  ctx.state.OptionMapPostOnlyCurrent.setValue(1);
  selectmapdatadisplaytype(ctx);
  savesettings(ctx);
}

// The operator imports by hand, so timed posting is switched off and every file is created.
void Option4ImporttoOtherMaps_Click(Context& ctx) {
  setPostingControls(ctx, {.timedEnabled = false,
                           .postNowEnabled = true,
                           .buttonShown = nullptr,
                           .tacticalEnabled = false,
                           .clearTactical = true,
                           .clearTimed = true});
  ctx.state.maptype = "OtherMaps";
  selectmapdatadisplaytype(ctx);
  showOptionNotice(ctx, otherMapsNotice);
  ctx.state.menumapsallON.raise(Event::Click);
  savesettings(ctx);
}

}  // namespace

void installMapProgramHandlers(Context& ctx) {
  MainWindowState& s = ctx.state;
  for (const MapProgram& program : standardMapPrograms()) {
    s.field(program.option).on(Event::Click, [&ctx, &program] { chooseStandardMapProgram(ctx, program); });
  }
  s.Option5ImportDelormeTOPO.on(Event::Click, [&ctx] { Option5ImportDelormeTOPO_Click(ctx); });
  s.Option7LivePostOzi.on(Event::Click, [&ctx] { Option7LivePostOzi_Click(ctx); });
  s.Option4ImporttoOtherMaps.on(Event::Click, [&ctx] { Option4ImporttoOtherMaps_Click(ctx); });
}

}  // namespace pinplot
