/*
 * Exercises the protector on real key files: text sealed by protect() must open again with the
 * same key file and not with another, and stored text that does not open gives nullopt instead of
 * an exception. The key file appears on the first protect(), so several tests depend on whether
 * that call has been made yet. The last tests cover the default key path and the way a password
 * travels through the saved settings and back.
 */
#include "platform/sodium/sodium_secret_protector.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "config/password.h"
#include "config/settings.h"
#include "support/test_world.h"

namespace fs = std::filesystem;

namespace pinplot {
namespace {

// A private configuration home for each test.
class SodiumTest : public ::testing::Test {
 protected:
  // The process id and the counter keep parallel runs and the tests of one run apart; remove_all
  // clears what an earlier process with the same id may have left. The key's own folder is not
  // created here, because a test checks the mode the protector gives it.
  SodiumTest() {
    static std::atomic<int> counter{0};
    home = fs::temp_directory_path() / ("pinplot-key-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(home);
    fs::create_directories(home);
    keyFile = home / "pinplot" / "secret.key";
  }
  ~SodiumTest() override {
    std::error_code ec;
    // The error_code form keeps a failed cleanup from throwing out of the destructor.
    fs::remove_all(home, ec);
  }
  static unsigned mode(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
  }
  fs::path home;
  fs::path keyFile;
};

TEST_F(SodiumTest, ProtectedTextOpensForTheSameKeyOnly) {
  SodiumSecretProtector protector(keyFile);
  const std::string sealed = protector.protect("hunter2");
  EXPECT_EQ(sealed.find("hunter2"), std::string::npos);
  // Sealed text stays within the base64 alphabet, so it holds no quote, comma or line break that
  // could upset a quoted settings line.
  EXPECT_EQ(sealed.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
  EXPECT_EQ(protector.unprotect(sealed), "hunter2");

  // A second object on the same file acts as a later run: the key has to come from the file, not
  // from memory.
  SodiumSecretProtector laterRun(keyFile);
  EXPECT_EQ(laterRun.unprotect(sealed), "hunter2");

  SodiumSecretProtector otherUser(home / "other" / "secret.key");
  // Makes the other key first. Without it the unprotect() below would fail for want of a key, not
  // because the key differs.
  otherUser.protect("create that user's own key");
  EXPECT_EQ(otherUser.unprotect(sealed), std::nullopt);
}

TEST_F(SodiumTest, EveryProtectionDiffers) {
  SodiumSecretProtector protector(keyFile);
  EXPECT_NE(protector.protect("hunter2"), protector.protect("hunter2"));
  // Empty text comes back as an empty string, which is distinct from the nullopt of a failure.
  EXPECT_EQ(protector.unprotect(protector.protect("")), "");
}

TEST_F(SodiumTest, TheKeyIsMadeOnFirstProtectForTheUserAlone) {
  SodiumSecretProtector protector(keyFile);
  EXPECT_EQ(protector.unprotect("AAAA"), std::nullopt);
  EXPECT_FALSE(fs::exists(keyFile)) << "constructing or unprotecting makes no key";
  protector.protect("hunter2");
  ASSERT_TRUE(fs::exists(keyFile));
  EXPECT_EQ(mode(keyFile), 0600u);
  EXPECT_EQ(mode(keyFile.parent_path()), 0700u);
  EXPECT_EQ(fs::file_size(keyFile), 32u);
  for (const auto& entry : fs::directory_iterator(keyFile.parent_path())) {
    EXPECT_EQ(entry.path().filename(), "secret.key") << "no partial key file is left behind";
  }
}

TEST_F(SodiumTest, AKeyOthersCouldReadIsMadePrivate) {
  SodiumSecretProtector(keyFile).protect("x");
  // Widens the key file to 0644; the next protect() has to narrow it to 0600.
  fs::permissions(keyFile, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);
  SodiumSecretProtector protector(keyFile);
  protector.protect("hunter2");
  EXPECT_EQ(mode(keyFile), 0600u);
}

TEST_F(SodiumTest, ValuesThatAreNotProtectedTextDoNotOpen) {
  SodiumSecretProtector protector(keyFile);
  std::string sealed = protector.protect("hunter2");
  std::string tampered = sealed;
  // Swaps one middle character for another base64 letter, 'A' becoming 'B' and anything else 'A',
  // so the length stays the same and only the sealed content is wrong.
  tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
  for (const std::string& stored : {std::string(), std::string("hunter2"), std::string("not base64 at all!"),
                                    std::string("AAAA"), tampered, sealed + "AAAA", sealed.substr(0, 20)}) {
    EXPECT_EQ(protector.unprotect(stored), std::nullopt) << stored;
  }
}

TEST_F(SodiumTest, AKeyFileThatCannotBeMadeFailsTheProtection) {
  // A regular file in the folder's place makes creating the key fail whatever the user's rights
  // are, even for root.
  std::ofstream(home / "blocker") << "a file where the key's folder should be";
  SodiumSecretProtector protector(home / "blocker" / "secret.key");
  EXPECT_THROW(protector.protect("hunter2"), PinplotError);
}

TEST_F(SodiumTest, AKeyFileOfTheWrongSizeIsNotUsed) {
  fs::create_directories(keyFile.parent_path());
  std::ofstream(keyFile) << "short";
  SodiumSecretProtector protector(keyFile);
  // With a five-byte key file protect() throws, while unprotect() just reports that nothing opens.
  EXPECT_THROW(protector.protect("hunter2"), PinplotError);
  EXPECT_EQ(protector.unprotect("AAAA"), std::nullopt);
}

TEST_F(SodiumTest, TheDefaultKeyLivesInTheUsersConfigurationFolder) {
  const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
  // Copied before setenv, which may invalidate the pointer from getenv; afterwards savedXdg only
  // tells whether the variable was set.
  const std::string xdg = savedXdg ? savedXdg : "";
  ::setenv("XDG_CONFIG_HOME", (home / "xdg").c_str(), 1);
  EXPECT_EQ(SodiumSecretProtector::defaultKeyFile(), home / "xdg" / "pinplot" / "secret.key");
  ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  // A relative XDG_CONFIG_HOME is ignored, so the path falls back to .config under HOME.
  const char* userHome = std::getenv("HOME");
  ASSERT_NE(userHome, nullptr);
  EXPECT_EQ(SodiumSecretProtector::defaultKeyFile(), fs::path(userHome) / ".config" / "pinplot" / "secret.key");
  if (savedXdg) ::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(SodiumTest, TheSavedSettingsHoldThePasswordOnlyProtected) {
  testing::TestWorld world;
  SodiumSecretProtector protector(keyFile);
  world.platform.use(protector);
  world.state.telnetpassword = "s3cret-pa55";
  savesettings(world.ctx);
  const std::string file = world.file(kConfigFileName);
  EXPECT_EQ(file.find("s3cret-pa55"), std::string::npos);
  const std::string prefix = "\"TELNETLOGINPASSWORD\",\"";
  const auto start = file.find(prefix) + prefix.size();
  // The value runs up to the next quote, which works because sealed text contains none.
  const std::string stored = file.substr(start, file.find('"', start) - start);
  EXPECT_EQ(passwordFromStored(world.ctx, stored), "s3cret-pa55");
  EXPECT_EQ(passwordFromStored(world.ctx, "s3cret-pa55"), "s3cret-pa55");  // a password kept in the clear
  EXPECT_FALSE(world.hasFile("secret.key"));
}

}  // namespace
}  // namespace pinplot
