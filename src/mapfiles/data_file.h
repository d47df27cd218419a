// The file operations the data file writer's stages are made of. Each is meant to be one
// statement of the writer: it throws PinplotError on failure (a failed system call as the error
// its errno gives), and the stage records that and goes on. Files are found by name as the
// working directory finds them (letter case ignored when the name is not spelt as on disk).
#pragma once

#include <cstddef>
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

  void open();                            // creates the file when there is none
  void writeLine(std::string_view line);  // throws 52 (bad file name or number) when not open
  void close();                           // a file that never opened closes silently

  // Whether a file of the name was there when open was tried (also when opening failed).
  bool existedBeforeOpen() const { return existed_; }
  const std::string& name() const { return name_; }
  const std::optional<FileStamp>& openedStamp() const { return opened_; }
  const std::optional<FileStamp>& closedStamp() const { return closed_; }
  const std::string& written() const { return written_; }

 private:
  const WorkDir& dir_;
  std::string name_;
  Stamped stamped_;
  int fd_ = -1;
  bool existed_ = false;
  std::string pending_;
  std::string written_;
  std::optional<FileStamp> opened_;
  std::optional<FileStamp> closed_;
};

// The statements of a stage on one file: open, the header when the file had to be created (a
// header may hold several lines), each record, close.
void appendStatements(SaveRun& run, AppendFile& file, const std::string* header,
                      const std::vector<const std::string*>& records);

// The first `count` lines of a file (fewer when it has fewer), read without reading the rest;
// nothing when there is no such file.
std::optional<std::vector<std::string>> readLeadingLines(const WorkDir& dir, std::string_view name,
                                                         std::size_t count);

// Rewrites a station-keyed "now" file, which a map program may read at any moment:
//   1. the copy of the previous version, `previousName`, is deleted when it exists;
//   2. the lines of the current file are read, when it exists;
//   3. the new file (the new line first, then every earlier line whose third field is not
//      `station`, letter case ignored, in order) is written to a temporary file that takes the file's place
//      in one step, the version replaced becoming the copy.
// Each step is one statement of the run. The end state: the new file, and the copy holding the
// version it replaced (none when there was none).
void rewriteStationNowFile(SaveRun& run, std::string_view name, std::string_view previousName,
                           const std::string& newLine, const std::string& station);

// The lines joined, each ended by CR LF.
std::string joinLines(const std::vector<std::string>& lines);

}  // namespace pinplot
