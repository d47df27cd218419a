// The stored telnet password, protected for the current user with libsodium.
//
// A 32-byte secret key lives in a file only the user can read (mode 0600, in a directory of mode
// 0700), outside the working directory: $XDG_CONFIG_HOME/pinplot/secret.key, else
// ~/.config/pinplot/secret.key. It is made on the first protect. A protected value is
//   base64( nonce (24 bytes) || crypto_secretbox(secret) (16-byte tag + secret) )
// so it is printable, holds no quote or comma, and differs at every save. The key is held only in
// locked memory, from the file's read to the protector's end.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/secret_protector.h"

namespace pinplot {

class SodiumSecretProtector : public SecretProtector {
 public:
  // Uses the key file at `keyFile`; throws PinplotError when libsodium cannot start.
  explicit SodiumSecretProtector(std::filesystem::path keyFile = defaultKeyFile());
  ~SodiumSecretProtector() override;
  SodiumSecretProtector(const SodiumSecretProtector&) = delete;
  SodiumSecretProtector& operator=(const SodiumSecretProtector&) = delete;

  // Throws PinplotError when the key file cannot be made or read.
  std::string protect(const std::string& secret) override;
  std::optional<std::string> unprotect(const std::string& stored) override;

  const std::filesystem::path& keyFile() const { return keyFile_; }
  // $XDG_CONFIG_HOME/pinplot/secret.key, else $HOME/.config/pinplot/secret.key.
  static std::filesystem::path defaultKeyFile();

 private:
  bool loadKey();  // false when there is no key file yet
  void createKey();
  void forgetKey();

  std::filesystem::path keyFile_;
  // The key, in memory libsodium locks (never swapped out, left out of core dumps) and guards
  // with inaccessible pages; null until it is loaded.
  unsigned char* key_ = nullptr;
};

}  // namespace pinplot
