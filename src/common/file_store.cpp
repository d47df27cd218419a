#include "common/file_store.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

#include "common/error.h"
#include "common/files.h"

namespace pinplot {

namespace {

std::optional<mode_t> permissionsOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return st.st_mode & 07777;
}

bool isProgram(std::string_view bytes) { return bytes.starts_with("\x7f" "ELF") || bytes.starts_with("#!"); }

// Execute permission for each class of user that may read the file.
mode_t executableForReaders(mode_t mode) { return mode | ((mode & 0444) >> 2); }

}  // namespace

void storeFile(const WorkDir& dir, const std::string& name, std::string_view bytes) {
  const std::optional<mode_t> previous = dir.exists(name) ? permissionsOf(dir.pathOf(name).string()) : std::nullopt;
  dir.replaceAtomically(name, bytes);
  const std::string stored = dir.pathOf(name).string();
  const std::optional<mode_t> now = permissionsOf(stored);
  if (!now) return;
  mode_t wanted = previous.value_or(*now);
  if (!previous && isProgram(bytes)) wanted = executableForReaders(*now);
  if (wanted != *now && ::chmod(stored.c_str(), wanted) != 0) throwForErrno(errno);
}

}  // namespace pinplot
