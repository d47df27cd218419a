// Keeps pinplot.gpx and pinplot.kml in step with the units' tracks as the track files
// pinplotID1.plt to pinplotID8.plt hold them.
//
// The stage keeps each slot's points as its track file got them: the position texts of the
// report (so the files write "45.5200" as the track file does), the report's time (the unit's
// last-heard instant) and the station the track file was started for. A point joins when the
// track file stage appended its record; a track file started anew (another station, or the file
// gone, as after a Fresh Start) starts the slot's points anew, and a slot whose track file is gone
// (deleted from the Data menu) loses its points. A track file edited by hand is not read back. When the program starts, the points are taken from the units' tracks as restored
// from pinplot.units, their texts written from the degrees.
//
// Each report then only appends the new point to that slot's track in each file and rewrites the
// last positions at the file's head (see sectioned_file.h), so a report costs the same however
// long the tracks are. Otherwise (the first report, a track started anew, a changed name, a file
// deleted or edited) both files are written whole from the points kept.
#include "mapfiles/unit_map_files.h"

#include <array>
#include <deque>
#include <optional>
#include <string>

#include "common/error.h"
#include "common/numbers.h"
#include "common/text.h"
#include "mapfiles/map_file_cache.h"
#include "mapfiles/records.h"
#include "mapfiles/save_run.h"
#include "mapfiles/sectioned_file.h"
#include "platform/clock.h"
#include "tracking/units.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr const char* kLiveLinkFile = "pinplot-live.kml";
constexpr std::int64_t kSecondsPerDay = 86400;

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

std::string twoDigits(std::int64_t value) {
  return std::string(1, static_cast<char>('0' + value / 10)) + static_cast<char>('0' + value % 10);
}

