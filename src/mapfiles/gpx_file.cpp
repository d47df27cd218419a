// GPX 1.1 file pinplot.gpx: the units' last positions as waypoints, then one track per slot with the
// points of its unit's track and their times, in slot order. UTF-8, CR LF. The blank lines after the
// waypoints and after a track's last point are the room the next reports are written into.
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <gpx version="1.1" creator="Pinplot" xmlns="http://www.topografix.com/GPX/1/1" ...>
//   <metadata><name>Pinplot units</name></metadata>
//   <wpt lat="45.5" lon="-122.6765"><name>N0CALL</name><desc>A 14:30 EBTac52</desc></wpt>
//            |         |                  |                  |  |     `- tactical name (the callsign
//            |         |                  |                  |  |        in tactical mode); none unset
//            |         |                  |                  |  `- time of the last point
//            |         |                  |                  `- slot letter
//            |         |                  `- callsign, or the slot label in tactical mode
//            `---------`- last position, as the track file holds it
//   <trk><name>N0CALL</name><desc>Slot A</desc><number>1</number><trkseg>
//   <trkpt lat="45.49" lon="-122.6701"><time>2026-12-15T14:29:05Z</time></trkpt>
//   <trkpt lat="45.5" lon="-122.6765"><time>2026-12-15T14:30:05Z</time></trkpt>
//                                          `- when the report was heard, UTC
//   </trkseg></trk>
//   </gpx>
#include <string>

#include "common/datetime.h"
#include "mapfiles/unit_map_files.h"
#include "window/station_slot.h"

namespace pinplot {

namespace {

std::string latLon(const UnitPosition& p) { return "lat=\"" + p.latitude + "\" lon=\"" + p.longitude + "\""; }

class GpxFormat final : public UnitDocumentFormat {
 public:
  std::string head(const std::vector<UnitEntry>& units) const override {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<gpx version=\"1.1\" creator=\"Pinplot\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd\">\r\n"
        "<metadata><name>Pinplot units</name></metadata>\r\n";
    for (const UnitEntry& unit : units) {
      text += "<wpt " + latLon(unit.last) + "><name>" + xmlText(unit.name) + "</name><desc>" +
              slotLetter(unit.slot) + " " + xmlText(unit.heard) + (unit.other.empty() ? "" : " " + xmlText(unit.other)) +
              "</desc></wpt>\r\n";
    }
    return text;
  }
  std::string trackLead(const UnitEntry& unit) const override {
    return "<trk><name>" + xmlText(unit.name) + "</name><desc>Slot " + slotLetter(unit.slot) + "</desc><number>" +
           std::to_string(unit.slot) + "</number><trkseg>\r\n";
  }
  std::string trackPoint(const UnitMapPoint& point) const override {
    return "<trkpt " + latLon(point.at) + "><time>" + utcStamp(point.heardUtc) + "</time></trkpt>\r\n";
  }
  std::string trackTrailer() const override { return "</trkseg></trk>\r\n"; }
  std::string documentEnd() const override { return "</gpx>\r\n"; }
};

}  // namespace

const UnitDocumentFormat& gpxFormat() {
  static const GpxFormat format;
  return format;
}

}  // namespace pinplot
