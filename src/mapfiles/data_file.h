// The file operations the data file writer's stages are made of. Each is meant to be one
// statement of the writer: it throws on failure (PinplotError, or std::system_error carrying the
// system's error), and the stage records that and goes on.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mapfiles/map_file_cache.h"

namespace pinplot {

class WorkDir;
struct SaveRun;

inline constexpr std::string_view kLineEnd = "\r\n";

// A data file opened for appending, written line by line (each line ended by CR LF) and closed.
// The lines go to the file in one write at the close.
class AppendFile {
 public:
  enum class Stamped { No, Yes };  // Yes: stamp the file at open and close, for the memos

  AppendFile(const WorkDir& dir, std::string_view name, Stamped stamped = Stamped::No);
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  void open();                            // creates the file when missing
  void writeLine(std::string_view line);  // throws 52 (bad file name or number) when not open
  void close();                           // a file that never opened closes silently

  const std::filesystem::path& path() const { return path_; }
  const std::optional<FileStamp>& openedStamp() const { return opened_; }
  const std::optional<FileStamp>& closedStamp() const { return closed_; }
  const std::string& written() const { return written_; }

 private:
  std::filesystem::path path_;
  Stamped stamped_;
  int fd_ = -1;
  std::string pending_;
  std::string written_;
  std::optional<FileStamp> opened_;
  std::optional<FileStamp> closed_;
};

// The usual statements of a stage on one file: open, write each line, close.
void appendStatements(SaveRun& run, AppendFile& file, const std::vector<const std::string*>& lines);

// The first `count` lines of a file (fewer when it has fewer), read without reading the rest.
std::vector<std::string> readLeadingLines(const std::filesystem::path& path, std::size_t count);

// Rewrites a station-keyed "now" file, which a map program may read at any moment:
//   1. the copy of the previous version, `previousName`, is deleted when it exists;
//   2. the current file, when it exists, becomes that copy (a second link, so it never vanishes)
//      and its lines are read;
//   3. the new file (the new line first, then every earlier line that does not contain `station`,
//      letter case ignored, in order) is written to a temporary file and renamed into place.
// Each step is one statement of the run. The end state: the new file, and the copy holding the
// version it replaced.
void rewriteStationNowFile(SaveRun& run, std::string_view name, std::string_view previousName,
                           const std::string& newLine, const std::string& station);

// The lines joined, each ended by CR LF.
std::string joinLines(const std::vector<std::string>& lines);

}  // namespace pinplot
