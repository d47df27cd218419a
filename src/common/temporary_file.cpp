/*
 * Creates a uniquely named file or hard link beside a target and removes it on destruction unless
 * it was released. Both ways of making one draw random names until one is free, and record the
 * path only once the entry exists. Callers write, close, rename the file themselves and then
 * release it; an exception before that leaves the destructor to clean up.
 */
#include "common/temporary_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/error.h"

namespace pinplot {

namespace {

constexpr int kAttempts = 100;
constexpr std::size_t kRandomLetters = 12;

std::string randomLetters() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[kRandomLetters];
  std::size_t got = 0;
  // getrandom may be interrupted or deliver fewer bytes than asked, so the loop collects the rest.
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwForErrno(errno);
    got += static_cast<std::size_t>(n);
  }
  std::string letters;
  for (const unsigned char b : bytes) letters += kAlphabet[b % (sizeof kAlphabet - 1)];
  return letters;
}

}  // namespace

std::string randomNameBeside(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  // Without a slash the leaf starts at 0, which keeps the name in the current directory.
  const std::size_t leaf = slash == std::string::npos ? 0 : slash + 1;
  return target.substr(0, leaf) + "." + target.substr(leaf) + "." + randomLetters();
}

TemporaryFile::TemporaryFile(const std::string& target, mode_t mode) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string path = randomNameBeside(target);
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd_ >= 0) {
      path_ = std::move(path);
      return;
    }
    // Only a taken name is worth another draw; other errors are reported at once.
    if (errno != EEXIST) throwForErrno(errno);
  }
  throwForErrno(EEXIST);
}

TemporaryFile TemporaryFile::linkTo(const std::string& existing) {
  TemporaryFile link;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string path = randomNameBeside(existing);
    if (::link(existing.c_str(), path.c_str()) == 0) {
      link.path_ = std::move(path);
      return link;
    }
    if (errno != EEXIST) throwForErrno(errno);
  }
  throwForErrno(EEXIST);
}

// Emptying the source keeps its destructor from closing the descriptor or unlinking the file now
// held here.
TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : path_(std::exchange(other.path_, {})), fd_(std::exchange(other.fd_, -1)) {}

TemporaryFile::~TemporaryFile() { remove(); }

void TemporaryFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    // A write may take only part of the bytes; the loop goes on with the remainder.
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwForErrno(errno);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TemporaryFile::close() {
  // The descriptor is forgotten before the result is known, so a failed close is not repeated by
  // remove() on a number that may be in use again.
  const int fd = std::exchange(fd_, -1);
  if (fd >= 0 && ::close(fd) != 0) throwForErrno(errno);
}

void TemporaryFile::remove() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!path_.empty()) ::unlink(std::exchange(path_, {}).c_str());
}

}  // namespace pinplot
