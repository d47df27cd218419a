// The map files that today's map software reads: pinplot.gpx (GPX 1.1) and pinplot.kml with its
// network link pinplot-live.kml (KML 2.2). Each holds one track per slot (the unit's points as its
// OziExplorer track file pinplotIDn.plt got them) and one point per unit at its last position,
// named as the other map files name it (the callsign, or the slot label in tactical mode). Each
// format, in its own file, says how its pieces are written; the stage in unit_map_files.cpp keeps
// them in step with the units' tracks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pinplot {

struct Context;
struct SaveRun;

// A position as the track files carry it: signed decimal degrees, written without an exponent.
struct UnitPosition {
  std::string latitude;
  std::string longitude;
};

// A point of a track: where, and when the report was heard (UTC seconds since 1970).
struct UnitMapPoint {
  UnitPosition at;
  std::int64_t heardUtc = 0;
};

struct UnitEntry {
  int slot = 0;      // 1..8
  std::string name;  // the callsign, or the slot label in tactical mode
  UnitPosition last;
  std::string heard;  // time of the last position, "hh:mm"
  std::string other;  // what the description adds: the tactical name, or in tactical mode the callsign
};

// What one file format writes. The file is: head (with every unit's last position), then for each
// slot with a track its lead, its points and its trailer, then the document end. White space may
// be added after the head and after the last point of a track.
class UnitDocumentFormat {
 public:
  virtual ~UnitDocumentFormat() = default;
  virtual std::string head(const std::vector<UnitEntry>& units) const = 0;
  virtual std::string trackLead(const UnitEntry& unit) const = 0;
  virtual std::string trackPoint(const UnitMapPoint& point) const = 0;
  virtual std::string trackTrailer() const = 0;
  virtual std::string documentEnd() const = 0;
};

const UnitDocumentFormat& gpxFormat();
const UnitDocumentFormat& kmlFormat();

// The icon a slot's points show in the KML file: a file written beside it, so a viewer on a laptop
// with no network shows them as well.
std::string kmlIconName(int slot);  // "pinplot-unit-A.png"
// Where the program's icons are installed (share/pinplot/kml-icons, unit-A.png to unit-H.png); until
// it is set no icon is written, and the KML still names its icons.
void setKmlIconFolder(Context& ctx, std::filesystem::path folder);

// The network link that makes Google Earth read pinplot.kml again every 10 seconds.
std::string kmlLiveLink();

// Text for an XML element or attribute: markup characters escaped, the single-byte text taken as
// Latin-1 and written as UTF-8, control characters (which XML 1.0 cannot carry) left out.
std::string xmlText(const std::string& text);

// The stage of the data file writer after the track files: takes the report's point into its
// slot's track as the track file got it, and, when the menu entry "Create GPX and KML files" is
// ticked, brings the files up to it.
void unitMapFilesStage(SaveRun& run);

}  // namespace pinplot
