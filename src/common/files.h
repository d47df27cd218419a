// The working directory and its plain-text files: single-byte text, every line ended by CR LF,
// each file opened, written and closed within one call. Failures throw PinplotError with the
// number the error records carry (53 file not found, 70 permission denied, 75 path/file access).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pinplot {

// Splits text into lines at CR LF, LF or a lone CR; the line ends are not kept. A last line with
// no line end is a line; an empty text has no lines.
std::vector<std::string> splitLines(std::string_view text);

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
  std::vector<std::string> readLines(std::string_view name) const;
  void writeAll(std::string_view name, std::string_view content) const;   // create or replace
  void appendText(std::string_view name, std::string_view content) const;
  // Appends each line followed by CR LF.
  void appendLines(std::string_view name, const std::vector<std::string>& lines) const;
  void writeLines(std::string_view name, const std::vector<std::string>& lines) const;
  // Replace the file's content without a moment where it is missing or half-written.
  void replaceAtomically(std::string_view name, std::string_view content) const;
  void remove(std::string_view name) const;  // throws 53 when missing, 75 for a directory
  // Makes `copyName` (which must not exist) hold the current content of `name`, which stays in
  // place: a second link to the same file where the file system allows, else a copy. Once
  // `name` is replaced atomically, `copyName` keeps the version replaced.
  void preserveAs(std::string_view name, std::string_view copyName) const;
  std::optional<std::uintmax_t> sizeOf(std::string_view name) const;

 private:
  std::filesystem::path root_;
};

}  // namespace pinplot
