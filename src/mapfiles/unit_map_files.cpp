// Keeps pinplot.gpx and pinplot.kml in step with the track files pinplotID1.plt to pinplotID8.plt.
//
// After each report written to a track file the stage checks that the track files are as it left
// them but for the one record just appended to the report's slot (device, inode and size of each,
// by one directory lookup apiece). Then it only appends the new point to that slot's track in each
// file and rewrites the last positions at the file's head (see sectioned_file.h), so a report costs
// the same however long the tracks are. Otherwise (the first report, a track file started anew for
// another station, a file deleted or edited, a changed name) it reads the track files and writes
// both files whole.
#include "mapfiles/unit_map_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <functional>
#include <optional>

#include "common/comma_fields.h"
#include "common/error.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/text.h"
#include "mapfiles/map_file_cache.h"
#include "mapfiles/records.h"
#include "mapfiles/save_run.h"
#include "mapfiles/sectioned_file.h"
#include "tracking/units.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr std::size_t kTrackHeaderLines = 6;
constexpr std::size_t kOwnerLine = 5;
constexpr std::size_t kOwnerField = 4;
constexpr std::size_t kTimeField = 7;
constexpr const char* kLiveLinkFile = "pinplot-live.kml";

std::string trackFileName(int slot) { return "pinplotID" + std::to_string(slot) + ".plt"; }

bool inRange(double value, double limit) { return value >= -limit && value <= limit; }

// A position the formats can carry: two plain decimal numbers on the earth.
std::optional<UnitPosition> positionOf(std::string_view latitude, std::string_view longitude) {
  const auto plainDecimal = [](std::string_view text) {
    return !text.empty() && text.find_first_not_of("+-.0123456789") == std::string_view::npos;
  };
  latitude = blanksTrimmed(latitude);
  longitude = blanksTrimmed(longitude);
  if (!plainDecimal(latitude) || !plainDecimal(longitude)) return std::nullopt;
  try {
    if (!inRange(readStrict(latitude), 90) || !inRange(readStrict(longitude), 180)) return std::nullopt;
  } catch (const PinplotError&) {
    return std::nullopt;
  }
  return UnitPosition{std::string(latitude), std::string(longitude)};
}

// Calls `visit` with each line of the named file, read in pieces so that a long file is never held
// whole; the file's stamp, or nothing when there is no such file.
std::optional<FileStamp> forEachLineOfFile(const WorkDir& dir, std::string_view name,
                                           const std::function<void(std::string_view)>& visit) {
  const int fd = dir.openExisting(name, O_RDONLY);
  if (fd < 0 && errno == ENOENT) return std::nullopt;
  if (fd < 0) throwForErrno(errno);
  const std::optional<FileStamp> stamp = stampOfDescriptor(fd);
  std::string carried;
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      throwForErrno(error);
    }
    if (n == 0) break;
    carried.append(chunk, static_cast<std::size_t>(n));
    const std::size_t end = carried.rfind('\n');  // whole lines only: a CR LF is never split
    if (end == std::string::npos) continue;
    forEachLine(std::string_view(carried).substr(0, end + 1), visit);
    carried.erase(0, end + 1);
  }
  ::close(fd);
  forEachLine(carried, visit);
  return stamp;
}

struct SlotTrack {
  std::optional<FileStamp> stamp;  // of the track file as last read or followed; none: no file
  std::string station;             // the station the track file was started for
  std::optional<UnitPosition> last;
  std::string heard;               // the time of the last point, "hh:mm"
};

// Reads a track file: its station, its points (each handed to `point`) and its last point.
SlotTrack readTrackFile(const WorkDir& dir, int slot, const std::function<void(const UnitPosition&)>& point) {
  SlotTrack track;
  std::size_t lineNumber = 0;
  track.stamp = forEachLineOfFile(dir, trackFileName(slot), [&](std::string_view line) {
    ++lineNumber;
    if (lineNumber == kOwnerLine) track.station = fieldAt(readCommaFields(line), kOwnerField);
    if (lineNumber <= kTrackHeaderLines) return;
    const std::vector<std::string> fields = readCommaFields(line);
    if (const std::optional<UnitPosition> position = positionOf(fieldAt(fields, 1), fieldAt(fields, 2))) {
      track.last = *position;
      track.heard = fieldAt(fields, kTimeField);
      if (point) point(*position);
    }
  });
  return track;
}

