#include "updater/trusted_key.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "common/files.h"
#include "common/update_names.h"

namespace pinfetch {

namespace {

// A key is one line: its line end is no part of it, and a second line means the file is no key file.
TrustedKey keyOfFile(const std::string& text, const std::string& path) {
  const std::vector<std::string> lines = pinplot::splitLines(text);
  if (lines.size() != 1 || lines[0].empty()) {
    return {{}, path + " does not hold the publisher's key on one line"};
  }
  return {lines[0], {}};
}

}  // namespace

TrustedKey trustedKey(const std::string& givenKey, const std::filesystem::path& programFolder) {
  if (!givenKey.empty()) return {givenKey, {}};
  const std::string path = (programFolder / kKeyFileName).string();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return {pinplot::kPublisherKey, {}};
  if (fd < 0) return {{}, path + " cannot be read: " + std::strerror(errno)};
  try {
    // A key file is a line; reading stops well past one, whatever the file holds.
    return keyOfFile(pinplot::readAndClose(fd, [](const std::string& read) { return read.size() > 4096; }), path);
  } catch (const std::exception&) {
    return {{}, path + " cannot be read"};
  }
}

}  // namespace pinfetch
