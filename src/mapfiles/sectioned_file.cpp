#include "mapfiles/sectioned_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/error.h"
#include "common/files.h"

namespace pinplot {

namespace {

constexpr std::size_t kSinkBuffer = 1 << 16;
constexpr std::size_t kLeastRoom = 4096;
constexpr std::size_t kBlankLine = 64;  // padding reads as lines of blanks ended by CR LF

// The padding from one position of a section to another, taken from whole blank lines.
std::string blanks(std::size_t from, std::size_t to) {
  static const std::string blankLine = std::string(kBlankLine - 2, ' ') + "\r\n";
  std::string text;
  text.reserve(to > from ? to - from : 0);
  for (std::size_t k = from; k < to;) {
    const std::size_t column = k % kBlankLine;
    const std::size_t n = std::min(kBlankLine - column, to - k);
    text.append(blankLine, column, n);
    k += n;
  }
  return text;
}

std::size_t roomFor(std::size_t bodyLength) { return std::max(kLeastRoom, 2 * bodyLength); }

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwForErrno(errno);
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void writeAllAt(int fd, std::string_view text, off_t offset) {
  while (!text.empty()) {
    const ssize_t n = ::pwrite(fd, text.data(), text.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwForErrno(errno);
    text.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {
    if (fd_ < 0) throwForErrno(errno);
  }
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void close() {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) throwForErrno(errno);
  }

 private:
  int fd_;
};

int createFresh(const std::string& path) {
  ::unlink(path.c_str());
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

// Whether another open file description (of any process, this one included) refers to the file:
// the kernel grants a write lease only when there is none. The lease is given back at once; a
// break in between is signalled with SIGURG, whose default is to be ignored, rather than SIGIO,
// whose default ends the program. Where leases are not available, the file counts as held.
bool heldOpenElsewhere(int fd) {
  ::fcntl(fd, F_SETSIG, SIGURG);
  if (::fcntl(fd, F_SETLEASE, F_WRLCK) != 0) return true;
  ::fcntl(fd, F_SETLEASE, F_UNLCK);
  return false;
}

}  // namespace

// The buffer is taken whole at once, not grown a doubling at a time as a file is written.
FileSink::FileSink(int fd) : fd_(fd) { buffer_.reserve(kSinkBuffer); }

void FileSink::write(std::string_view text) {
  if (buffer_.size() + text.size() > kSinkBuffer) flush();
  written_ += text.size();
  if (text.size() >= kSinkBuffer) {
    writeAll(fd_, text);
  } else {
    buffer_.append(text);
  }
}

void FileSink::flush() {
  writeAll(fd_, buffer_);
  buffer_.clear();
}

void FileSink::copyFrom(int source, off_t offset, std::size_t length) {
  flush();
  std::size_t left = length;
  while (left > 0) {
    const ssize_t n = ::copy_file_range(source, &offset, fd_, nullptr, left, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // not supported here, or the source ended: what is left goes by hand
    left -= static_cast<std::size_t>(n);
  }
  char chunk[kSinkBuffer];
  while (left > 0) {
    const ssize_t n = ::pread(source, chunk, std::min(left, sizeof chunk), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwForErrno(errno);
    if (n == 0) throw PinplotError(kInputPastEnd);
    buffer_.assign(chunk, static_cast<std::size_t>(n));
    flush();
    offset += n;
    left -= static_cast<std::size_t>(n);
  }
  written_ += length;
}

SectionedFile::SectionedFile(std::string name, std::string spareName)
    : name_(std::move(name)), spareName_(std::move(spareName)) {}

std::string SectionedFile::pathOf(const WorkDir& dir, const std::string& name) const {
  return (dir.root() / name).string();
}

bool SectionedFile::intact(const WorkDir& dir, std::size_t sections) const {
  if (!fileStamp_ || layout_.size() != sections) return false;
  const std::optional<FileStamp> now = stampOfPath(pathOf(dir, name_));
  return now && *now == *fileStamp_;
}

void SectionedFile::writeWhole(const WorkDir& dir, const std::vector<SectionSource>& sections) {
  try {
    writeSpareAndSwap(dir, sections);
  } catch (...) {
    forget();
    throw;
  }
}

void SectionedFile::replaceBody(std::size_t section, std::string body) {
  Change& change = changes_.at(section);
  change.replaced = true;
  change.text = std::move(body);
}

void SectionedFile::appendToBody(std::size_t section, std::string_view text) {
  changes_.at(section).text.append(text);
}

bool SectionedFile::fitsInPlace() const {
  for (std::size_t i = 0; i < layout_.size(); ++i) {
    const Change& change = changes_[i];
    const std::size_t length = change.replaced ? change.text.size() : layout_[i].bodyLength + change.text.size();
    if (length > layout_[i].capacity) return false;
  }
  return true;
}

std::vector<SectionedFile::Patch> SectionedFile::patchesOfChanges() {
  std::vector<Patch> patches;
  for (std::size_t i = 0; i < layout_.size(); ++i) {
    Change& change = changes_[i];
    Placed& placed = layout_[i];
    if (change.replaced) {
      // Blanks over whatever a longer body left, in this copy or in the spare.
      placed.widest = std::max(placed.widest, change.text.size());
      patches.push_back({placed.offset, change.text + blanks(change.text.size(), placed.widest)});
      placed.bodyLength = change.text.size();
    } else if (!change.text.empty()) {
      patches.push_back({placed.offset + static_cast<off_t>(placed.bodyLength), change.text});
      placed.bodyLength += change.text.size();
      placed.widest = std::max(placed.widest, placed.bodyLength);
    }
    change = Change{};
  }
  return patches;
}

void SectionedFile::commit(const WorkDir& dir) {
  try {
    if (!fitsInPlace()) {
      relayout(dir);
      return;
    }
    const std::vector<Patch> patches = patchesOfChanges();
    if (patches.empty()) return;
    Descriptor spare(openSpareForPatching(dir));
    for (const Patch& patch : spareBehind_) writeAllAt(spare.get(), patch.text, patch.offset);
    for (const Patch& patch : patches) writeAllAt(spare.get(), patch.text, patch.offset);
    spare.close();
    swap(dir);
    spareBehind_ = patches;
  } catch (...) {
    forget();
    throw;
  }
}

// The bodies as the file holds them with this commit's changes, laid out with fresh room.
void SectionedFile::relayout(const WorkDir& dir) {
  const Descriptor current(::open(pathOf(dir, name_).c_str(), O_RDONLY | O_CLOEXEC));
  std::vector<SectionSource> sections;
  for (std::size_t i = 0; i < layout_.size(); ++i) {
    const Placed& placed = layout_[i];
    const Change& change = changes_[i];
    sections.push_back({[&placed, &change, fd = current.get()](FileSink& sink) {
                          if (!change.replaced) sink.copyFrom(fd, placed.offset, placed.bodyLength);
                          sink.write(change.text);
                        },
                        placed.trailer});
  }
  writeSpareAndSwap(dir, sections);
}

void SectionedFile::writeSpareAndSwap(const WorkDir& dir, const std::vector<SectionSource>& sections) {
  const std::string sparePath = pathOf(dir, spareName_);
  Descriptor spare(createFresh(sparePath));
  FileSink sink(spare.get());
  std::vector<Placed> layout;
  for (const SectionSource& section : sections) {
    Placed placed;
    placed.offset = static_cast<off_t>(sink.written());
    section.body(sink);
    placed.bodyLength = sink.written() - static_cast<std::size_t>(placed.offset);
    placed.capacity = roomFor(placed.bodyLength);
    placed.widest = placed.bodyLength;
    sink.write(blanks(placed.bodyLength, placed.capacity));
    sink.write(section.trailer);
    placed.trailer = section.trailer;
    layout.push_back(std::move(placed));
  }
  sink.flush();
  spare.close();
  layout_ = std::move(layout);
  changes_.assign(layout_.size(), Change{});
  swap(dir);
  // The copy that was the file has the old layout: it is of no use as a spare.
  ::unlink(sparePath.c_str());
  spareStamp_.reset();
  spareBehind_.clear();
}

bool SectionedFile::spareUsable(const WorkDir& dir) const {
  if (!spareStamp_) return false;
  const std::optional<FileStamp> now = stampOfPath(pathOf(dir, spareName_));
  return now && *now == *spareStamp_;
}

// The spare, opened for writing, when it is the copy last left and nobody holds it open; else a
// fresh copy of the file.
int SectionedFile::openSpareForPatching(const WorkDir& dir) {
  const std::string sparePath = pathOf(dir, spareName_);
  if (spareUsable(dir)) {
    const int fd = ::open(sparePath.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && !heldOpenElsewhere(fd)) return fd;
    if (fd >= 0) ::close(fd);
  }
  freshSpare(dir);
  return ::open(sparePath.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
}

// The spare made anew as a copy of the file. A reader still holding the old spare keeps it.
void SectionedFile::freshSpare(const WorkDir& dir) {
  const Descriptor current(::open(pathOf(dir, name_).c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (::fstat(current.get(), &st) != 0) throwForErrno(errno);
  Descriptor spare(createFresh(pathOf(dir, spareName_)));
  FileSink sink(spare.get());
  sink.copyFrom(current.get(), 0, static_cast<std::size_t>(st.st_size));
  sink.flush();
  spare.close();
  spareBehind_.clear();
}

// The spare becomes the file in one step; the file becomes the spare.
void SectionedFile::swap(const WorkDir& dir) {
  const std::string filePath = pathOf(dir, name_);
  const std::string sparePath = pathOf(dir, spareName_);
  const int exchanged = exchangeEntries(sparePath, filePath);
  if (exchanged != 0) {
    // No file yet, or a file system without exchange: a plain rename, leaving no spare.
    if (::rename(sparePath.c_str(), filePath.c_str()) != 0) throwForErrno(errno);
  }
  fileStamp_ = stampOfPath(filePath);
  spareStamp_ = exchanged == 0 ? stampOfPath(sparePath) : std::nullopt;
  if (!fileStamp_) throw PinplotError(kPathFileAccessError);
}

void SectionedFile::forget() {
  layout_.clear();
  changes_.clear();
  spareBehind_.clear();
  fileStamp_.reset();
  spareStamp_.reset();
}

}  // namespace pinplot
