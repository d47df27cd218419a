// The working directory and its plain-text files: single-byte text, every line ended by CR LF,
// each file opened, written and closed within one call. Failures throw PinplotError with the
// number the error records carry (53 file not found, 70 permission denied, 75 path/file access).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pinplot {

class DirectoryListing;

// Splits text into lines at CR LF, LF or a lone CR; the line ends are not kept. A last line with
// no line end is a line; an empty text has no lines.
std::vector<std::string> splitLines(std::string_view text);

// Reads an open file until `enough` says so (or to its end when none is given), then closes it.
// A failed read throws the error of its errno.
std::string readAndClose(int fd, const std::function<bool(const std::string&)>& enough = {});

// Swaps two existing directory entries in one step: 0 when done, EINVAL when the file system
// cannot exchange, another error number (ENOENT when either is missing) when it failed.
int exchangeEntries(const std::string& a, const std::string& b);

class WorkDir {
 public:
  explicit WorkDir(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }
  // The working directory as text, for the values the behaviour builds from it.
  std::string rootText() const;

  // Path of `name` in the directory, matched without regard to letter case when a file of
  // that name exists in another case; otherwise the name as given.
  std::filesystem::path pathOf(std::string_view name) const;
  // Existence by a directory lookup compared without regard to case.
  bool exists(std::string_view name) const;

  std::string readAll(std::string_view name) const;  // throws 53 when missing
  // The content, or nothing when there is no file of that name.
  std::optional<std::string> readIfExists(std::string_view name) const;
  std::vector<std::string> readLines(std::string_view name) const;
  void writeAll(std::string_view name, std::string_view content) const;   // create or replace
  void appendText(std::string_view name, std::string_view content) const;
  // Appends each line followed by CR LF.
  void appendLines(std::string_view name, const std::vector<std::string>& lines) const;
  void writeLines(std::string_view name, const std::vector<std::string>& lines) const;
  // Opens the file of that name (matched as pathOf does) with open(2) flags, without creating
  // it: the descriptor, or -1 with errno set (ENOENT when there is none).
  int openExisting(std::string_view name, int flags) const;
  // Replace the file's content without a moment where it is missing or half-written: the
  // content is written to a new temporary file of a random name beside it (TemporaryFile), which
  // then takes the file's place in one step. With `previousName`, the version replaced is kept
  // under that name (which should not exist).
  void replaceAtomically(std::string_view name, std::string_view content,
                         std::string_view previousName = {}) const;
  // The same for a file that holds a token or a protected secret: it, and the version kept under
  // `previousName`, are readable by their owner only (0600), whatever the umask.
  void replacePrivately(std::string_view name, std::string_view content, std::string_view previousName = {}) const;
  // writeAll for such a file: 0600, an existing file's mode narrowed to it.
  void writePrivately(std::string_view name, std::string_view content) const;
  void remove(std::string_view name) const;  // throws 53 when missing, 75 for a directory
  bool removeIfExists(std::string_view name) const;  // whether there was a file to remove
  std::optional<std::uintmax_t> sizeOf(std::string_view name) const;
  // Whether a file of that name exists and is not to be written: no write permission in its
  // mode, or none for this process.
  bool isReadOnly(std::string_view name) const;
  // A file whose name matches `name` but for letter case: for a caller that has already found
  // no file spelt exactly so.
  std::optional<std::filesystem::path> otherCase(std::string_view name) const;

 private:
  std::string exactPath(std::string_view name) const;  // the name in the directory, as given
  void writeWith(std::string_view name, std::string_view content, int flags) const;
  void replaceWithMode(std::string_view name, std::string_view content, std::string_view previousName,
                       mode_t mode) const;

  std::filesystem::path root_;
  std::string prefix_;  // the directory with its separator, to put names after
  // The names in the directory, kept for case-blind look-ups; made at the first one.
  mutable std::shared_ptr<DirectoryListing> listing_;
};

}  // namespace pinplot
