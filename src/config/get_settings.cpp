// Reading pinplot.cfg (layout in config_layout.h) at start-up, in two passes over the file:
// first its lines 1 to 15 by position, then, from the marker line on, its key/value records
// item by item. Each value is put back by its line or record of the layout, in the order of the
// file. A value shown in a field goes in through the field, so its handlers run as for the
// operator's own change: the map program that MAPTYPE selects sets its own defaults, and the
// later records put the stored values back over them. No handler saves anything; the saver
// follows the changes of settings, not the fields' events.
//
// While the file is read, the state says settings are loading: handlers show no notices and
// the saver writes nothing; the reading writes the whole file once at its end. From the opening
// of the file on, a step that fails (a line that cannot be read, a value that does not convert)
// is passed over. A file cut short (its last line unended, fewer lines than the positional
// section, a record missing) or holding a value that does not convert would lose settings at
// that write, so its content is kept first as pinplot.cfg.old, and the status line says so.
#include <optional>
#include <string>

#include "common/procedure_markers.h"
#include "common/error.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/text.h"
#include "config/config_items.h"
#include "config/config_layout.h"
#include "config/password.h"
#include "config/settings.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/sound.h"
#include "window/context.h"
#include "window/journal.h"

namespace pinplot {

namespace {

constexpr double kOldestFormat = 1.9;
constexpr double kNewestFormat = 4.1;
constexpr int kLastPositionalLine = 15;

constexpr const char* kFormatPrompt =
    "PINPLOT needs to delete your current configuration file because of changes to its format with this "
    "version!\r"
    "Your old settings are kept in the file pinplot.cfg.old.";

// Whatever happens while the file is read, the mark comes off: with it on, no setting would
// ever be saved again.
class LoadingMark {
 public:
  explicit LoadingMark(Context& ctx) : ctx_(ctx) { ctx_.state.setSettingsLoading(true); }
  ~LoadingMark() { clear(); }
  LoadingMark(const LoadingMark&) = delete;
  LoadingMark& operator=(const LoadingMark&) = delete;
  void clear() noexcept { ctx_.state.setSettingsLoading(false); }

