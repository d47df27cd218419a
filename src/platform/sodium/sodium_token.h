// Random access tokens from libsodium's generator: 16 random bytes as 32 lower-case hex digits,
// safe in a URL, a cookie and the settings file.
#pragma once

#include <string>

namespace pinplot {

// Throws PinplotError when libsodium cannot start.
std::string sodiumToken();

}  // namespace pinplot
