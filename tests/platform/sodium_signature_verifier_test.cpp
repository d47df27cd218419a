// The update file check's digest: libsodium's SHA-256, in the hex form the pins carry.
#include "platform/sodium/sodium_signature_verifier.h"

#include <gtest/gtest.h>

#include <string>

namespace pinplot {
namespace {

TEST(SodiumSignatureVerifier, GivesTheSha256OfTheBytesAsPinsWriteIt) {
  SodiumSignatureVerifier verifier;
  EXPECT_EQ(verifier.sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(verifier.sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(verifier.sha256Hex(std::string("\0ELF", 4)).size(), 64u) << "a NUL byte does not end the input";
  EXPECT_NE(verifier.sha256Hex(std::string("\0ELF", 4)), verifier.sha256Hex(""));
}

}  // namespace
}  // namespace pinplot
