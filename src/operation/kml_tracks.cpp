// A KML 2.2 file of units' tracks as gx:Track, so Google Earth's time slider moves each unit along
// its track. UTF-8, CR LF. One Placemark per unit, in the slot's colour (KML colours are alpha,
// blue, green, red). The <when>s come first, then the <gx:coord>s of the same points in the same order.
//
//   <Placemark><name>KF7ABC-9</name><description>Team 3, unit C</description><styleUrl>#slotC</styleUrl>
//   <gx:Track>
//   <when>2026-12-15T14:30:05Z</when>                 when it was heard, UTC
//   <gx:coord>-122.654321 45.512345 0</gx:coord>      longitude, latitude, height (KML puts longitude first)
//   </gx:Track></Placemark>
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

std::string kmlColour(int slot) {
  const std::string code(slotColourCode(slot));
  return "ff" + std::string(6 - code.size(), '0') + code;
}

std::string styles() {
  std::string text;
  for (int n = 1; n <= kSlotCount; ++n) {
    text += std::string("<Style id=\"slot") + slotLetter(n) + "\"><IconStyle><color>" + kmlColour(n) +
            "</color></IconStyle><LineStyle><color>" + kmlColour(n) + "</color><width>3</width></LineStyle></Style>\r\n";
  }
  return text;
}

void appendTrack(std::string& out, const UnitTrack& track) {
  out += "<Placemark><name>" + xmlText(track.callsign) + "</name><description>";
  if (!track.tactical.empty()) out += xmlText(track.tactical) + ", ";
  out += std::string("unit ") + slotLetter(track.slot) + "</description><styleUrl>#slot" + slotLetter(track.slot) +
         "</styleUrl>\r\n<gx:Track>\r\n";
  for (const RecordedPoint& p : track.points) out += "<when>" + isoUtcText(p.utc) + "</when>\r\n";
  for (const RecordedPoint& p : track.points) {
    out += "<gx:coord>";
    appendDegrees(out, p.at.longitude);
    out += ' ';
    appendDegrees(out, p.at.latitude);
    out += " 0</gx:coord>\r\n";
  }
  out += "</gx:Track></Placemark>\r\n";
}

}  // namespace

std::string kmlTracks(const std::vector<UnitTrack>& tracks, const std::string& title) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<kml xmlns=\"http://www.opengis.net/kml/2.2\" xmlns:gx=\"http://www.google.com/kml/ext/2.2\">"
      "<Document><name>" + xmlText(title) + "</name>\r\n" + styles();
  for (const UnitTrack& track : tracks) appendTrack(out, track);
  out += "</Document></kml>\r\n";
  return out;
}

}  // namespace pinplot
