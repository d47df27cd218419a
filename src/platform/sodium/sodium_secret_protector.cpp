/*
 * Seals a secret with a key kept in a per-user file and opens it again. protect loads the key on
 * first use, or creates it when the file is absent, then encrypts under a fresh nonce and encodes
 * the result as base64. unprotect reverses this but never creates a key, and it answers nothing
 * for any failure to load, decode or authenticate. Once loaded, the key stays in key_ for later
 * calls, so changes to the file are not noticed by this object.
 */
#include "platform/sodium/sodium_secret_protector.h"

#include <fcntl.h>
#include <pwd.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/temporary_file.h"

namespace fs = std::filesystem;

namespace pinplot {

namespace {

constexpr std::size_t kKeyBytes = crypto_secretbox_KEYBYTES;
constexpr std::size_t kNonceBytes = crypto_secretbox_NONCEBYTES;
constexpr std::size_t kTagBytes = crypto_secretbox_MACBYTES;
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

[[noreturn]] void keyFileError(int error) {
  throw PinplotError(error == EACCES || error == EPERM ? kPermissionDenied : kPathFileAccessError);
}

// kKeyBytes of libsodium's locked, guarded memory; zeroed when freed.
class LockedKey {
 public:
  // sodium_malloc needs sodium_init to have run, which the protector's constructor ensures.
  LockedKey() : bytes_(static_cast<unsigned char*>(sodium_malloc(kKeyBytes))) {
    if (bytes_ == nullptr) throw PinplotError(kOutOfStringSpace);
  }
  ~LockedKey() { sodium_free(bytes_); }
  LockedKey(const LockedKey&) = delete;
  LockedKey& operator=(const LockedKey&) = delete;
  unsigned char* get() const { return bytes_; }
  // Passes ownership to the caller; the null left behind makes the destructor's free do nothing.
  unsigned char* release() { return std::exchange(bytes_, nullptr); }

 private:
  unsigned char* bytes_;
};

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool readExactly(int fd, unsigned char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, buffer + done, size - done);
    // A signal may interrupt the call before any byte moves, so it is tried again; a return of 0
    // is an early end of file and fails.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool writeExactly(int fd, const unsigned char* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The key's directory, made for this user alone when it does not exist yet.
void makePrivateDirectory(const fs::path& directory) {
  std::error_code ec;
  // A directory that already exists keeps its permissions.
  if (fs::is_directory(directory, ec)) return;
  fs::create_directories(directory, ec);
  if (ec) keyFileError(ec.value());
  fs::permissions(directory, fs::perms::owner_all, fs::perm_options::replace, ec);
}

std::string toBase64(const std::vector<unsigned char>& bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), kBase64), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), kBase64);
  // The encoded length counts the terminating NUL, which is cut off here.
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

std::optional<std::vector<unsigned char>> fromBase64(const std::string& text) {
  if (text.empty()) return std::nullopt;  // no protected form is empty
  // Base64 yields at most 3 bytes for 4 characters, so the text's own size is always enough.
  std::vector<unsigned char> bytes(text.size());
  std::size_t length = 0;
  const char* end = nullptr;
  // With an end pointer given, decoding stops quietly at the first foreign character, so the end
  // must be compared to reject trailing text.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, &end, kBase64) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

std::string homeDirectory() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return ".";
}

}  // namespace

SodiumSecretProtector::SodiumSecretProtector(fs::path keyFile) : keyFile_(std::move(keyFile)) {
  // A repeated sodium_init returns 1, so only a negative result is a failure.
  if (sodium_init() < 0) throw PinplotError(kInvalidCall);
}

SodiumSecretProtector::~SodiumSecretProtector() { forgetKey(); }

fs::path SodiumSecretProtector::defaultKeyFile() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is to be ignored, so the key never lands in the working directory.
  const fs::path base = (xdg && *xdg && fs::path(xdg).is_absolute()) ? fs::path(xdg) : fs::path(homeDirectory()) / ".config";
  return base / "pinplot" / "secret.key";
}

