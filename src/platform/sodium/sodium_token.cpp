/*
 * Draws fresh random bytes on each call and encodes them as hex, initialising libsodium itself so
 * callers need no set-up.
 */
#include "platform/sodium/sodium_token.h"

#include <sodium.h>

#include <array>

#include "common/error.h"

namespace pinplot {

std::string sodiumToken() {
  if (sodium_init() < 0) throw PinplotError(kInvalidCall);
  std::array<unsigned char, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  // Two digits per byte plus the NUL that sodium_bin2hex writes, 33 in all.
  std::array<char, 2 * 16 + 1> hex{};
  sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
  return std::string(hex.data());
}

}  // namespace pinplot
