// Protects a secret (the telnet password) for the current user before it is stored.
#pragma once

#include <optional>
#include <string>

namespace pinplot {

class SecretProtector {
 public:
  virtual ~SecretProtector() = default;
  // The protected form, as printable text safe to store in a settings file.
  virtual std::string protect(const std::string& secret) = 0;
  // The secret, or nothing when `stored` is not a protected form this user can open.
  virtual std::optional<std::string> unprotect(const std::string& stored) = 0;
};

}  // namespace pinplot
