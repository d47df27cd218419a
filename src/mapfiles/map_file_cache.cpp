/*
 * Answers what the last non-empty line of a file is, and whether a name listed in it occurs in a
 * record, rereading the file only when its stamp has changed. A question compares the memo's stamp
 * with the one the file's name has now; on a mismatch the file is opened, stamped through its
 * descriptor, read and remembered. After an append, followAppend carries the memo forward or drops
 * it, so the writer must hand over the stamps from before and after the write with exactly the
 * text written. Names go into a NameSet, whose bit filter spares most set lookups.
 */
#include "mapfiles/map_file_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "common/error.h"
#include "common/files.h"
#include "common/text.h"

namespace fs = std::filesystem;

namespace pinplot {

namespace {

constexpr std::size_t kChunk = 4096;


// Seconds and nanoseconds are folded into one count, so 2 s and 5 ns become 2000000005 and two
// writes within the same second can still differ.
FileStamp stampFrom(const struct stat& st) {
  FileStamp stamp;
  stamp.device = static_cast<std::uint64_t>(st.st_dev);
  stamp.inode = static_cast<std::uint64_t>(st.st_ino);
  stamp.size = static_cast<std::int64_t>(st.st_size);
  stamp.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return stamp;
}

// A file opened for reading, stamped as it was opened.
class ReadFile {
 public:
  // Takes over an open descriptor.
  explicit ReadFile(int fd) : fd_(fd) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throwForErrno(errno);
    // Opening a directory read-only succeeds, so it has to be refused here rather than at the
    // first read.
    if (S_ISDIR(st.st_mode)) throw PinplotError(kPathFileAccessError);
    stamp_ = stampFrom(st);
  }
  ~ReadFile() { ::close(fd_); }

  // The named file opened, or nothing when there is none.
  static std::unique_ptr<ReadFile> open(const WorkDir& dir, std::string_view name) {
    const int fd = dir.openExisting(name, O_RDONLY);
    if (fd < 0 && errno == ENOENT) return nullptr;
    if (fd < 0) throwForErrno(errno);
    return std::make_unique<ReadFile>(fd);
  }
  // A copy would close the same descriptor a second time.
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;

  const FileStamp& stamp() const { return stamp_; }

  // Reads at an explicit offset, so readTail can go backwards without seeking. The result may be
  // shorter than count and is 0 at the end of the file.
  std::size_t readAt(char* buffer, std::size_t count, std::int64_t offset) const {
    const ssize_t n = ::pread(fd_, buffer, count, offset);
    if (n < 0) throwForErrno(errno);
    return static_cast<std::size_t>(n);
  }

  std::string readAll() const {
    std::string content;
    // The stamped size is only a reservation. The loop runs until a read gives nothing, so bytes
    // added since opening are included; the older stamp then no longer matches and the next
    // question reads again.
    content.reserve(static_cast<std::size_t>(stamp_.size));
    char buffer[65536];
    for (std::int64_t offset = 0;;) {
      const std::size_t n = readAt(buffer, sizeof buffer, offset);
      if (n == 0) return content;
      content.append(buffer, n);
      offset += static_cast<std::int64_t>(n);
    }
  }

