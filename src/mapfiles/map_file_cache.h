// What the data file writer has learnt from its history files, kept between reports so that a
// report costs the same however long the files have grown:
//   - the last non-empty line of the duplicate-check file (pinplot.mxf, or pinplotSA5now.txt in
//     capture-all mode), otherwise found by reading the file backwards from its end;
//   - the waypoint names (third fields) of pinplotNGTOPO.txt, otherwise found by reading it all.
// Each memo carries the stamp its file had when it was learnt: device, inode, size, modification
// and change times. A file whose stamp differs has been edited, replaced or deleted by someone
// else (or by hand) and is read afresh, so the answers are always those of the file on disk.
// The writer's own appends keep a memo valid: the file is stamped when opened and when closed,
// and the memo follows the append only when the file grew by exactly the bytes written.
#pragma once

#include <cstdint>
#include <functional>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pinplot {

class WorkDir;

struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of a file, or nothing when it cannot be examined (missing).
std::optional<FileStamp> stampOfPath(const std::filesystem::path& path);
// The stamp of the named file of the directory (found as the directory finds names).
std::optional<FileStamp> stampOfName(const WorkDir& dir, std::string_view name);
std::optional<FileStamp> stampOfDescriptor(int fd);

// Splits a line at its commas and gives the third piece with blanks around it removed, or
// nothing when the line has fewer than three comma-separated fields.
std::optional<std::string> thirdCommaField(std::string_view line);

// A set of upper-case names, searched for occurrences inside a text. Each stretch of the text as
// long as some name is tested against a bit filter of the names' rolling hashes, and only the
// stretches the filter lets through are looked up in the set itself: the cost follows the text's
// length and the number of different name lengths, not the number of names.
class NameSet {
 public:
  void insert(std::string upperName);
  // Whether some name occurs in `upperText`.
  bool anyOccursIn(std::string_view upperText) const;
  std::size_t size() const { return names_.size(); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::size_t filterIndex(std::uint64_t rollingHash) const;
  void mark(std::string_view name);
  void resizeFilter();

  std::unordered_set<std::string, Hash, std::equal_to<>> names_;
  std::set<std::size_t> lengths_;
  std::vector<std::uint64_t> filter_;
  unsigned filterBitsLog2_ = 0;
};

class MapFileCache {
 public:
  // The last non-empty line of the named file ("" when it has none), or nothing when there is no
  // such file. Throws PinplotError when it cannot be read.
  std::optional<std::string> lastNonEmptyLine(const WorkDir& dir, std::string_view name);

  // Whether a line of the named file (with at least three comma-separated fields) has a
  // non-empty third field that occurs in `record`, letter case ignored; nothing when there is no
  // such file. Throws when it cannot be read.
  std::optional<bool> holdsNameWithin(const WorkDir& dir, std::string_view name, std::string_view record);

  // The writer appended `text` to the named file, which had the stamp `opened` before the write
  // and `closed` after it (either may be missing when the file could not be examined). The
  // first tells the last-line memo, the second the waypoint-name memo.
  void appendedLines(std::string_view name, const std::optional<FileStamp>& opened,
                     const std::optional<FileStamp>& closed, std::string_view text);
  void appendedNames(std::string_view name, const std::optional<FileStamp>& opened,
                     const std::optional<FileStamp>& closed, std::string_view text);

  // Forgets everything (the next report reads every file afresh).
  void clear();

  // How many times a file had to be read because no memo answered (for tests and benchmarks).
  std::size_t filesRead() const { return filesRead_; }

 private:
  struct LastLineMemo {
    FileStamp stamp;
    std::string lastLine;
    bool endsWithLineEnd = true;  // an append starts a line of its own
  };
  struct NameMemo {
    FileStamp stamp;
    NameSet names;
    bool endsWithLineEnd = true;
  };

  static void learnLastLine(LastLineMemo& memo, std::string_view text);
  static void learnNames(NameMemo& memo, std::string_view text);

  std::unordered_map<std::string, LastLineMemo> lastLines_;
  std::unordered_map<std::string, NameMemo> names_;
  std::size_t filesRead_ = 0;
};

}  // namespace pinplot
