// The archive export: the current MapTech files and the OziExplorer waypoint file become
// numbered copies under ./data and the sources are removed, so the next reports start fresh.
//
//   ./data/pinplot01.TXF  .RXF  .MXF  .WPT      first archive
//   ./data/pinplot10.TXF  ...                    tenth: no leading zero, no blank
//
// A number is in use when its TXF, RXF or MXF copy exists; a lone WPT copy does not hold it.
// pinplot.wpt is archived when it is there: OziExplorer's live mode writes none, and the three
// MapTech files must still move, or each post would copy them again under a new number.
// The export beeps once, at its end.
#include <filesystem>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/procedure_markers.h"
#include "mapfiles/archives.h"
#include "platform/sound.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr long kLastArchiveNumber = 99999999;
constexpr const char* kWaypointSource = "pinplot.wpt";
constexpr const char* kSources[] = {"pinplot.txf", "pinplot.rxf", "pinplot.mxf", kWaypointSource};
constexpr const char* kCopyExtensions[] = {".TXF", ".RXF", ".MXF", ".WPT"};

// Each statement of the export on its own: a missing source ends the export with its status,
// a missing ./data is made and the statement tried again, anything else is recorded.
class ExportRun {
 public:
  explicit ExportRun(Context& ctx) : ctx_(ctx) {}

  template <class Work>
  void statement(Work&& work) {
    if (ended_) return;
    try {
      work();
    } catch (const std::exception& e) {
      handle(asPinplotError(e), work);
    }
  }
  bool ended() const { return ended_; }

 private:
  template <class Work>
  void handle(const PinplotError& error, Work& work) {
    if (error.number() == kFileNotFound) {
      ctx_.state.PGMmessage.setText("ERR53 File not found in SUBexportarchive");
      ended_ = true;
    } else if (error.number() == kPathNotFound) {
      ctx_.errors.step(kExportArchiveMarker, [&] {
        std::filesystem::create_directory(ctx_.dir.root() / "data");
        work();
      });
    } else {
      ctx_.errors.append(error, kExportArchiveMarker);
    }
  }

  Context& ctx_;
  bool ended_ = false;
};

std::string archiveBaseName(long number) { return "./data/pinplot" + archiveNumberText(number); }

// The copy of a name that holds `number`, or "" when the number is free.
std::string copyHoldingNumber(Context& ctx, long number) {
  const std::string base = archiveBaseName(number);
  if (ctx.dir.exists(base + ".TXF")) return base + ".TXF";
  if (ctx.dir.exists(base + ".RXF")) return base + ".RXF";
  if (ctx.dir.exists(base + ".MXF")) return base + ".MXF";
  return "";
}

// The first free number, or 0 when every number is in use.
long firstFreeNumber(Context& ctx, ExportRun& run) {
  for (long n = 1; n <= kLastArchiveNumber; ++n) {
    std::string holder;
    run.statement([&] { holder = copyHoldingNumber(ctx, n); });
    if (holder.empty()) return n;
    ctx.state.PGMmessage.setText(holder + " Already in use... assign next higher number");
  }
  return 0;
}

void copyToArchive(const WorkDir& dir, const std::string& source, const std::string& copy) {
  const std::string content = dir.readAll(source);
  std::error_code ec;
  if (!std::filesystem::is_directory(dir.root() / "data", ec)) throw PinplotError(kPathNotFound);
  dir.writeAll(copy, content);
}

// The sources there are to archive: the MapTech files always (a missing one ends the export),
// the waypoint file when it exists.
std::vector<std::size_t> sourcesToArchive(const WorkDir& dir) {
  std::vector<std::size_t> sources = {0, 1, 2};
  if (dir.exists(kWaypointSource)) sources.push_back(3);
  return sources;
}

void archiveFiles(Context& ctx, ExportRun& run, long number) {
  const std::string base = archiveBaseName(number);
  const std::vector<std::size_t> sources = sourcesToArchive(ctx.dir);
  for (std::size_t i : sources)
    run.statement([&] { copyToArchive(ctx.dir, kSources[i], base + kCopyExtensions[i]); });
  for (std::size_t i : sources) run.statement([&] { ctx.dir.remove(kSources[i]); });
  run.statement([&] { ctx.state.PGMmessage.setText("Exported as " + base + ".MXF"); });
}

}  // namespace

std::string archiveNumberText(long number) {
  return number < 10 ? "0" + std::to_string(number) : std::to_string(number);
}

void exportarchive_Click(Context& ctx) {
  ExportRun run(ctx);
  const long number = firstFreeNumber(ctx, run);
  if (number != 0) archiveFiles(ctx, run, number);
  run.statement([&] { ctx.state.exportarchive.setCaption("Data files have been Archived."); });
  run.statement([&] { ctx.state.exportarchive.setVisible(false); });
  ctx.platform.sound().beep();
}

}  // namespace pinplot