void SodiumSecretProtector::forgetKey() {
  sodium_free(key_);  // zeroes it first; nothing for null
  key_ = nullptr;
}

bool SodiumSecretProtector::loadKey() {
  // O_NOFOLLOW makes the open fail when the key file itself is a symbolic link.
  const FileDescriptor fd(::open(keyFile_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return false;
    keyFileError(errno);
  }
  struct stat info {};
  // The checks use the open descriptor, so they describe the very file that is read below.
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
      info.st_size != static_cast<off_t>(kKeyBytes)) {
    throw PinplotError(kPathFileAccessError);
  }
  // A key others can read protects nothing: take their access away.
  if ((info.st_mode & 077) != 0) ::fchmod(fd.get(), S_IRUSR | S_IWUSR);
  // Read into a separate buffer first, so a failed read leaves key_ as it was.
  LockedKey key;
  if (!readExactly(fd.get(), key.get(), kKeyBytes)) throw PinplotError(kDeviceIoError);
  forgetKey();
  key_ = key.release();
  return true;
}

void SodiumSecretProtector::createKey() {
  makePrivateDirectory(keyFile_.parent_path());
  const LockedKey key;
  crypto_secretbox_keygen(key.get());
  // Written whole under a private name, then linked into place: another process starting at
  // the same time either sees no key or the complete one, and the first link wins.
  TemporaryFile partial(keyFile_.string(), S_IRUSR | S_IWUSR);
  if (!writeExactly(partial.descriptor(), key.get(), kKeyBytes) || ::fsync(partial.descriptor()) != 0) {
    throw PinplotError(kDeviceIoError);
  }
  partial.close();
  const int linked = ::link(partial.path().c_str(), keyFile_.c_str());
  // Saved at once, because removing the temporary file can change errno.
  const int linkError = errno;
  partial.remove();
  if (linked != 0 && linkError != EEXIST) keyFileError(linkError);
  // The key is read back from the file rather than kept from above: if another process won the
  // link, its key is the one that must be used, or values sealed here could not be opened later.
  if (!loadKey()) throw PinplotError(kPathFileAccessError);
}

std::string SodiumSecretProtector::protect(const std::string& secret) {
  // Only an absent file leads to a new key. An unreadable or malformed one throws, since replacing
  // it would make earlier values impossible to open.
  if (key_ == nullptr && !loadKey()) createKey();
  // Laid out as nonce, tag, ciphertext: a 5-byte secret takes 24 + 16 + 5 = 45 bytes, or 60 base64
  // characters.
  std::vector<unsigned char> sealed(kNonceBytes + kTagBytes + secret.size());
  randombytes_buf(sealed.data(), kNonceBytes);
  crypto_secretbox_easy(sealed.data() + kNonceBytes, reinterpret_cast<const unsigned char*>(secret.data()),
                        secret.size(), sealed.data(), key_);
  return toBase64(sealed);
}

std::optional<std::string> SodiumSecretProtector::unprotect(const std::string& stored) {
  try {
    if (key_ == nullptr && !loadKey()) return std::nullopt;
  } catch (const PinplotError&) {
    return std::nullopt;
  }
  const auto sealed = fromBase64(stored);
  // Keeps the subtraction below from wrapping around; exactly 40 bytes is a sealed empty secret.
  if (!sealed || sealed->size() < kNonceBytes + kTagBytes) return std::nullopt;
  std::string secret(sealed->size() - kNonceBytes - kTagBytes, '\0');
  // Fails when the tag does not match, as with another key or altered bytes.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(secret.data()), sealed->data() + kNonceBytes,
                                 sealed->size() - kNonceBytes, sealed->data(), key_) != 0) {
    return std::nullopt;
  }
  return secret;
}

}  // namespace pinplot
