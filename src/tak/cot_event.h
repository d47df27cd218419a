// A Cursor-on-Target event as TAK clients exchange them (protocol version 0: one XML document an
// event), reduced to what the program sends and reads: a unit's position report (PLI) and the
// emergency alert and its cancel.
//
//   <event version="2.0" uid="APRS.N0CALL-7" type="a-f-G-U-C" how="m-g"
//          time="2027-01-04T02:00:00.000Z" start="2027-01-04T02:00:00.000Z" stale="2027-01-04T03:00:00.000Z">
//     <point lat="45.52345" lon="-122.67654" hae="9999999" ce="9999999" le="9999999"/>
//     <detail><contact callsign="Team 1"/><__group name="Cyan" role="Team Member"/>
//       <track course="90" speed="5.144"/><remarks>N0CALL-7 heard 02:00:00Z en route</remarks></detail>
//   </event>
//    uid      stable per unit: the newest event of a uid replaces the older ones on every screen
//    type     a-f-G-U-C a friendly ground unit; b-a-o-tbl the 911 alert, b-a-o-can its cancel
//    stale    when a screen greys the unit out
//    hae/ce/le metres; 9999999 stands for unknown
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pinplot {

inline constexpr double kCotUnknown = 9999999;
inline constexpr const char* kCotDefaultUnitType = "a-f-G-U-C";
inline constexpr const char* kCotAlertType = "b-a-o-tbl";
inline constexpr const char* kCotCancelType = "b-a-o-can";

struct CotEvent {
  std::string uid;
  std::string type;
  std::string how = "m-g";
  std::int64_t timeMs = 0;   // UTC milliseconds since 1970
  std::int64_t startMs = 0;
  std::int64_t staleMs = 0;
  double lat = 0;
  double lon = 0;
  double hae = kCotUnknown;
  double ce = kCotUnknown;
  double le = kCotUnknown;

  std::string callsign;   // detail/contact@callsign
  std::string groupName;  // detail/__group@name, a TAK team colour
  std::string groupRole;  // detail/__group@role
  std::optional<double> course;  // detail/track@course, degrees 0 <= c < 360
  std::optional<double> speed;   // detail/track@speed, metres a second
  std::string remarks;           // detail/remarks

  // An alert: detail/emergency with its @type ("911 Alert") and text (the unit's callsign), and
  // on the cancel @cancel="true"; detail/link@uid names the unit the alert is about.
  bool emergency = false;
  std::string emergencyType;
  std::string emergencyText;
  bool emergencyCancel = false;
  std::string linkUid;
};

// Whether a type is a friendly ground unit's position ("a-f-G" and its kinds).
bool isFriendlyGroundType(const std::string& type);

}  // namespace pinplot
