// The one saver of pinplot.cfg. The file is written when a line of it would change: each line
// and record of the layout (config_layout.cpp) is rendered as the writer would write it, and
// compared with what the file was last written with.
//
// When it compares:
// - a field that a line or record writes (a callsign, a check box, a file-creation mark, the
//   display format ...) changed: once that change has settled, with the event it raised and
//   what that event's handlers changed, so clearing eight callsigns one by one writes eight
//   times, and choosing a map program writes once, with all it chose;
// - a value held outside the fields (the map program, an import path, the telnet settings, the
//   text editor ...): when its subsystem tells the state it changed (the status board's address,
//   the serial device learnt at an open, the TAK links), and at the end of each act of the
//   operator, so a value changed without either is written at the end of the next act at the
//   latest.
// Never while settings load: the reading writes the whole file once at its end. What the
// start-up fills in (the default import files, the number of the port it opens) counts as
// saved: it is no change of the operator's, and a first run writes no file until one is made.
//
// The writer shows "SavingChanges" in the status line while it writes. After a write at the end
// of an act that showed a message of its own there (the port closed, the connection attempted),
// the act's message is put back: it is what the operator is to read once the act is over. A save
// that failed leaves its warning there instead, whatever the act showed.
//
// The slots' callsigns, tactical names and tracking are the units' (tracking/units.h): a change of
// a unit's is followed as a change of a field is, once it has settled; one made outside any
// change of a field (a unit restored, a unit named by another program) is compared at once.
//
// A callsign put into a slot while the capture of all stations runs is no setting: the capture
// rotates stations through the slots. Such a change is taken as it is, unwritten; a later
// change of a setting writes the file with the slots as they are then.
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/procedure_markers.h"
#include "config/config_layout.h"
#include "config/settings.h"
#include "config/settings_file.h"
#include "tracking/units.h"
#include "window/context.h"
#include "window/journal.h"

namespace pinplot {

namespace {

// One entry per positional line, then per record, in file order: the line as the writer would
// write it; none for a record left out, or for a line that cannot be rendered.
using SettingLines = std::vector<std::optional<std::string>>;

template <class Work>
std::optional<std::string> rendered(Work&& work) {
  try {
    return work();
  } catch (const std::exception&) {
    return std::nullopt;  // the writer records the failure when it writes
  }
}

SettingLines settingLines(Context& ctx) {
  SettingLines lines;
  for (const PositionalLine& line : positionalLines()) {
    lines.push_back(rendered([&]() -> std::optional<std::string> { return storableText(line.text(ctx)); }));
  }
  for (const ConfigRecord& record : configRecords()) {
    lines.push_back(rendered([&]() -> std::optional<std::string> {
      const std::optional<ConfigValue> value = record.value(ctx, record.slot);
      if (!value) return std::nullopt;
      return configRecordLine(record.key, *value);
    }));
  }
  return lines;
}

// What pinplot.cfg was last written with, or the settings as the start-up left them.
struct LastWritten {
  SettingLines lines;
};

// A failure met while rendering the lines that left the file as it was.
struct SaveTrouble {
  bool noted = false;
};

bool takeSaveTrouble(Context& ctx) { return std::exchange(ctx.memos.of<SaveTrouble>().noted, false); }

void warnSaveFailed(Context& ctx) {
  ctx.state.PGMmessage.setText(kSaveFailedWarning);
  journalEvent(ctx, "settings", kSaveFailedWarning);
}

// Writes the file and keeps what it was written with; whether the save went through whole. A
// failed one is not tried again until a setting changes once more.
bool writeNow(Context& ctx) {
  ctx.memos.of<LastWritten>().lines = settingLines(ctx);
  const bool written = writeSettingsFile(ctx);
  return !takeSaveTrouble(ctx) && written;
}

enum class SaveOutcome { Unchanged, Written, Failed };

class SettingsSaver final : public ActivityListener {
 public:
  explicit SettingsSaver(Context& ctx) : ctx_(ctx), state_(ctx.state) {
    Interest interest{.attrs = {Attr::Text, Attr::Value, Attr::Checked}, .fields = {}};
    followLines(interest);
    observer_ = ctx.state.observe(
        [this](const Field&, Attr) {
          if (state_.settingsLoading()) return;
          pending_ = true;
          state_.tellWhenSettled();
        },
        interest);
    messageObserver_ = ctx.state.observe(
        [this](const Field&, Attr) {
          if (!writing_) actMessage_ = true;
        },
        {.attrs = {Attr::Text}, .fields = {&ctx.state.PGMmessage}});
    ctx.state.listen(*this);
    takeSettingsAsSaved(ctx);
  }
  // The context may be gone before the memos are (it is a bundle of references); the state is not.
  ~SettingsSaver() override {
    state_.unlisten(*this);
    state_.unobserve(messageObserver_);
    state_.unobserve(observer_);
  }
  SettingsSaver(const SettingsSaver&) = delete;
  SettingsSaver& operator=(const SettingsSaver&) = delete;

