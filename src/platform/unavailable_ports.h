// Ports whose real adapter is not part of this build. Each fails safely: OziExplorer's
// interface reports that its library cannot be found (error 53), and no secret is ever stored
// in a form that could be read back, so a password is asked for again rather than kept in clear.
#pragma once

#include "platform/ozi_api.h"
#include "platform/secret_protector.h"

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

class UnavailableSecretProtector : public SecretProtector {
 public:
  // Always "": the secret is not stored.
  std::string protect(const std::string& secret) override;
  std::optional<std::string> unprotect(const std::string& stored) override;
};

}  // namespace pinplot
