// OziExplorer's interface where its loader is not part of the build: every call reports that
// the library cannot be found (error 53).
#pragma once

#include "platform/ozi_api.h"

namespace pinplot {

class UnavailableOziApi : public OziApi {
 public:
  int findOzi() override;
  int clearAllWaypoints() override;
  int createWaypoint(const std::string& name, int symbol, double latitude, double longitude, int foreColour,
                     int backColour) override;
  int clearTrack(int trackNumber) override;
  int addTrackPoint(int trackNumber, double latitude, double longitude) override;
};

}  // namespace pinplot
