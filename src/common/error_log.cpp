#include "common/error_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <optional>

#include "common/datetime.h"
#include "common/files.h"

namespace pinplot {

namespace {

// Gathered writes past this size go to the file at once, so a long burst holds little memory.
constexpr std::size_t kMostGathered = 64 * 1024;

// The tail is read backwards a piece at a time; past this much the lines kept are those that
// start within it (a file of a few enormous lines is not read whole).
constexpr std::size_t kTailPiece = 64 * 1024;
constexpr std::size_t kMostTail = 4 * 1024 * 1024;

class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The `length` bytes at `offset`, put in front of `tail`.
void prependPiece(int fd, std::uintmax_t offset, std::size_t length, std::string& tail) {
  std::string piece(length, '\0');
  std::size_t done = 0;
  while (done < length) {
    const ssize_t got = ::pread(fd, piece.data() + done, length - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throwForErrno(errno);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  piece.resize(done);
  tail.insert(0, piece);
}

// Where, in `tail` (the file's last bytes), the last `count` lines start; npos when `tail` holds
// fewer line ends than that. The LF that ends the file ends its last line, not one before it.
std::size_t startOfLastLines(const std::string& tail, std::size_t count) {
  std::size_t end = tail.size();
  if (end > 0 && tail[end - 1] == '\n') --end;
  for (std::size_t found = 0; end > 0;) {
    const auto* lf = static_cast<const char*>(::memrchr(tail.data(), '\n', end));
    if (lf == nullptr) return std::string::npos;
    end = static_cast<std::size_t>(lf - tail.data());
    if (++found == count) return end + 1;
  }
  return std::string::npos;
}

// The file's last `count` lines, read backwards until they are all in; nothing when the file
// holds no more than that.
std::optional<std::string> lastLinesOf(int fd, std::size_t count) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) throwForErrno(errno);
  std::uintmax_t offset = static_cast<std::uintmax_t>(st.st_size);
  std::string tail;
  while (offset > 0) {
    const std::size_t length = static_cast<std::size_t>(std::min<std::uintmax_t>(offset, kTailPiece));
    offset -= length;
    prependPiece(fd, offset, length, tail);
    const std::size_t start = startOfLastLines(tail, count);
    if (start != std::string::npos) return tail.substr(start);
    if (tail.size() >= kMostTail) {
      const std::size_t firstLineEnd = tail.find('\n');
      return tail.substr(firstLineEnd == std::string::npos ? 0 : firstLineEnd + 1);
    }
  }
  return std::nullopt;
}

}  // namespace

void cutErrorFile(const WorkDir& dir) {
  const OpenFile file(dir.openExisting(kErrorFileName, O_RDONLY | O_CLOEXEC));
  if (file.fd() < 0) {
    if (errno == ENOENT) return;
    throwForErrno(errno);
  }
  const std::optional<std::string> kept = lastLinesOf(file.fd(), kErrorLinesKept);
  if (kept) dir.replaceAtomically(kErrorFileName, *kept);
}

std::string errorRecord(const PinplotError& error, std::string_view marker, std::string_view when) {
  std::string record = "\r\nERROR  ";
  record += std::to_string(error.number());
  record += error.description();
  record += marker;
  record += when;
  record += "\r\n";
  return record;
}

ErrorLog::~ErrorLog() {
  *self_ = nullptr;
  flush();
}

void ErrorLog::append(const PinplotError& error, std::string_view marker) noexcept {
  try {
    appendText(errorRecord(error, marker, generalDateTime(clock_.now().local)));
    if (watcher_) watcher_(error, marker);
  } catch (...) {
    // An error inside the error handler's own writing is not handled further.
  }
}

void ErrorLog::appendText(std::string_view text) noexcept {
  try {
    if (!schedule_) {
      writeToFile(text);
      return;
    }
    gathered_.append(text);
    if (gathered_.size() >= kMostGathered) {
      writeGathered();  // the flush already asked for still comes, and finds less to do
      return;
    }
    if (flushScheduled_) return;
    flushScheduled_ = true;
    schedule_([self = std::weak_ptr<ErrorLog*>(self_)] {
      if (const std::shared_ptr<ErrorLog*> log = self.lock(); log && *log) (*log)->flush();
    });
  } catch (...) {
    // As above: the error file's own writing is as far as error handling goes.
  }
}

void ErrorLog::gatherWrites(Scheduler schedule) { schedule_ = std::move(schedule); }

void ErrorLog::flush() noexcept {
  flushScheduled_ = false;
  writeGathered();
}

void ErrorLog::writeGathered() noexcept {
  if (gathered_.empty()) return;
  std::string text;
  text.swap(gathered_);
  try {
    writeToFile(text);
  } catch (...) {
    // Not handled further, as for a single record.
  }
}

void ErrorLog::writeToFile(std::string_view text) {
  dir_.appendText(kErrorFileName, text);
  const std::optional<std::uintmax_t> size = dir_.sizeOf(kErrorFileName);
  if (size && *size > kErrorFileMostBytes) cutErrorFile(dir_);
}

}  // namespace pinplot
