// OziExplorer's programming interface (the library "oziapi"), for live posting of positions.
// The five functions the program uses, with their arguments in the library's order: integers
// are 32-bit, real numbers 64-bit, texts 8-bit.
#pragma once

#include <cstdint>
#include <string>

namespace pinplot {

// The sixteen arguments of oziCreateWP, in order.
struct OziWaypoint {
  std::string name;                     // 1
  std::int32_t symbol = 0;              // 2
  double latitude = 0;                  // 3
  double longitude = 0;                 // 4
  double altitude = 0;                  // 5
  double date = 0;                      // 6
  std::int32_t mapDisplayFormat = 0;    // 7
  std::int32_t pointerDirection = 0;    // 8
  std::int32_t garminDisplayFormat = 0; // 9
  std::int32_t foreColour = 0;          // 10
  std::int32_t backColour = 0;          // 11
  std::int32_t proximityDistance = 0;   // 12
  std::string description;              // 13
  std::int32_t fontSize = 0;            // 14
  std::int32_t fontStyle = 0;           // 15
  std::int32_t symbolSize = 0;          // 16
};

class OziApi {
 public:
  virtual ~OziApi() = default;
  // Each call returns the interface's own result code, which the program ignores. A call that
  // cannot be made (library not found, function missing) throws PinplotError.
  virtual std::int32_t oziDeleteWpByName(const std::string& name) = 0;
  virtual std::int32_t oziCreateTrackPoint(std::int32_t trackNumber, std::int32_t code, double latitude,
                                           double longitude, double altitude, double date) = 0;
  virtual std::int32_t oziCreateWP(const OziWaypoint& waypoint) = 0;
  // Redraws the map; the library receives a reference to an empty value.
  virtual std::int32_t oziRefreshMap() = 0;
  virtual std::int32_t oziSaveWPfile(const std::string& fileName) = 0;
};

}  // namespace pinplot
