/*
 * Appends lines to data files, reads the first few lines of one, and rewrites a file with a
 * station's newest line on top. An append goes through open, writeLine and close in that order;
 * the lines wait in memory until close, so a full disk shows there and not at writeLine. Failures
 * leave as exceptions, and the functions that take a SaveRun wrap each step in a statement of its
 * own.
 */
#include "mapfiles/data_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "common/comma_fields.h"
#include "common/error.h"
#include "common/files.h"
#include "common/text.h"
#include "mapfiles/save_run.h"

namespace pinplot {

namespace {

// Writes everything; the error number of a failure, 0 when all went.
int writeFully(int fd, std::string_view text) {
  // A write may take only part of the text: if 4096 of 10000 bytes go, the next round offers the
  // other 5904. An interrupted call is simply repeated.
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// One line more than wanted must have begun, since the last line read so far may still be
// incomplete.
bool holdsMoreLines(std::string_view text, std::size_t count) { return splitLines(text).size() > count; }

}  // namespace

AppendFile::AppendFile(const WorkDir& dir, std::string_view name, Stamped stamped)
    : dir_(dir), name_(name), stamped_(stamped) {}

// Lines still pending are dropped here; only close() writes them.
AppendFile::~AppendFile() {
  if (fd_ >= 0) ::close(fd_);
}

void AppendFile::open() {
  if (fd_ >= 0) throw PinplotError(kFileAlreadyOpen);
  fd_ = dir_.openExisting(name_, O_WRONLY | O_APPEND);
  // errno is still the one openExisting left. A file that is there but cannot be opened counts as
  // existing, so it is not created anew and gets no header.
  existed_ = fd_ >= 0 || errno != ENOENT;
  if (!existed_) fd_ = ::open((dir_.root() / name_).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd_ < 0) throwForErrno(errno);
  if (stamped_ == Stamped::Yes) opened_ = stampOfDescriptor(fd_);
}

void AppendFile::writeLine(std::string_view line) {
  if (fd_ < 0) throw PinplotError(kBadFileName);
  pending_.append(line);
  pending_.append(kLineEnd);
}

void AppendFile::close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  // Cleared before anything can throw, so the destructor never closes the same descriptor twice.
  fd_ = -1;
  written_ = std::move(pending_);
  pending_.clear();
  int error = writeFully(fd, written_);
  // Stamped after the write and before the close, while the descriptor still names the file with
  // its new lines.
  if (stamped_ == Stamped::Yes) closed_ = stampOfDescriptor(fd);
  // A write error wins over a close error, as it came first.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) throwForErrno(error);
}

void appendStatements(SaveRun& run, AppendFile& file, const std::string* header,
                      const std::vector<const std::string*>& records) {
  run.statementOn(file.name(), [&] { file.open(); });
  // existedBeforeOpen() is meaningful only after the open statement has run, so this test cannot
  // move above it.
  if (header && !file.existedBeforeOpen()) run.statementOn(file.name(), [&] { file.writeLine(*header); });
  for (const std::string* record : records) run.statementOn(file.name(), [&] { file.writeLine(*record); });
  run.statementOn(file.name(), [&] { file.close(); });
}

std::optional<std::vector<std::string>> readLeadingLines(const WorkDir& dir, std::string_view name,
                                                         std::size_t count) {
  const int fd = dir.openExisting(name, O_RDONLY);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0) throwForErrno(errno);
  // Read until a line past the wanted ones has begun (so theirs are complete) or the file ends.
  const std::string content =
      readAndClose(fd, [count](const std::string& read) { return holdsMoreLines(read, count); });
  std::vector<std::string> lines = splitLines(content);
  if (lines.size() > count) lines.resize(count);
  return lines;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += kLineEnd;
  }
  return text;
}

void rewriteStationNowFile(SaveRun& run, std::string_view name, std::string_view previousName,
                           const std::string& newLine, const std::string& station) {
  const WorkDir& dir = run.dir();
  run.statementOn(previousName, [&] { dir.removeIfExists(previousName); });
  std::vector<std::string> lines{newLine};
  run.statementOn(name, [&] {
    if (const std::optional<std::string> earlier = dir.readIfExists(name)) {
      for (std::string& line : splitLines(*earlier)) {
        if (!iequals(fieldAt(readCommaFields(line), 3), commaFieldSafe(station))) lines.push_back(std::move(line));
      }
    }
  });
  run.statementOn(name, [&] { dir.replaceAtomically(name, joinLines(lines), previousName); });
}

}  // namespace pinplot
