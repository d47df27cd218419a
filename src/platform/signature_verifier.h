// The update file check: a new updater is put in place only when its SHA-256 is the one the
// publisher's signed instructions pinned for it.
#pragma once

#include <string>
#include <string_view>

namespace pinplot {

class SignatureVerifier {
 public:
  virtual ~SignatureVerifier() = default;
  // The SHA-256 of `bytes` as 64 lower-case hex digits.
  virtual std::string sha256Hex(std::string_view bytes) = 0;
};

}  // namespace pinplot