  // The state calls these from the end of a change or an act, exceptions or not: nothing may
  // leave them.
  void actBegins() override { actMessage_ = false; }
  void actEnds() override {
    ctx_.errors.step(kSaveSettingsMarker, [&] {
      const std::string message = state_.PGMmessage.text();
      const bool keepMessage = actMessage_;
      const SaveOutcome outcome = writeIfChanged();
      if (outcome == SaveOutcome::Failed) warnSaveFailed(ctx_);
      if (outcome == SaveOutcome::Written && keepMessage) state_.PGMmessage.setText(message);
    });
  }
  // A unit's callsign, tactical name or tracking changed.
  void unitNamingChanged() {
    if (state_.settingsLoading()) return;
    pending_ = true;
    if (state_.changing()) return state_.tellWhenSettled();
    changeSettles();
  }
  void heldValueChanged() override {
    ctx_.errors.step(kSaveSettingsMarker, [&] {
      if (writeIfChanged() == SaveOutcome::Failed) warnSaveFailed(ctx_);
    });
  }
  void changeSettles() override {
    if (!pending_) return;
    ctx_.errors.step(kSaveSettingsMarker, [&] {
      if (writeIfChanged() == SaveOutcome::Failed) warnSaveFailed(ctx_);
    });
  }

 private:
  // The fields each line and record writes; the lines of the slots' callsigns are kept apart.
  void followLines(Interest& interest) {
    std::size_t index = 0;
    const auto follow = [&](WrittenFields fields, int slot) {
      if (fields) {
        for (const Field* field : fields(state_, slot)) {
          interest.fields.push_back(field);
          if (slot > 0 && field == &state_.slots[slot].CallsignID) callsignLines_.push_back(index);
        }
      }
      ++index;
    };
    for (const PositionalLine& line : positionalLines()) follow(line.fields, line.slot);
    for (const ConfigRecord& record : configRecords()) follow(record.fields, record.slot);
  }

  SaveOutcome writeIfChanged() {
    if (writing_) {
      // A change made while the file is written (its step lets events run) is compared after.
      again_ = true;
      return SaveOutcome::Unchanged;
    }
    if (state_.settingsLoading()) return SaveOutcome::Unchanged;
    writing_ = true;
    bool written = false;
    bool failed = false;
    do {
      again_ = pending_ = false;
      const bool compared = ctx_.errors.step(kSaveSettingsMarker, [&] {
        if (!changed()) {
          failed = takeSaveTrouble(ctx_) || failed;
          return;
        }
        written = true;
        failed = !writeNow(ctx_) || failed;
      });
      failed = !compared || failed;
    } while (again_);
    writing_ = false;
    if (failed) return SaveOutcome::Failed;
    return written ? SaveOutcome::Written : SaveOutcome::Unchanged;
  }

  bool changed() {
    const SettingLines now = settingLines(ctx_);
    SettingLines& last = ctx_.memos.of<LastWritten>().lines;
    if (last.size() != now.size()) return true;
    if (state_.captureallON.checked()) {
      for (std::size_t index : callsignLines_) last[index] = now[index];
    }
    return now != last;
  }

  Context& ctx_;
  MainWindowState& state_;
  int observer_ = 0;
  int messageObserver_ = 0;
  std::vector<std::size_t> callsignLines_;
  bool pending_ = false;     // a followed field changed since the last comparison
  bool actMessage_ = false;  // the act under way showed a message in the status line
  bool writing_ = false;
  bool again_ = false;
};

// The saver, kept for as long as the program's memos.
struct InstalledSaver {
  std::unique_ptr<SettingsSaver> saver;
  bool followsUnits = false;  // the units have the saver's listener (units keep their listeners)
};

constexpr unsigned kSavedUnitAspects = Aspect::Callsign | Aspect::Tactical | Aspect::Tracked;

}  // namespace

void savesettings(Context& ctx) {
  if (ctx.state.settingsLoading()) return;
  if (!writeNow(ctx)) warnSaveFailed(ctx);
}

void noteSaveTrouble(Context& ctx) { ctx.memos.of<SaveTrouble>().noted = true; }

void takeSettingsAsSaved(Context& ctx) { ctx.memos.of<LastWritten>().lines = settingLines(ctx); }

void installSettingsSaver(Context& ctx) {
  InstalledSaver& installed = ctx.memos.of<InstalledSaver>();
  installed.saver.reset();
  installed.saver = std::make_unique<SettingsSaver>(ctx);
  if (std::exchange(installed.followsUnits, true)) return;
  unitsOf(ctx).subscribe([&installed](const Units&, const UnitChange& change) {
    if ((change.aspects & kSavedUnitAspects) != 0 && installed.saver) installed.saver->unitNamingChanged();
  });
}

}  // namespace pinplot
