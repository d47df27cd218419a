// OziExplorer's programming interface, for live posting of positions.
#pragma once

#include <string>

namespace pinplot {

class OziApi {
 public:
  virtual ~OziApi() = default;
  // Each call returns the interface's own result code; a call that cannot be made (library not
  // found, function missing) throws PinplotError.
  virtual int findOzi() = 0;
  virtual int clearAllWaypoints() = 0;
  virtual int createWaypoint(const std::string& name, int symbol, double latitude, double longitude,
                             int foreColour, int backColour) = 0;
  virtual int clearTrack(int trackNumber) = 0;
  virtual int addTrackPoint(int trackNumber, double latitude, double longitude) = 0;
};

}  // namespace pinplot