// A slot's point's name and what its description adds.
struct SlotName {
  std::string name;
  std::string other;
  bool operator==(const SlotName&) const = default;
};
using SlotNames = std::array<SlotName, kSlotCount + 1>;

struct UnitDocument {
  const UnitDocumentFormat& format;
  SectionedFile file;
  std::vector<int> trackSlots;  // the slots whose tracks the file holds, in order
};

// What the stage knows of the track files and its own files between reports.
struct UnitMapFiles {
  bool known = false;
  std::array<SlotTrack, kSlotCount + 1> slots;
  SlotNames names;
  UnitDocument gpx{gpxFormat(), {"pinplot.gpx", "pinplotGPX.tmp"}, {}};
  UnitDocument kml{kmlFormat(), {"pinplot.kml", "pinplotKML.tmp"}, {}};

  void readTrackFiles(const WorkDir& dir) {
    known = false;
    for (int n = 1; n <= kSlotCount; ++n) slots[n] = readTrackFile(dir, n, {});
    known = true;
  }

  // Whether the track files are as last seen but for `record` appended to the slot's file; the
  // slot then takes the report's position as its last one.
  bool follow(const WorkDir& dir, int slot, const UnitPosition* position, const std::string& heard,
              const std::string& record) {
    if (!known || slot == 0 || !slots[slot].stamp) return false;
    for (int n = 1; n <= kSlotCount; ++n) {
      const std::optional<FileStamp> now = stampOfName(dir, trackFileName(n));
      if (n != slot && now != slots[n].stamp) return false;
      if (n == slot && !grewByRecord(slots[n].stamp, now, record)) return false;
      if (n == slot) slots[n].stamp = now;
    }
    if (position) {
      slots[slot].last = *position;
      slots[slot].heard = heard;
    }
    return true;
  }

  static bool grewByRecord(const std::optional<FileStamp>& before, const std::optional<FileStamp>& now,
                           const std::string& record) {
    return before && now && now->device == before->device && now->inode == before->inode &&
           now->size == before->size + static_cast<std::int64_t>(record.size() + 2);
  }

  std::vector<int> slotsWithPoints() const {
    std::vector<int> withPoints;
    for (int n = 1; n <= kSlotCount; ++n) {
      if (slots[n].last) withPoints.push_back(n);
    }
    return withPoints;
  }

  UnitEntry entry(int n) const {
    return {n, names[n].name, slots[n].last.value_or(UnitPosition{}), slots[n].heard, names[n].other};
  }

  std::vector<UnitEntry> entries() const {
    std::vector<UnitEntry> all;
    for (const int n : slotsWithPoints()) all.push_back(entry(n));
    return all;
  }
};

SlotNames namesOf(Context& ctx, const std::array<SlotTrack, kSlotCount + 1>& slots) {
  const MainWindowState& s = ctx.state;
  const Units& units = unitsOf(ctx);
  const bool tactical = s.CheckMapTacticalNames.enabled() && s.CheckMapTacticalNames.value() == 1;
  SlotNames names;
  for (int n = 1; n <= kSlotCount; ++n) {
    names[n] = tactical ? SlotName{slotLabel(s, n), slots[n].station} : SlotName{slots[n].station, units[n].tactical};
  }
  return names;
}

struct KmlIcons {
  std::filesystem::path folder;  // "" until the program names it
  bool written = false;
};

// The slots' icons beside pinplot.kml, each written when it is missing or differs from the
// installed one.
void writeKmlIcons(Context& ctx, const WorkDir& dir) {
  KmlIcons& icons = ctx.memos.of<KmlIcons>();
  if (icons.folder.empty() || icons.written) return;
  const WorkDir installed(icons.folder);
  for (int n = 1; n <= kSlotCount; ++n) {
    const std::string image = installed.readAll(std::string("unit-") + slotLetter(n) + ".png");
    if (dir.readIfExists(kmlIconName(n)) != image) dir.replaceAtomically(kmlIconName(n), image);
  }
  icons.written = true;
}

