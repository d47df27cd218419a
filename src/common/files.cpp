#include "common/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "common/directory_listing.h"
#include "common/error.h"
#include "common/temporary_file.h"
#include "common/text.h"

namespace fs = std::filesystem;

namespace pinplot {

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  forEachLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

namespace {

// A write never follows a symbolic link: a link planted in the working folder would otherwise
// have the program append received text to any file its user may write.
int openPath(const std::string& path, int flags) {
  const bool writes = (flags & O_ACCMODE) != O_RDONLY;
  return ::open(path.c_str(), flags | O_CLOEXEC | (writes ? O_NOFOLLOW : 0), 0666);
}

// Writes everything and closes; the first failure is thrown after the close.
void writeAndClose(int fd, std::string_view content) {
  int error = 0;
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      break;
    }
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) throwForErrno(error);
}

}  // namespace

std::string readAndClose(int fd, const std::function<bool(const std::string&)>& enough) {
  std::string content;
  char buffer[65536];
  // A reader that stops early reads in small steps, so a long file costs it nothing.
  const std::size_t step = enough ? 4096 : sizeof buffer;
  int error = 0;
  while (!enough || !enough(content)) {
    const ssize_t n = ::read(fd, buffer, step);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (error != 0) throwForErrno(error);  // a directory reads as EISDIR: 75
  return content;
}

int exchangeEntries(const std::string& a, const std::string& b) {
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return 0;
  return errno == ENOSYS || errno == ENOTSUP ? EINVAL : errno;
}

namespace {

std::string joinCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

// Makes `to` hold the content of `from` as a file of its own: a second link, or a copy.
void keepCopy(const std::string& from, const std::string& to) {
  std::error_code ec;
  fs::create_hard_link(from, to, ec);
  if (!ec) return;
  if (ec == std::errc::no_such_file_or_directory || ec == std::errc::file_exists) throwForErrno(ec.value());
  ec.clear();
  fs::copy_file(from, to, fs::copy_options::none, ec);
  if (ec) throwForErrno(ec.value());
}

void renameOrThrow(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return;
  throw PinplotError(kPathFileAccessError);
}

}  // namespace

WorkDir::WorkDir(fs::path root) : root_(std::move(root)), prefix_((root_ / "").string()) {}

std::string WorkDir::rootText() const { return root_.string(); }

std::string WorkDir::exactPath(std::string_view name) const {
  std::string path = prefix_;
  path.append(name);
  return path;
}

std::optional<fs::path> WorkDir::otherCase(std::string_view name) const {
  const std::string exact = exactPath(name);
  const std::size_t slash = exact.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : exact.substr(0, slash == 0 ? 1 : slash);
  const std::string_view leaf = std::string_view(exact).substr(slash == std::string::npos ? 0 : slash + 1);
  std::optional<std::string> found;
  if (name.find('/') == std::string_view::npos) {
    // The directory's own files, looked up often: from the listing kept of it.
    if (!listing_) listing_ = std::make_shared<DirectoryListing>(root_.string());
    found = listing_->findIgnoringCase(leaf);
  } else {
    found = DirectoryListing::scanFor(folder, leaf);
  }
  if (!found) return std::nullopt;
  return fs::path(folder) / *found;
}

fs::path WorkDir::pathOf(std::string_view name) const {
  std::string exact = exactPath(name);
  struct stat st {};
  if (::stat(exact.c_str(), &st) == 0) return exact;
  return otherCase(name).value_or(fs::path(exact));
}

bool WorkDir::exists(std::string_view name) const {
  // One look-up when the name is spelt as on disk; the directory scan only otherwise.
  struct stat st {};
  if (::stat(exactPath(name).c_str(), &st) == 0) return true;
  return otherCase(name).has_value();
}

int WorkDir::openExisting(std::string_view name, int flags) const {
  int fd = openPath(exactPath(name), flags);
  if (fd >= 0 || errno != ENOENT) return fd;
  const std::optional<fs::path> other = otherCase(name);
  if (!other) {
    errno = ENOENT;
    return -1;
  }
  return openPath(other->string(), flags);
}

std::optional<std::string> WorkDir::readIfExists(std::string_view name) const {
  const int fd = openExisting(name, O_RDONLY);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0) throwForErrno(errno);
  return readAndClose(fd);
}

