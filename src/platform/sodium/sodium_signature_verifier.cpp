/*
 * Hashes the whole input in one call and passes the raw digest to hexDigits for its text form; the
 * constructor makes sure libsodium is initialised before any hashing.
 */
#include "platform/sodium/sodium_signature_verifier.h"

#include <sodium.h>

#include "common/error.h"
#include "common/pins.h"

namespace pinplot {

SodiumSignatureVerifier::SodiumSignatureVerifier() {
  if (sodium_init() < 0) throw PinplotError(kInvalidCall);
}

std::string SodiumSignatureVerifier::sha256Hex(std::string_view bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return hexDigits(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

}  // namespace pinplot