 private:
  int fd_;
  FileStamp stamp_;
};

struct Tail {
  std::string lastLine;
  // Stays true for an empty file, where an append also begins a line of its own.
  bool endsWithLineEnd = true;
};

// Reads backwards from the end: past the trailing line ends, then to the start of the last line.
// The last non-empty line is the last run of characters without a line end, whatever mixture of
// CR LF, LF and lone CR the file uses.
Tail readTail(const ReadFile& file) {
  Tail tail;
  std::int64_t position = file.stamp().size;
  char buffer[kChunk];
  bool inLine = false;
  bool lastByteSeen = false;
  while (position > 0) {
    // A file of 5000 bytes is read as bytes 904 to 4999, then 0 to 903.
    const std::size_t count = static_cast<std::size_t>(std::min<std::int64_t>(position, kChunk));
    position -= static_cast<std::int64_t>(count);
    const std::size_t got = file.readAt(buffer, count, position);
    if (got < count) break;  // the file shrank while read: what was read stands
    if (!lastByteSeen) {
      tail.endsWithLineEnd = isLineEnd(buffer[count - 1]);
      lastByteSeen = true;
    }
    std::size_t end = count;
    if (!inLine) {
      while (end > 0 && isLineEnd(buffer[end - 1])) --end;
      // The whole chunk was line ends, so the last line lies further forward in the file.
      if (end == 0) continue;
      inLine = true;
    }
    std::size_t start = end;
    while (start > 0 && !isLineEnd(buffer[start - 1])) --start;
    // Chunks arrive last to first, so each piece goes in front. A start of 0 means the line may
    // begin in an earlier chunk; above 0, its beginning has been found.
    tail.lastLine.insert(0, buffer + start, end - start);
    if (start > 0) break;
  }
  return tail;
}

bool sameFile(const FileStamp& a, const FileStamp& b) { return a.device == b.device && a.inode == b.inode; }

// Whether the file grew by exactly `bytes` between the two stamps and nothing else moved it.
bool grewBy(const std::optional<FileStamp>& opened, const std::optional<FileStamp>& closed, std::size_t bytes) {
  return opened && closed && sameFile(*opened, *closed) &&
         closed->size == opened->size + static_cast<std::int64_t>(bytes);
}

// Makes a memo follow the writer's own append, or drops it when the file did not move as the
// append alone would have moved it. A file that the append created starts a memo of its own.
template <class Memo, class Learn>
void followAppend(std::unordered_map<std::string, Memo>& memos, std::string_view name,
                  const std::optional<FileStamp>& opened, const std::optional<FileStamp>& closed,
                  std::string_view text, Learn learn) {
  const std::string key(name);
  const bool grew = grewBy(opened, closed, text.size());
  const auto it = memos.find(key);
  if (it != memos.end()) {
    // The memo must describe the file just as it was before the append, and that file must have
    // ended its last line; otherwise the new text would continue an old line and be learnt
    // wrongly. With a memo at 100 bytes and 20 written, a closing size of 120 is followed, while
    // 150 drops the memo.
    if (grew && *opened == it->second.stamp && it->second.endsWithLineEnd) {
      learn(it->second, text);
      it->second.stamp = *closed;
      return;
    }
    memos.erase(it);
  }
  // The file was empty when opened, so the text is its entire content and can be learnt without
  // reading. For a longer file without a memo, learning waits for the next question.
  if (grew && opened->size == 0) {
    Memo memo;
    learn(memo, text);
    memo.stamp = *closed;
    memos.emplace(key, std::move(memo));
  }
}

// A file that is gone counts as not current, which sends the caller on to open it and report that
// there is none.
bool stillCurrent(const WorkDir& dir, std::string_view name, const FileStamp& stamp) {
  const std::optional<FileStamp> now = stampOfName(dir, name);
  return now && *now == stamp;
}

}  // namespace

std::optional<FileStamp> stampOfPath(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return stampFrom(st);
}

std::optional<FileStamp> stampOfName(const WorkDir& dir, std::string_view name) {
  std::string exact = dir.rootText();
  exact += '/';
  exact.append(name);
  struct stat st {};
  // The exact spelling is tried first, so the search for another letter case runs only when that
  // fails.
  if (::stat(exact.c_str(), &st) == 0) return stampFrom(st);
  const std::optional<fs::path> found = dir.otherCase(name);
  return found ? stampOfPath(*found) : std::nullopt;
}

std::optional<FileStamp> stampOfDescriptor(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return stampFrom(st);
}

namespace {

// The third comma-separated piece, blanks around it removed, as a view into the line.
std::optional<std::string_view> thirdFieldOf(std::string_view line) {
  const std::size_t first = line.find(',');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = line.find(',', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::size_t third = line.find(',', second + 1);
  // In "45.5,-122.6, N0CALL ,x" the commas are at 4, 11 and 20, so the piece is positions 12 to
  // 19, trimmed to "N0CALL". Without a third comma it runs to the end of the line.
  const std::size_t end = third == std::string_view::npos ? line.size() : third;
  return blanksTrimmed(line.substr(second + 1, end - second - 1));
}

}  // namespace

std::optional<std::string> thirdCommaField(std::string_view line) {
  const std::optional<std::string_view> field = thirdFieldOf(line);
  return field ? std::optional<std::string>(std::string(*field)) : std::nullopt;
}

void MapFileCache::learnLastLine(LastLineMemo& memo, std::string_view text) {
  forEachLine(text, [&](std::string_view line) {
    // Blank lines leave the earlier answer standing, as they must when the appended text holds
    // nothing else.
    if (!line.empty()) memo.lastLine = line;
  });
  if (!text.empty()) memo.endsWithLineEnd = isLineEnd(text.back());
}

void MapFileCache::learnNames(NameMemo& memo, std::string_view text) {
  forEachLine(text, [&](std::string_view line) {
    const std::optional<std::string_view> name = thirdFieldOf(line);
    // Empty names have to stay out: anyOccursIn computes length - 1, which would wrap around for
    // length 0. Upper case here matches the upper-cased record in holdsNameWithin.
    if (name && !name->empty()) memo.names.insert(upper(*name));
  });
  if (!text.empty()) memo.endsWithLineEnd = isLineEnd(text.back());
}

namespace {

constexpr std::uint64_t kRollingBase = 1099511628211ULL;  // odd, so every character counts
constexpr unsigned kFilterBitsPerName = 16;

// Treats the text as digits in base kRollingBase, modulo 2^64 through unsigned wraparound: "AB"
// gives 65 * base + 66.
std::uint64_t rollingHash(std::string_view text) {
  std::uint64_t hash = 0;
  for (const char c : text) hash = hash * kRollingBase + static_cast<unsigned char>(c);
  return hash;
}

std::uint64_t power(std::uint64_t base, std::size_t exponent) {
  std::uint64_t result = 1;
  while (exponent-- > 0) result *= base;
  return result;
}

}  // namespace

std::size_t NameSet::filterIndex(std::uint64_t hash) const {
  // Keeps the top filterBitsLog2_ bits of the product, 0 to 1023 when that is 10. It must not be
  // 0, as a shift by 64 is undefined; the first insert sizes the filter, and an empty set has no
  // lengths to search.
  return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ULL) >> (64 - filterBitsLog2_));
}

