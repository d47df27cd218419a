// A data file that is rewritten after every report, that a map program may open at any moment and
// must always find complete, and whose rewrite costs the same however long the file has grown.
//
// The file is a row of sections. Each section is a body (the part that grows or is replaced), then
// blanks up to the section's capacity, then a fixed trailer:
//
//   offset 0         <?xml ...><gpx ...><wpt .../><wpt .../>      body of section 0 (replaced)
//                    ␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠           blanks up to its capacity
//   next section     <trk><name>N0CALL</name><trkseg>             body of section 1 (grows)
//                    <trkpt lat="45.5" lon="-122.6"/>
//                    ␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠␠           blanks up to its capacity
//                    </trkseg></trk>                              trailer of section 1
//   ...              </gpx>                                       trailer of the last section
//
// The formats put the blanks where their syntax allows white space, so every version is a valid
// file. Two copies live on disk: the file and its spare (which holds the version before). A
// commit writes the changes of the previous and of this report into the spare's padding, in place,
// and exchanges the two names in one step; the changed bytes are all that is written. A copy is
// patched only while nobody holds it open (a reader that opened it while it was the file keeps
// reading that version untouched: the copy is then dropped and a fresh one made). A body that
// outgrows its capacity lays the file out anew with room to double, so the rare whole writes
// stay a constant share of the reports.
//
// What the memo knows is checked against the disk at each commit: a file replaced, edited or
// deleted by someone else is reported as not intact, and its writer rebuilds it from its sources.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include "mapfiles/map_file_cache.h"

namespace pinplot {

class WorkDir;

// Writes a new file's content in order, through a small buffer.
class FileSink {
 public:
  explicit FileSink(int fd);
  void write(std::string_view text);
  // Copies `length` bytes from `offset` of another open file.
  void copyFrom(int source, off_t offset, std::size_t length);
  void flush();
  std::size_t written() const { return written_; }

 private:
  int fd_;
  std::string buffer_;
  std::size_t written_ = 0;
};

struct SectionSource {
  std::function<void(FileSink&)> body;  // writes the body
  std::string trailer;
};

class SectionedFile {
 public:
  SectionedFile(std::string name, std::string spareName);

  const std::string& name() const { return name_; }
  // Whether the file on disk is the one last committed, with the given number of sections.
  bool intact(const WorkDir& dir, std::size_t sections) const;

  // Writes the whole file afresh from its sources (also when it does not exist yet).
  void writeWhole(const WorkDir& dir, const std::vector<SectionSource>& sections);

  // Changes for the next commit.
  void replaceBody(std::size_t section, std::string body);
  void appendToBody(std::size_t section, std::string_view text);
  // Puts the changes on disk: patched in place in the spare, or (when a body outgrew its room)
  // the file laid out anew. Throws PinplotError when a step fails; the memo is then dropped, and
  // the next commit finds the file not intact.
  void commit(const WorkDir& dir);

 private:
  struct Placed {
    off_t offset = 0;
    std::size_t capacity = 0;
    std::size_t bodyLength = 0;
    std::size_t widest = 0;  // the longest body either copy has held since the layout
    std::string trailer;
  };
  struct Change {
    bool replaced = false;
    std::string text;  // the new body when replaced, else what is appended
  };
  struct Patch {
    off_t offset;
    std::string text;
  };

  std::string pathOf(const WorkDir& dir, const std::string& name) const;
  bool fitsInPlace() const;
  std::vector<Patch> patchesOfChanges();
  void relayout(const WorkDir& dir);
  void writeSpareAndSwap(const WorkDir& dir, const std::vector<SectionSource>& sections);
  bool spareUsable(const WorkDir& dir) const;
  int openSpareForPatching(const WorkDir& dir);
  void freshSpare(const WorkDir& dir);
  void swap(const WorkDir& dir);
  void forget();

  std::string name_;
  std::string spareName_;
  std::vector<Placed> layout_;
  std::vector<Change> changes_;
  std::vector<Patch> spareBehind_;  // what the spare lacks of the file's version
  std::optional<FileStamp> fileStamp_;
  std::optional<FileStamp> spareStamp_;
};

}  // namespace pinplot
