// The update file check's digest with libsodium's SHA-256.
#pragma once

#include "platform/signature_verifier.h"

namespace pinplot {

class SodiumSignatureVerifier : public SignatureVerifier {
 public:
  // Throws PinplotError when libsodium cannot start.
  SodiumSignatureVerifier();
  std::string sha256Hex(std::string_view bytes) override;
};

}  // namespace pinplot