// The wall clock's "hh:mm" of an instant, at the clock's present offset from UTC.
std::string wallClockMinute(std::int64_t utcSeconds, const ClockReading& now) {
  const std::int64_t wallSeconds = now.local.hour * 3600 + now.local.minute * 60 + now.local.second;
  const std::int64_t offset = wallSeconds - now.utcSeconds % kSecondsPerDay;
  const std::int64_t ofDay = ((utcSeconds + offset) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay;
  return twoDigits(ofDay / 3600) + ":" + twoDigits(ofDay / 60 % 60);
}

struct SlotTrack {
  std::string station;  // the station the track file was started for
  std::deque<UnitMapPoint> points;  // oldest first, at most kTrackLimit
  std::string heard;    // the time of the last point, "hh:mm"

  void add(UnitMapPoint point, std::string time) {
    points.push_back(std::move(point));
    while (points.size() > kTrackLimit) points.pop_front();
    heard = std::move(time);
  }
};

// A restored unit's track as the stage keeps it; the report being written, already in the
// unit's track, is left for the stage to add with its own texts.
SlotTrack trackOfUnit(const Unit& unit, bool reporting, const ClockReading& now) {
  SlotTrack track;
  if (!unit.tracked || unit.track.empty()) return track;
  track.station = blanksTrimmed(unit.callsign);
  std::size_t count = unit.track.size();
  if (reporting && unit.track.back().heardUtc == unit.heardUtc) --count;
  for (std::size_t i = 0; i < count; ++i) {
    const TrackPoint& p = unit.track[i];
    if (const std::optional<UnitPosition> at = positionOf(numberText(p.at.latitude), numberText(p.at.longitude))) {
      track.add({*at, p.heardUtc}, wallClockMinute(p.heardUtc, now));
    }
  }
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

// The slots' points and the stage's own files, kept between reports.
struct UnitMapFiles {
  bool known = false;
  std::array<SlotTrack, kSlotCount + 1> slots;
  SlotNames names;
  bool filesCurrent = false;  // the files hold every point kept (the menu entry was on throughout)
  UnitDocument gpx{gpxFormat(), {"pinplot.gpx", "pinplotGPX.tmp"}, {}};
  UnitDocument kml{kmlFormat(), {"pinplot.kml", "pinplotKML.tmp"}, {}};

  // Forgets the points of each slot whose track file is gone (one directory lookup apiece);
  // whether any were forgotten.
  bool forgetDeletedTracks(const WorkDir& dir) {
    bool forgotten = false;
    for (int n = 1; n <= kSlotCount; ++n) {
      if (slots[n].points.empty() || stampOfName(dir, trackFileName(n))) continue;
      slots[n] = SlotTrack{};
      forgotten = true;
    }
    return forgotten;
  }

  void takeUnitsTracks(const Units& units, int reportSlot, const ClockReading& now) {
    for (int n = 1; n <= kSlotCount; ++n) slots[n] = trackOfUnit(units[n], n == reportSlot, now);
    known = true;
  }

  std::vector<int> slotsWithPoints() const {
    std::vector<int> withPoints;
    for (int n = 1; n <= kSlotCount; ++n) {
      if (!slots[n].points.empty()) withPoints.push_back(n);
    }
    return withPoints;
  }

  UnitEntry entry(int n) const {
    const SlotTrack& track = slots[n];
    return {n, names[n].name, track.points.empty() ? UnitPosition{} : track.points.back().at, track.heard,
            names[n].other};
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

// The whole file from the points kept: the head, one track per slot with points, the end.
void writeWhole(UnitDocument& doc, const UnitMapFiles& memo, const WorkDir& dir) {
  const UnitDocumentFormat& format = doc.format;
  std::vector<SectionSource> sections;
  sections.push_back({[&](FileSink& sink) { sink.write(format.head(memo.entries())); }, ""});
  doc.trackSlots = memo.slotsWithPoints();
  for (const int n : doc.trackSlots) {
    sections.push_back({[&, n](FileSink& sink) {
                          sink.write(format.trackLead(memo.entry(n)));
                          for (const UnitMapPoint& p : memo.slots[n].points) sink.write(format.trackPoint(p));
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
                   const UnitMapPoint* point) {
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
  const WorkDir& dir = run.dir();
  UnitMapFiles& memo = run.ctx.memos.of<UnitMapFiles>();
  const Units& units = unitsOf(run.ctx);
  const int slot = run.trackRecordSlot;
  bool followed = false;
  std::optional<UnitMapPoint> point;
  run.statement([&] {
    const ClockReading now = run.ctx.platform.clock().now();
    if (!memo.known) memo.takeUnitsTracks(units, run.report.slot, now);
    const bool forgotten = memo.forgetDeletedTracks(dir);
    if (slot == 0) return;
    SlotTrack& track = memo.slots[slot];
    followed = !forgotten && !run.trackFileStarted && !track.points.empty();
    if (run.trackFileStarted) track = SlotTrack{std::string(blanksTrimmed(run.report.station)), {}, {}};
    if (const std::optional<UnitPosition> at = positionOf(run.report.latitude, run.report.longitude)) {
      point = UnitMapPoint{*at, units[slot].heardUtc};
      track.add(*point, run.records.reporttime);
    }
  });
  if (!s.menucreatemapfilegpxkml.checked()) {
    memo.filesCurrent = false;
    return;
  }
  run.statement([&] {
    const SlotNames names = namesOf(run.ctx, memo.slots);
    followed = followed && memo.filesCurrent && names == memo.names;
    memo.filesCurrent = true;
    memo.names = names;
  });
  for (UnitDocument* doc : {&memo.gpx, &memo.kml}) {
    run.statementOn(doc->file.name(), [&] { bringUpToDate(*doc, memo, dir, followed ? slot : 0, point ? &*point : nullptr); });
  }
  run.statementOn(kLiveLinkFile, [&] { writeLiveLink(dir); });
  run.statementOn(kmlIconName(1), [&] { writeKmlIcons(run.ctx, dir); });
}

void setKmlIconFolder(Context& ctx, std::filesystem::path folder) {
  ctx.memos.of<KmlIcons>() = {std::move(folder), false};
}

}  // namespace pinplot