 private:
  Context& ctx_;
};

constexpr const char* kDamagedNotice =
    "pinplot.cfg was cut short or held a setting that could not be read: "
    "the original is kept as pinplot.cfg.old";

// A step of the reading: a failure is passed over without a record. Whether it completed.
template <class Work>
bool quietly(Work&& work) {
  try {
    work();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The file's content; a file that cannot be opened or read counts as ended at its start.
std::string fileContent(Context& ctx) {
  std::string content;
  quietly([&] { content = ctx.dir.readIfExists(kConfigFileName).value_or(""); });
  return content;
}

bool formatSupported(const std::string& line) {
  try {
    const double version = readStrict(line);
    return version >= kOldestFormat && version <= kNewestFormat;
  } catch (const PinplotError&) {
    return false;
  }
}

// The format prompt. OK keeps the file's content aside and deletes the file, so the start-up run
// again finds none; Cancel ends the program at once.
SettingsOutcome refuseFormat(Context& ctx) {
  quietly([&] { ctx.platform.sound().beep(); });
  const MessageAnswer answer = ctx.platform.dialogs().message(
      {.prompt = kFormatPrompt, .buttons = MessageButtons::OkCancel});
  if (answer != MessageAnswer::Ok) {
    ctx.platform.pump().quit();
    return SettingsOutcome::ProgramEnds;
  }
  quietly([&] { ctx.dir.writePrivately(kOldConfigFileName, ctx.dir.readAll(kConfigFileName)); });
  quietly([&] { ctx.dir.remove(kConfigFileName); });
  return SettingsOutcome::StartAgain;
}

// First pass: lines 1 to 15, each applied as soon as it is read. Returns false when the format
// test refuses the file.
bool readPositionalLines(SettingsReading& reading, const std::string& content) {
  const std::vector<std::string> lines = splitLines(content);
  if (lines.size() < kLastPositionalLine || !content.ends_with('\n')) reading.damaged = true;
  for (std::size_t n = 1; n <= lines.size() && n <= kLastPositionalLine; ++n) {
    const std::string& line = lines[n - 1];
    if (n == 2 && !formatSupported(line)) return false;
    const PositionalLine& layout = positionalLines()[n - 1];
    if (layout.apply && !quietly([&] { layout.apply(reading, line); })) reading.damaged = true;
  }
  return true;
}

// Whether the records read leave one out that the file should hold: a writer writes the table in
// order, so a file holds every record up to the last one it knows of. A file from before the
// later records lacks them all; MAPDATAFORMAT is left out when no display format is chosen.
bool recordMissing(const std::vector<bool>& seen) {
  const std::vector<ConfigRecord>& table = configRecords();
  std::size_t last = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (seen[i] || table[i].key == kLastRecordOfEveryFile) last = i;
  }
  for (std::size_t i = 0; i <= last; ++i) {
    if (!seen[i] && table[i].key != kRecordLeftOutByChoice) return true;
  }
  return false;
}

// Second pass: from the marker item on, pairs of a key and its value.
void readRecords(SettingsReading& reading, const std::string& content) {
  ConfigItemReader items(content);
  bool marker = false;
  while (!marker) {
    const std::optional<ConfigItem> item = items.next();
    if (!item) break;
    marker = iequals(item->text, kConfigRecordsMarker);
  }
  if (!marker) return;  // a file from before the records: its positional lines are all it holds
  std::vector<bool> seen(configRecords().size(), false);
  for (;;) {
    const std::optional<ConfigItem> key = items.next();
    const std::optional<ConfigItem> value = key ? items.next() : std::nullopt;
    if (!value) break;
    const ConfigRecord* record = findConfigRecord(key->text);
    if (!record) continue;
    seen[static_cast<std::size_t>(record - configRecords().data())] = true;
    if (!quietly([&] { record->apply(reading, *value, record->slot); })) reading.damaged = true;
  }
  if (recordMissing(seen)) reading.damaged = true;
}

// The file as it was read, kept before the reading's save replaces it.
void keepDamagedOriginal(Context& ctx, const std::string& content) {
  ctx.errors.step(kGetSettingsMarker, [&] { ctx.dir.writePrivately(kOldConfigFileName, content); });
}

// The sound switch is put back last; a file without a SOUND record switches it off.
void applySound(SettingsReading& reading) {
  Field& soundon = reading.ctx.state.soundon;
  if (!reading.sound) {
    quietly([&] { soundon.setValue(0); });
    return;
  }
  const bool applied = quietly([&] {
    const std::int64_t value = itemInteger(*reading.sound);
    if (value != 0 && value != 1) throw PinplotError(kInvalidCall);
    soundon.setValue(static_cast<int>(value));
  });
  if (!applied) reading.damaged = true;
}

}  // namespace

SettingsOutcome getsettings(Context& ctx, const SettingsLinks& links) {
  LoadingMark mark(ctx);
  ctx.errors.step(kGetSettingsMarker, [&] { ctx.state.PGMmessage.setText("LoadingConfiguration"); });
  ctx.errors.step(kGetSettingsMarker, [&] { ctx.platform.pump().yield(); });
  SettingsReading reading{ctx, links.checkimportfilename, std::nullopt};
  const std::string content = fileContent(ctx);
  if (!readPositionalLines(reading, content)) return refuseFormat(ctx);
  // Settings written before the units were followed on APRS-IS lack its record and keep their
  // filter as it was; newer files carry the record.
  quietly([&] { ctx.state.telnetfollowunits.setChecked(false); });
  readRecords(reading, content);
  applySound(reading);
  if (reading.damaged) keepDamagedOriginal(ctx, content);
  mark.clear();
  links.selectmapdatadisplaytype(ctx);
  savesettings(ctx);
  if (reading.damaged) {
    ctx.state.PGMmessage.setText(kDamagedNotice);
    journalEvent(ctx, "settings", kDamagedNotice);
  }
  tellWhenPasswordUnreadable(ctx);
  return SettingsOutcome::Read;
}

void readSettingsOnly(Context& ctx) {
  if (!ctx.dir.exists(kConfigFileName)) return;
  LoadingMark mark(ctx);
  SettingsReading reading{ctx, [](Context&) {}, std::nullopt};
  const std::string content = fileContent(ctx);
  quietly([&] { readPositionalLines(reading, content); });
  readRecords(reading, content);
}

}  // namespace pinplot
