// The map programs Pinplot posts to, one row each, and the five display formats. Everything that
// differs between map programs is read from its row: the option button that selects it, the
// names pinplot.cfg saves it under (MAPTYPE), the display formats it can post, the files its
// alternate-import-file button lists, the import path it posts, its automation, its notice and
// the data files it creates.
//
//   maptype          older name          formats (TRACK wLines Current Callsigns OTHER)  File1 pattern
//   streetatlas50    ImportSA            - - - x x                                     pinplotSA*.txt
//   maptechSTD       ImportMapTech       x x - - x                                     pinplot*.?xf
//   maptechPRO       ImportMapTechPRO    x x - - x                                     pinplot*.?xf
//   DelormeTOPOusa                       left as they are                              left as it is
//   NatGeoTOPO                           x - x x x                                     pinplotNGTOPO*.txt
//   OziLive          (LIVEPOSTOZI flag)  - - x - -                                     left as it is
//   OtherMaps        ImporttoOtherMaps   - - - - -                                     *.*
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "window/main_window_state.h"

namespace pinplot {

struct Context;

using FieldMember = Field MainWindowState::*;
using TextMember = std::string MainWindowState::*;

inline constexpr std::size_t kDisplayFormatCount = 5;

// A display format: which data files posting imports. The fixed formats point the import paths
// at files of the working directory, in the order given; "Specify Other data files." keeps the
// paths the operator chose.
struct DisplayFormat {
  FieldMember option;
  const char* savedAs;  // as saved in MAPDATAFORMAT and compared (letter case ignored)
  bool tacticalEnabled;
  std::vector<std::pair<TextMember, const char*>> paths;
  bool opensFrame;  // the fixed formats open the frame over the alternate-import-file buttons
};

// The five formats, in the order their option buttons stand and pinplot.cfg's writing takes
// the first one selected.
const std::array<DisplayFormat, kDisplayFormatCount>& displayFormats();

// What choosing a map program does to the posting controls.
struct PostingControls {
  bool timedEnabled;
  bool postNowEnabled;
  FieldMember buttonShown;  // its alternate-import-file button, or none
  bool tacticalEnabled;
  bool clearTactical = false;
  bool clearTimed = false;
};

// What choosing a map program does to the file-creation marks of the File menu.
enum class MarksChoice {
  Leave,  // as they are
  Only,   // all off through the menu's own command, then the map program's own on
  All     // all on through the menu's own command
};

struct MapProgram {
  FieldMember option;
  const char* maptype;     // as saved in MAPTYPE and compared (letter case ignored)
  const char* olderName;   // a MAPTYPE name of earlier versions, or none
  bool selectedByMapType;  // false: a MAPTYPE of this name selects nothing (another record does)

  // Choosing it.
  PostingControls controls;
  const char* captureAllConflict;  // its name in the capture-all message; none: no conflict
  const char* importstyle;         // none: `importstyle` left as it is
  std::vector<FieldMember> chosenFormats;  // display formats selected, in this order
  std::string (*notice)(Context& ctx);     // the notice shown on every choice; none: no notice
  MarksChoice marksChoice;
  std::vector<FieldMember> marks;  // its own file-creation marks (MarksChoice::Only)

  // The display formats it can post, in the order of displayFormats(); none: left as they are.
  std::optional<std::array<bool, kDisplayFormatCount>> formats;
  // Run after its formats are enabled (a notice, or the MapTech import command); may be none.
  void (*afterFormats)(Context& ctx);

  // Posting.
  const char* filePattern;  // what its alternate-import-file button lists; none: left as it is
  TextMember importPath;    // the import file the file selection sets; none: no path
  void (*automation)(Context& ctx);  // posts to the running map program; none: a manual import
};

const std::vector<MapProgram>& mapPrograms();

// The map program of the current `maptype` (its own name only); nullptr for none.
const MapProgram* mapProgramOf(std::string_view maptype);
// The map program a MAPTYPE value read back selects (its name or its older name); nullptr for
// none.
const MapProgram* mapProgramSavedAs(std::string_view name);

// The file-creation marks a map program's choice and the menu's All ON / All OFF set, in menu
// order. The GPX and KML mark is not among them: the live KML feeds a map of the operator's own
// choosing, whatever map program is posted to, so only the operator switches it.
const std::array<FieldMember, 5>& fileCreationMarks();

}  // namespace pinplot
