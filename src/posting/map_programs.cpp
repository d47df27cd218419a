/*
 * Supplies the tables behind map posting: a row for each map program, the display formats and the
 * file-creation marks, with lookups that turn a maptype name into a row. Each table is built on
 * first use and then stays constant. Choosing an option button reads its row in sequence: posting
 * controls, formats if the row has them, the notice, then the marks. The notice functions read the
 * import paths from the shared window state when called, so their text shows the paths as they
 * stand after the format step.
 */
#include "posting/map_programs.h"

#include "common/text.h"
#include "platform/dialogs.h"
#include "posting/posting.h"
#include "posting/posting_internal.h"
#include "window/context.h"

namespace pinplot {

namespace {

using S = MainWindowState;

// The last six lines of the Street Atlas, MapTech and DeLorme notices.
std::string importPathLines(const std::string& path) {
  // The leading empty string makes a blank line: the caller's messageLines adds one break before
  // this text, and the text itself starts with another.
  return messageLines({"", "You can choose to POST manually or turn on the TIMED 1 minute Auto-Import function.", "",
                       "Your current IMPORT PATH is: " + path, "",
                       "All other MAP file creation has been disabled under the File-Maps menu."});
}

std::string streetAtlasNotice(Context& ctx) {
  // The joined path lines are a temporary passed as a view. It lives until the full expression
  // ends, by which time messageLines has copied its characters.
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

// The DeLorme row has no importPath of its own; the notice shows the MapTech path because both use
// the same files.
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

// TOPO! cuts waypoint names to 6 characters unless told otherwise, which the callsign file's
// names exceed.
void noticeTopoCallsignFile(Context& ctx) {
  // Reached through the TOPO! row's afterFormats. The file selected in File1 decides, so nothing
  // is shown while pinplotNGTOPO.txt or pinplotNGTOPOnow.txt is selected.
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

// Not the same as std::nullopt. An optional holding five false values still counts as set, so
// chooseMapProgram stores the maptype before the notice and calls selectmapdatadisplaytype; with
// nullopt, as in the DeLorme row, it skips both.
constexpr std::array<bool, kDisplayFormatCount> kNoFormats = {false, false, false, false, false};

// Rows are filled by position, so a member added to or moved within MapProgram or PostingControls
// shifts the values after it. Format flags pair by index with displayFormats(): TOPO!'s {true,
// false, true, true, true} allows every format but TRACKwLines. The optional fifth control value
// is clearTactical, which makes DeLorme untick the tactical-names box as well as disable it.
std::vector<MapProgram> buildMapPrograms() {
  return {
      {&S::Option1ImportSA, "streetatlas50", "ImportSA", true, {true, true, &S::changeimportSA, true}, nullptr,
       nullptr, {&S::OptionMapPostOnlyCurrentWithCallsigns}, streetAtlasNotice, MarksChoice::Only,
       {&S::menucreatestreetatlasfiles}, std::array<bool, kDisplayFormatCount>{false, false, false, true, true},
       nullptr, "pinplotSA*.txt", &S::importpathstreetatlas, importSA},
      {&S::Option2ImportMapTech, "maptechSTD", "ImportMapTech", true, {true, true, &S::changeimport, true},
       "MapTech", "Stdimport", {&S::OptionMapPostbyTRACK, &S::OptionMapPostbyTRACKwLines}, mapTechNotice,
       MarksChoice::Only, {&S::menucreatemaptechfiles},
       std::array<bool, kDisplayFormatCount>{true, true, false, false, true}, checkimportfilename, "pinplot*.?xf",
       &S::importpathmaptech, autoimport},
      {&S::Option3ImportMapTechPRO, "maptechPRO", "ImportMapTechPRO", true, {true, true, &S::changeimport, true},
       "MapTech", "PROimport", {&S::OptionMapPostbyTRACK, &S::OptionMapPostbyTRACKwLines}, mapTechProNotice,
       MarksChoice::Only, {&S::menucreatemaptechfiles},
       std::array<bool, kDisplayFormatCount>{true, true, false, false, true}, checkimportfilename, "pinplot*.?xf",
       &S::importpathmaptech, autoimport},
      {&S::Option5ImportDelormeTOPO, "DelormeTOPOusa", nullptr, true, {true, true, &S::changeimport, false, true},
       nullptr, nullptr, {}, delormeNotice, MarksChoice::Only, {&S::menucreatemaptechfiles}, std::nullopt, nullptr,
       nullptr, nullptr, ImportDelormeTopo},
      {&S::Option6ImportNatGeoTOPO, "NatGeoTOPO", nullptr, true, {true, true, &S::changeimportNGTOPO, true},
       "TOPO!", nullptr, {&S::OptionMapPostOnlyCurrent}, topoNotice, MarksChoice::Only,
       {&S::menucreatenatgeotopofiles, &S::menucreatenatgeotopoNowCallfile},
       std::array<bool, kDisplayFormatCount>{true, false, true, true, true}, noticeTopoCallsignFile,
       "pinplotNGTOPO*.txt", &S::importpathnatgeotopo, ImportNatGeoTOPO},
      // OziExplorer is posted to as reports arrive; the tick of the timed posting box stays as it is.
      {&S::Option7LivePostOzi, "OziLive", nullptr, false, {false, false, nullptr, false}, nullptr, nullptr,
       {&S::OptionMapPostOnlyCurrent}, nullptr, MarksChoice::Leave, {},
       std::array<bool, kDisplayFormatCount>{false, false, true, false, false}, nullptr, nullptr, nullptr, nullptr},
      // The operator imports by hand, so timed posting is switched off and every file is created.
      {&S::Option4ImporttoOtherMaps, "OtherMaps", "ImporttoOtherMaps", true,
       {.timedEnabled = false,
        .postNowEnabled = true,
        .buttonShown = nullptr,
        .tacticalEnabled = false,
        .clearTactical = true,
        .clearTimed = true},
       nullptr, nullptr, {}, otherMapsNotice, MarksChoice::All, {}, kNoFormats, nullptr, "*.*", nullptr, nullptr},
  };
}

}  // namespace

// A format lists a path for each map program that both offers it and has an import path. TRACK
// therefore sets the TOPO! and MapTech paths, while TRACKwLines sets only the MapTech one. The
// pattern "pinplot*.?xf" in the MapTech rows covers both pinplot.mxf and pinplot.rxf. A new file
// name here has to fit its map program's pattern to appear in that list.
const std::array<DisplayFormat, kDisplayFormatCount>& displayFormats() {
  static const std::array<DisplayFormat, kDisplayFormatCount> formats = {{
      {&S::OptionMapPostbyTRACK, "OptionMapPostbyTRACK", true,
       {{&S::importpathnatgeotopo, "pinplotNGTOPO.txt"}, {&S::importpathmaptech, "pinplot.mxf"}}, true},
      {&S::OptionMapPostbyTRACKwLines, "OptionMapPostbyTRACKwLines", true, {{&S::importpathmaptech, "pinplot.rxf"}},
       true},
      {&S::OptionMapPostOnlyCurrent, "OptionMapPostOnlyCurrent", true,
       {{&S::importpathnatgeotopo, "pinplotNGTOPOnow.txt"}}, true},
      {&S::OptionMapPostOnlyCurrentWithCallsigns, "OptionMapPostOnlyCurrentWithCallsigns", false,
       {{&S::importpathstreetatlas, "pinplotSA5now.txt"}, {&S::importpathnatgeotopo, "pinplotNGTOPOnowCall.txt"}},
       true},
      {&S::OptionMapPostOTHER, "OptionMapPostOTHER", true, {}, false},
  }};
  return formats;
}

// The click handlers keep references to these rows, so the vector must stay unchanged for the
// whole run; adding a row later could move the others.
const std::vector<MapProgram>& mapPrograms() {
  static const std::vector<MapProgram> programs = buildMapPrograms();
  return programs;
}

// Older names are not tried here: "ImportSA" gives nullptr, while mapProgramSavedAs finds the
// Street Atlas row for it. "OziLive" is found here but not there.
const MapProgram* mapProgramOf(std::string_view maptype) {
  for (const MapProgram& program : mapPrograms()) {
    if (iequals(maptype, program.maptype)) return &program;
  }
  return nullptr;
}

const MapProgram* mapProgramSavedAs(std::string_view name) {
  for (const MapProgram& program : mapPrograms()) {
    if (!program.selectedByMapType) continue;
    // The null test comes first because some rows, such as NatGeoTOPO, have no older name to
    // compare.
    if (iequals(name, program.maptype) || (program.olderName && iequals(name, program.olderName))) return &program;
  }
  return nullptr;
}

// MarksChoice::Only clears just these marks before ticking the row's own. A mark used in a row but
// absent here would stay ticked after another map program is chosen. No row ticks
// menucreateozifiles by itself; among the choices, only OtherMaps turns it on, through
// MarksChoice::All.
const std::array<FieldMember, 5>& fileCreationMarks() {
  static const std::array<FieldMember, 5> marks = {&S::menucreatestreetatlasfiles, &S::menucreatemaptechfiles,
                                                   &S::menucreatenatgeotopofiles, &S::menucreateozifiles,
                                                   &S::menucreatenatgeotopoNowCallfile};
  return marks;
}

}  // namespace pinplot
