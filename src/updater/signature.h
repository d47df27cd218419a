// The publisher's signature on the instructions file and the digests that pin the files it names.
//
//   <instructions URL>.sig   one line: base64 (standard alphabet, padded) of the 64-byte Ed25519
//                            detached signature of the instructions file's exact bytes
//   public key               base64 of the 32-byte Ed25519 public key
//   secret key file          one line: base64 of the 64-byte Ed25519 secret key (publisher only)
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pinfetch {

enum class SignatureCheck { Valid, BadKey, Malformed, Wrong };

// Checks `signatureText` (the .sig file, blanks and line ends around it allowed) on `signedBytes`
// against the base64 public key.
SignatureCheck checkSignature(std::string_view signedBytes, std::string_view signatureText,
                              std::string_view publicKeyBase64);
// What the check's outcome means, for a message.
const char* signatureCheckText(SignatureCheck check);

// The SHA-256 of `bytes` as 64 lower-case hex digits.
std::string sha256Hex(std::string_view bytes);

// The same digest, of bytes that arrive a piece at a time.
class Sha256 {
 public:
  Sha256();
  void add(std::string_view bytes);
  std::string hex();  // once, after the last piece

 private:
  alignas(64) unsigned char state_[128];  // crypto_hash_sha256_state, kept opaque here
};

// Base64 (standard alphabet, padded); decoding skips blanks and line ends and gives nothing for
// text that is not base64.
std::string toBase64(std::string_view bytes);
std::optional<std::string> fromBase64(std::string_view text);

// The publisher's side.
struct KeyPair {
  std::string publicKeyBase64;
  std::string secretKeyBase64;
};
KeyPair newKeyPair();
// The public key that belongs to a base64 secret key; nothing when the text is no secret key.
std::optional<std::string> publicKeyOf(std::string_view secretKeyBase64);
// The .sig text (with its line end) for `bytes`; nothing when the text is no secret key.
std::optional<std::string> signatureFile(std::string_view bytes, std::string_view secretKeyBase64);

}  // namespace pinfetch