void NameSet::mark(std::string_view name) {
  const std::size_t bit = filterIndex(rollingHash(name));
  filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
}

void NameSet::resizeFilter() {
  // Sizes for one name more than are held, with at least 1024 bits. The 65th name needs 1040 bits,
  // so the filter doubles to 2048.
  while ((std::uint64_t{1} << filterBitsLog2_) < kFilterBitsPerName * (names_.size() + 1) || filterBitsLog2_ < 10) {
    ++filterBitsLog2_;
  }
  filter_.assign(std::max<std::size_t>(1, (std::size_t{1} << filterBitsLog2_) / 64), 0);
  // A bit's place depends on the filter's size, so all names are marked anew.
  for (const std::string& name : names_) mark(name);
}

void NameSet::insert(std::string upperName) {
  const auto [it, inserted] = names_.insert(std::move(upperName));
  if (!inserted) return;
  lengths_.insert(it->size());
  // resizeFilter already marks the new name, since it is in names_ by now.
  if ((std::uint64_t{1} << filterBitsLog2_) < kFilterBitsPerName * names_.size()) resizeFilter();
  else mark(*it);
}

bool NameSet::anyOccursIn(std::string_view text) const {
  for (const std::size_t length : lengths_) {
    // Lengths are held in ascending order, so the remaining ones are too long as well.
    if (length > text.size()) break;
    const std::uint64_t leading = power(kRollingBase, length - 1);
    std::uint64_t hash = rollingHash(text.substr(0, length));
    for (std::size_t at = 0;; ++at) {
      const std::size_t bit = filterIndex(hash);
      // A set bit may belong to another name, so the set decides; a clear bit proves the stretch
      // is no name.
      if ((filter_[bit / 64] >> (bit % 64) & 1) && names_.contains(text.substr(at, length))) return true;
      if (at + length >= text.size()) break;
      // Drops the leading character and takes in the next: for "ABC" and length 2, 65 * base + 66
      // becomes 66 * base + 67.
      hash = (hash - leading * static_cast<unsigned char>(text[at])) * kRollingBase +
             static_cast<unsigned char>(text[at + length]);
    }
  }
  return false;
}

std::optional<std::string> MapFileCache::lastNonEmptyLine(const WorkDir& dir, std::string_view name) {
  const auto it = lastLines_.find(std::string(name));
  if (it != lastLines_.end() && stillCurrent(dir, name, it->second.stamp)) return it->second.lastLine;
  const std::unique_ptr<ReadFile> reader = ReadFile::open(dir, name);
  if (!reader) return std::nullopt;
  ++filesRead_;
  // Read before the map is touched, so a failed read leaves the old memo as it was.
  Tail tail = readTail(*reader);
  LastLineMemo& memo = lastLines_[std::string(name)];
  memo.stamp = reader->stamp();
  memo.lastLine = std::move(tail.lastLine);
  memo.endsWithLineEnd = tail.endsWithLineEnd;
  return memo.lastLine;
}

std::optional<bool> MapFileCache::holdsNameWithin(const WorkDir& dir, std::string_view name, std::string_view record) {
  const auto it = names_.find(std::string(name));
  if (it != names_.end() && stillCurrent(dir, name, it->second.stamp)) return it->second.names.anyOccursIn(upper(record));
  const std::unique_ptr<ReadFile> reader = ReadFile::open(dir, name);
  if (!reader) return std::nullopt;
  ++filesRead_;
  NameMemo memo;
  memo.stamp = reader->stamp();
  learnNames(memo, reader->readAll());
  // Must be asked before the memo is moved into the map.
  const bool found = memo.names.anyOccursIn(upper(record));
  names_[std::string(name)] = std::move(memo);
  return found;
}

void MapFileCache::appendedLines(std::string_view name, const std::optional<FileStamp>& opened,
                                 const std::optional<FileStamp>& closed, std::string_view text) {
  followAppend(lastLines_, name, opened, closed, text, learnLastLine);
}

void MapFileCache::appendedNames(std::string_view name, const std::optional<FileStamp>& opened,
                                 const std::optional<FileStamp>& closed, std::string_view text) {
  followAppend(names_, name, opened, closed, text, learnNames);
}

// The count of files read is kept.
void MapFileCache::clear() {
  lastLines_.clear();
  names_.clear();
}

}  // namespace pinplot
