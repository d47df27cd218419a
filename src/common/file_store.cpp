#include "common/file_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "common/error.h"
#include "common/files.h"

namespace pinplot {

namespace {

// The permissions a replaced file passes on: those of the file itself, never of what a symbolic
// link in its place points to, and never set-user-ID or set-group-ID, which a downloaded file
// must not gain from whatever it replaces.
std::optional<mode_t> permissionsOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return st.st_mode & 01777;
}

bool isProgram(std::string_view bytes) { return bytes.starts_with("\x7f" "ELF") || bytes.starts_with("#!"); }

// Execute permission for each class of user that may read the file.
mode_t executableForReaders(mode_t mode) { return mode | ((mode & 0444) >> 2); }

// The permissions a file gets in place of `previous` (nothing for a new file, which gets
// `created`, the mode a new file of this process has).
mode_t permissionsInPlace(std::optional<mode_t> previous, mode_t created, std::string_view firstBytes) {
  if (previous) return *previous;
  return isProgram(firstBytes) ? executableForReaders(created) : created;
}

// The mode of a file this process creates with 0666: the umask is read by setting it back.
mode_t newFileMode() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

std::string firstBytesOf(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throwForErrno(errno);
  char bytes[4];
  const ssize_t n = ::read(fd, bytes, sizeof bytes);
  ::close(fd);
  return n > 0 ? std::string(bytes, static_cast<std::size_t>(n)) : std::string();
}

// Puts `file` in the place of the existing `target`; the old file stays, under a temporary's name.
TemporaryFile replaceKeepingOld(TemporaryFile& file, const std::string& target) {
  const int exchanged = exchangeEntries(file.path(), target);
  if (exchanged == 0) return std::move(file);
  if (exchanged != EINVAL) throwForErrno(exchanged);
  // A file system that cannot exchange: a second link keeps the old file.
  TemporaryFile old = TemporaryFile::linkTo(target);
  if (::rename(file.path().c_str(), target.c_str()) != 0) throwForErrno(errno);
  file.release();
  return old;
}

}  // namespace

void storeFile(const WorkDir& dir, const std::string& name, std::string_view bytes) {
  const std::optional<mode_t> previous = dir.exists(name) ? permissionsOf(dir.pathOf(name).string()) : std::nullopt;
  dir.replaceAtomically(name, bytes);
  const std::string stored = dir.pathOf(name).string();
  const std::optional<mode_t> now = permissionsOf(stored);
  if (!now) return;
  const mode_t wanted = permissionsInPlace(previous, *now, bytes.substr(0, 4));
  if (wanted != *now && ::chmod(stored.c_str(), wanted) != 0) throwForErrno(errno);
}

// A file put in place: its target, and where the file it replaced now is (its temporary's name
// after an exchange), or nothing when the target was new.
struct StagedFiles::Placed {
  std::string target;
  std::optional<TemporaryFile> replaced;
};

TemporaryFile& StagedFiles::add(const std::string& name) {
  const std::string target = dir_.pathOf(name).string();
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) throw PinplotError(kPathFileAccessError);
  files_.remove_if([&](const Staged& staged) { return staged.target == target; });
  // Private until it is complete and checked: the permissions it keeps are set when it is put in place.
  return files_.emplace_back(Staged{target, TemporaryFile(target, S_IRUSR | S_IWUSR)}).file;
}

void StagedFiles::putAllInPlace() {
  std::list<Placed> placed;
  try {
    for (Staged& staged : files_) putInPlace(staged, placed);
  } catch (...) {
    undo(placed);
    files_.clear();
    throw;
  }
  files_.clear();  // the old files, at the temporaries' names now, go with them
}

// An existing target is exchanged with its temporary, so the old file stays at hand until every
// file is in place; a new target is renamed into place without replacing anything come meanwhile.
void StagedFiles::putInPlace(Staged& staged, std::list<Placed>& placed) {
  TemporaryFile& file = staged.file;
  file.close();
  const std::optional<mode_t> previous = permissionsOf(staged.target);
  if (::chmod(file.path().c_str(), permissionsInPlace(previous, newFileMode(), firstBytesOf(file.path()))) != 0) {
    throwForErrno(errno);
  }
  struct stat st {};
  if (::lstat(staged.target.c_str(), &st) == 0) {
    placed.push_back({staged.target, replaceKeepingOld(file, staged.target)});
    return;
  }
  int renamed = ::renameat2(AT_FDCWD, file.path().c_str(), AT_FDCWD, staged.target.c_str(), RENAME_NOREPLACE);
  if (renamed != 0 && errno == EINVAL) renamed = ::rename(file.path().c_str(), staged.target.c_str());
  if (renamed != 0) throwForErrno(errno);
  file.release();
  placed.push_back({staged.target, std::nullopt});
}

void StagedFiles::undo(std::list<Placed>& placed) {
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
    if (!it->replaced) {
      ::unlink(it->target.c_str());
    } else if (::rename(it->replaced->path().c_str(), it->target.c_str()) == 0) {
      it->replaced->release();
    }
  }
  placed.clear();
}

}  // namespace pinplot
