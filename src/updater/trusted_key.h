// Which publisher pinfetch trusts. The key belongs to the installed program, never to the working
// folder (a data folder others may reach): the one given on pinfetch's command line, else the one
// line of "update-key.pub" in the folder of pinfetch's own executable, else the built-in key.
//
//   update-key.pub    pXv0Sx2e6GJHq0QP4XBMnLnIx5A7pXoCpVZ0d6mGbM+uE1A=     base64 Ed25519 public key
#pragma once

#include <filesystem>
#include <string>

namespace pinfetch {

inline constexpr const char* kKeyFileName = "update-key.pub";

struct TrustedKey {
  std::string key;      // base64; empty when the key file could not be read
  std::string problem;  // why not, for the message
};

TrustedKey trustedKey(const std::string& givenKey, const std::filesystem::path& programFolder);

}  // namespace pinfetch
