#include "updater/signature.h"

#include <sodium.h>

#include <stdexcept>

#include "common/pins.h"

namespace pinfetch {

namespace {

constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;

void startSodium() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
}

const unsigned char* bytesOf(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }

std::optional<std::string> secretKeyBytes(std::string_view secretKeyBase64) {
  std::optional<std::string> secret = fromBase64(secretKeyBase64);
  if (!secret || secret->size() != crypto_sign_SECRETKEYBYTES) return std::nullopt;
  return secret;
}

}  // namespace

std::string toBase64(std::string_view bytes) {
  std::string text(sodium_base64_encoded_len(bytes.size(), kVariant), '\0');
  sodium_bin2base64(text.data(), text.size(), bytesOf(bytes), bytes.size(), kVariant);
  text.resize(text.size() - 1);  // the terminating NUL
  return text;
}

std::optional<std::string> fromBase64(std::string_view text) {
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(),
                        " \t\r\n", &length, &end, kVariant) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

static_assert(sizeof(crypto_hash_sha256_state) <= 128);

Sha256::Sha256() {
  startSodium();
  crypto_hash_sha256_init(reinterpret_cast<crypto_hash_sha256_state*>(state_));
}

void Sha256::add(std::string_view bytes) {
  crypto_hash_sha256_update(reinterpret_cast<crypto_hash_sha256_state*>(state_), bytesOf(bytes), bytes.size());
}

std::string Sha256::hex() {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(reinterpret_cast<crypto_hash_sha256_state*>(state_), digest);
  return pinplot::hexDigits(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::string sha256Hex(std::string_view bytes) {
  Sha256 digest;
  digest.add(bytes);
  return digest.hex();
}

SignatureCheck checkSignature(std::string_view signedBytes, std::string_view signatureText,
                              std::string_view publicKeyBase64) {
  startSodium();
  const std::optional<std::string> key = fromBase64(publicKeyBase64);
  if (!key || key->size() != crypto_sign_PUBLICKEYBYTES) return SignatureCheck::BadKey;
  const std::optional<std::string> signature = fromBase64(signatureText);
  if (!signature || signature->size() != crypto_sign_BYTES) return SignatureCheck::Malformed;
  const bool valid =
      crypto_sign_verify_detached(bytesOf(*signature), bytesOf(signedBytes), signedBytes.size(), bytesOf(*key)) == 0;
  return valid ? SignatureCheck::Valid : SignatureCheck::Wrong;
}

const char* signatureCheckText(SignatureCheck check) {
  switch (check) {
    case SignatureCheck::Valid: return "the signature is valid";
    case SignatureCheck::BadKey: return "the publisher's public key is not a valid key";
    case SignatureCheck::Malformed: return "the signature file does not hold a signature";
    case SignatureCheck::Wrong: return "the signature does not match the publisher's key";
  }
  return "the signature was not checked";
}

KeyPair newKeyPair() {
  startSodium();
  std::string publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
  std::string secretKey(crypto_sign_SECRETKEYBYTES, '\0');
  crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                      reinterpret_cast<unsigned char*>(secretKey.data()));
  KeyPair pair{toBase64(publicKey), toBase64(secretKey)};
  sodium_memzero(secretKey.data(), secretKey.size());
  return pair;
}

std::optional<std::string> publicKeyOf(std::string_view secretKeyBase64) {
  startSodium();
  std::optional<std::string> secret = secretKeyBytes(secretKeyBase64);
  if (!secret) return std::nullopt;
  std::string publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
  crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char*>(publicKey.data()), bytesOf(*secret));
  sodium_memzero(secret->data(), secret->size());
  return toBase64(publicKey);
}

std::optional<std::string> signatureFile(std::string_view bytes, std::string_view secretKeyBase64) {
  startSodium();
  std::optional<std::string> secret = secretKeyBytes(secretKeyBase64);
  if (!secret) return std::nullopt;
  std::string signature(crypto_sign_BYTES, '\0');
  crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, bytesOf(bytes), bytes.size(),
                       bytesOf(*secret));
  sodium_memzero(secret->data(), secret->size());
  return toBase64(signature) + "\n";
}

}  // namespace pinfetch
