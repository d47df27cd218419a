// A GPX 1.1 file of units' tracks with a time on every point, for the search manager's mapping
// program (gpsbabel and the GIS tools read it as it is). UTF-8, CR LF. One <trk> per unit.
//
//   <gpx version="1.1" creator="Pinplot" xmlns="http://www.topografix.com/GPX/1/1">
//   <metadata><name>Cedar Ridge search</name></metadata>
//   <trk><name>KF7ABC-9</name><desc>Team 3, unit C</desc><trkseg>
//   <trkpt lat="45.512345" lon="-122.654321"><time>2026-12-15T14:30:05Z</time></trkpt>
//          |               |                       `- when it was heard there, UTC
//          `---------------`- signed degrees, WGS-84
//   </trkseg></trk>
//   </gpx>
#include <charconv>

#include "mapfiles/unit_map_files.h"
#include "operation/operation_logs.h"
#include "operation/operation_time.h"
#include "window/station_slot.h"

namespace pinplot {

namespace {

void appendDegrees(std::string& out, double value) {
  char digits[32];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6).ptr);
}

void appendTrack(std::string& out, const UnitTrack& track) {
  out += "<trk><name>" + xmlText(track.callsign) + "</name><desc>";
  if (!track.tactical.empty()) out += xmlText(track.tactical) + ", ";
  out += std::string("unit ") + slotLetter(track.slot) + "</desc><trkseg>\r\n";
  for (const RecordedPoint& p : track.points) {
    out += "<trkpt lat=\"";
    appendDegrees(out, p.at.latitude);
    out += "\" lon=\"";
    appendDegrees(out, p.at.longitude);
    out += "\"><time>" + isoUtcText(p.utc) + "</time></trkpt>\r\n";
  }
  out += "</trkseg></trk>\r\n";
}

}  // namespace

std::string gpxTracks(const std::vector<UnitTrack>& tracks, const std::string& title) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<gpx version=\"1.1\" creator=\"Pinplot\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd\">\r\n"
      "<metadata><name>" + xmlText(title) + "</name></metadata>\r\n";
  for (const UnitTrack& track : tracks) appendTrack(out, track);
  out += "</gpx>\r\n";
  return out;
}

}  // namespace pinplot
