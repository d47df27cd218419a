// KML 2.2 file pinplot.kml for Google Earth: one style per slot in the slot's colour, the units' last
// positions as points, then one line per slot with the points of its unit's track.
// UTF-8, CR LF. KML colours are alpha, blue, green, red: "ff" and the slot's colour code (which
// is blue-green-red already) with its leading zeros. The blank lines after the points and inside
// a line's coordinates are the room the next reports are written into.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <kml xmlns="http://www.opengis.net/kml/2.2"><Document><name>Pinplot units</name>
//   <Style id="slotA"><IconStyle><Icon><href>pinplot-unit-A.png</href></Icon></IconStyle>
//     <LineStyle><color>ffff0000</color><width>3</width></LineStyle></Style>      one per slot, A to H
//   <Placemark><name>N0CALL</name><description>A 14:30 EBTac52</description><styleUrl>#slotA</styleUrl>
//     <Point><coordinates>-122.6765,45.5</coordinates></Point></Placemark>      last position
//                         |         `- latitude
//                         `- longitude (KML puts it first)
//   The description: slot letter, time of the last point, and the tactical name (in tactical mode,
//   where the name is the tactical name, the callsign). The icons are files beside pinplot.kml, in
//   the slot's colour (unit_map_files.cpp writes them), so nothing is fetched from the network.
//   <Placemark><name>N0CALL</name><styleUrl>#slotA</styleUrl><LineString><tessellate>1</tessellate>
//   <coordinates>
//   -122.6701,45.49
//   -122.6765,45.5
//   </coordinates></LineString></Placemark>
//   </Document></kml>
//
// pinplot-live.kml is a network link that Google Earth opens once; it reads pinplot.kml again
// every 10 seconds.
#include <cstdio>
#include <string>

#include "mapfiles/unit_map_files.h"
#include "window/station_slot.h"

namespace pinplot {

namespace {

std::string kmlColour(int slot) {
  const std::string code(slotColourCode(slot));
  return "ff" + std::string(6 - code.size(), '0') + code;
}

std::string styleOf(int slot) { return std::string("#slot") + slotLetter(slot); }

std::string styles() {
  std::string text;
  for (int n = 1; n <= kSlotCount; ++n) {
    text += std::string("<Style id=\"slot") + slotLetter(n) + "\"><IconStyle><Icon><href>" + kmlIconName(n) +
            "</href></Icon></IconStyle><LineStyle><color>" + kmlColour(n) + "</color><width>3</width></LineStyle></Style>\r\n";
  }
  return text;
}

std::string coordinates(const UnitPosition& p) { return p.longitude + "," + p.latitude; }

class KmlFormat final : public UnitDocumentFormat {
 public:
  std::string head(const std::vector<UnitEntry>& units) const override {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><name>Pinplot units</name>\r\n" + styles();
    for (const UnitEntry& unit : units) {
      text += "<Placemark><name>" + xmlText(unit.name) + "</name><description>" + slotLetter(unit.slot) + " " +
              xmlText(unit.heard) + (unit.other.empty() ? "" : " " + xmlText(unit.other)) + "</description><styleUrl>" + styleOf(unit.slot) + "</styleUrl><Point><coordinates>" +
              coordinates(unit.last) + "</coordinates></Point></Placemark>\r\n";
    }
    return text;
  }
  std::string trackLead(const UnitEntry& unit) const override {
    return "<Placemark><name>" + xmlText(unit.name) + "</name><styleUrl>" + styleOf(unit.slot) +
           "</styleUrl><LineString><tessellate>1</tessellate><coordinates>\r\n";
  }
  std::string trackPoint(const UnitMapPoint& point) const override { return coordinates(point.at) + "\r\n"; }
  std::string trackTrailer() const override { return "</coordinates></LineString></Placemark>\r\n"; }
  std::string documentEnd() const override { return "</Document></kml>\r\n"; }
};

}  // namespace

std::string kmlIconName(int slot) { return std::string("pinplot-unit-") + slotLetter(slot) + ".png"; }

const UnitDocumentFormat& kmlFormat() {
  static const KmlFormat format;
  return format;
}

std::string kmlLiveLink() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
         "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><NetworkLink><name>Pinplot units (live)</name>\r\n"
         "<Link><href>pinplot.kml</href><refreshMode>onInterval</refreshMode><refreshInterval>10</refreshInterval>"
         "</Link></NetworkLink></kml>\r\n";
}

}  // namespace pinplot