std::string WorkDir::readAll(std::string_view name) const {
  std::optional<std::string> content = readIfExists(name);
  if (!content) throw PinplotError(kFileNotFound);
  return std::move(*content);
}

std::vector<std::string> WorkDir::readLines(std::string_view name) const {
  return splitLines(readAll(name));
}

void WorkDir::writeWith(std::string_view name, std::string_view content, int flags) const {
  int fd = openExisting(name, O_WRONLY | flags);
  if (fd < 0 && errno == ENOENT) fd = openPath(exactPath(name), O_WRONLY | O_CREAT | flags);
  if (fd < 0) throwForErrno(errno);
  writeAndClose(fd, content);
}

void WorkDir::writeAll(std::string_view name, std::string_view content) const {
  writeWith(name, content, O_TRUNC);
}

void WorkDir::appendText(std::string_view name, std::string_view content) const {
  writeWith(name, content, O_APPEND);
}

void WorkDir::appendLines(std::string_view name, const std::vector<std::string>& lines) const {
  appendText(name, joinCrLf(lines));
}

void WorkDir::writeLines(std::string_view name, const std::vector<std::string>& lines) const {
  writeAll(name, joinCrLf(lines));
}

void WorkDir::replaceAtomically(std::string_view name, std::string_view content,
                                std::string_view previousName) const {
  replaceWithMode(name, content, previousName, 0666);
}

void WorkDir::replacePrivately(std::string_view name, std::string_view content, std::string_view previousName) const {
  replaceWithMode(name, content, previousName, S_IRUSR | S_IWUSR);
  const std::string previous = exactPath(previousName);
  if (!previousName.empty()) ::chmod(previous.c_str(), S_IRUSR | S_IWUSR);
}

void WorkDir::writePrivately(std::string_view name, std::string_view content) const {
  int fd = openExisting(name, O_WRONLY | O_TRUNC);
  if (fd < 0 && errno == ENOENT) fd = ::open(exactPath(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) throwForErrno(errno);
  if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
    const int error = errno;
    ::close(fd);
    throwForErrno(error);
  }
  writeAndClose(fd, content);
}

void WorkDir::replaceWithMode(std::string_view name, std::string_view content, std::string_view previousName,
                              mode_t mode) const {
  std::string target = exactPath(name);
  struct stat st {};
  bool existed = ::stat(target.c_str(), &st) == 0;
  if (!existed) {
    if (const std::optional<fs::path> other = otherCase(name)) {
      target = other->string();
      existed = ::stat(target.c_str(), &st) == 0;
    }
  }
  if (existed && S_ISDIR(st.st_mode)) throw PinplotError(kPathFileAccessError);
  TemporaryFile temporary(target, mode);
  temporary.write(content);
  temporary.close();
  const std::string previous = exactPath(previousName);
  // An exchange puts the new file in place and leaves the old one at the temporary name, with no
  // rename over an existing file (which some file systems answer by flushing it to disk first).
  const int exchanged = existed ? exchangeEntries(temporary.path(), target) : EINVAL;
  if (exchanged == 0) {
    // The old file is at the temporary's name now: kept as the previous version, or removed.
    if (previousName.empty()) return;
    renameOrThrow(temporary.path(), previous);
    temporary.release();
    return;
  }
  if (exchanged != EINVAL) throwForErrno(exchanged);
  if (existed && !previousName.empty()) keepCopy(target, previous);
  renameOrThrow(temporary.path(), target);
  temporary.release();
}

bool WorkDir::removeIfExists(std::string_view name) const {
  if (::unlink(exactPath(name).c_str()) == 0) return true;
  // A directory of that name is not a file to delete (EISDIR), even an empty one.
  if (errno != ENOENT) throwForErrno(errno);
  const std::optional<fs::path> other = otherCase(name);
  if (!other) return false;
  if (::unlink(other->c_str()) != 0) throwForErrno(errno);
  return true;
}

void WorkDir::remove(std::string_view name) const {
  if (!removeIfExists(name)) throw PinplotError(kFileNotFound);
}

bool WorkDir::isReadOnly(std::string_view name) const {
  const std::filesystem::path path = pathOf(name);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  // The mode as well as access(2): the superuser may write whatever the mode says.
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
}

std::optional<std::uintmax_t> WorkDir::sizeOf(std::string_view name) const {
  std::error_code ec;
  const auto size = fs::file_size(pathOf(name), ec);
  if (ec) return std::nullopt;
  return size;
}

}  // namespace pinplot