// The whole file from the track files: the head, one track per slot with points, the end.
void writeWhole(UnitDocument& doc, const UnitMapFiles& memo, const WorkDir& dir) {
  const UnitDocumentFormat& format = doc.format;
  std::vector<SectionSource> sections;
  sections.push_back({[&](FileSink& sink) { sink.write(format.head(memo.entries())); }, ""});
  doc.trackSlots = memo.slotsWithPoints();
  for (const int n : doc.trackSlots) {
    sections.push_back({[&, n](FileSink& sink) {
                          sink.write(format.trackLead(memo.entry(n)));
                          readTrackFile(dir, n, [&](const UnitPosition& p) { sink.write(format.trackPoint(p)); });
                        },
                        format.trackTrailer()});
  }
  sections.push_back({[](FileSink&) {}, format.documentEnd()});
  doc.file.writeWhole(dir, sections);
}

std::optional<std::size_t> sectionOfSlot(const UnitDocument& doc, int slot) {
  for (std::size_t i = 0; i < doc.trackSlots.size(); ++i) {
    if (doc.trackSlots[i] == slot) return i + 1;
  }
  return std::nullopt;
}

// The report's point appended to its slot's track and the head rewritten, when the file is as
// last left and already holds the slot's track; otherwise the whole file.
void bringUpToDate(UnitDocument& doc, const UnitMapFiles& memo, const WorkDir& dir, int followedSlot,
                   const UnitPosition* point) {
  const std::optional<std::size_t> section = followedSlot ? sectionOfSlot(doc, followedSlot) : std::nullopt;
  if (!section || !doc.file.intact(dir, doc.trackSlots.size() + 2)) {
    writeWhole(doc, memo, dir);
    return;
  }
  doc.file.replaceBody(0, doc.format.head(memo.entries()));
  if (point) doc.file.appendToBody(*section, doc.format.trackPoint(*point));
  doc.file.commit(dir);
}

void writeLiveLink(const WorkDir& dir) {
  const std::string link = kmlLiveLink();
  if (dir.readIfExists(kLiveLinkFile) != link) dir.replaceAtomically(kLiveLinkFile, link);
}

}  // namespace

void unitMapFilesStage(SaveRun& run) {
  const MainWindowState& s = run.state();
  if (!s.menucreatemapfilegpxkml.checked()) return;
  const WorkDir& dir = run.dir();
  UnitMapFiles& memo = run.ctx.memos.of<UnitMapFiles>();
  const int slot = s.slots.find(run.report.station);
  const std::optional<UnitPosition> point = positionOf(run.report.latitude, run.report.longitude);
  const UnitPosition* reported = point ? &*point : nullptr;
  bool followed = false;
  run.statement([&] {
    followed = memo.follow(dir, slot, reported, run.records.reporttime, run.records.pltstring) &&
               namesOf(run.ctx, memo.slots) == memo.names;
  });
  if (!followed) {
    run.statementOn(trackFileName(slot == 0 ? 1 : slot), [&] { memo.readTrackFiles(dir); });
    run.statement([&] { memo.names = namesOf(run.ctx, memo.slots); });
  }
  for (UnitDocument* doc : {&memo.gpx, &memo.kml}) {
    run.statementOn(doc->file.name(), [&] { bringUpToDate(*doc, memo, dir, followed ? slot : 0, reported); });
  }
  run.statementOn(kLiveLinkFile, [&] { writeLiveLink(dir); });
  run.statementOn(kmlIconName(1), [&] { writeKmlIcons(run.ctx, dir); });
}

void setKmlIconFolder(Context& ctx, std::filesystem::path folder) {
  ctx.memos.of<KmlIcons>() = {std::move(folder), false};
}

}  // namespace pinplot
