// Writing pinplot.cfg (layout in config_layout.h): the positional section, then the marker and
// the key/value records, every value taken from the window state.
//
// Each line is one step. A failing step of the positional section is recorded and the file
// counts as closed, so the lines after it fail in turn until the key/value section opens the
// file again (a positional line left out would shift every later one). A failing key/value
// record is recorded and left out alone: the records after it are written as usual. Error 54
// ends the save at once. The file is assembled in memory as those steps leave it and then replaces the
// old one in a single rename, so nobody ever reads a half-written file and a file that cannot
// be written leaves the old one in place. A pinplot.cfg made read-only is the operator's wish to
// keep it as it is: it is not replaced, and the save counts as failed.
#include "common/procedure_markers.h"
#include "config/settings.h"

#include "common/error.h"
#include "common/text.h"
#include "config/config_layout.h"
#include "config/settings_file.h"
#include "platform/event_pump.h"
#include "window/context.h"

namespace pinplot {

namespace {

// The configuration file as the save's steps have written it so far.
class ConfigFileImage {
 public:
  void create() {
    content_.clear();
    created_ = open_ = true;
  }
  void openForAppend() { open_ = true; }
  void close() { open_ = false; }
  void writeLine(std::string_view line) {
    if (!open_) throw PinplotError(kBadFileName);
    content_ += line;
    content_ += "\r\n";
  }
  bool created() const { return created_; }
  const std::string& content() const { return content_; }

 private:
  std::string content_;
  bool open_ = false;
  bool created_ = false;
};

class SettingsSave {
 public:
  explicit SettingsSave(Context& ctx) : ctx_(ctx) {}

  // Whether every step completed.
  bool run() {
    step([&] {
      ctx_.state.PGMmessage.setText("SavingChanges");
      ctx_.platform.pump().yield();
    });
    // Files are opened and closed within one step everywhere, so none is open to close here.
    writePositionalSection();
    writeRecordSection();
    replaceFile();
    return !failed_;
  }

 private:
  enum class OnFailure { Close, KeepOpen };

  template <class Work>
  void step(Work&& work, OnFailure onFailure = OnFailure::Close) {
    if (ended_) return;
    const bool done = ctx_.errors.step(kSaveSettingsMarker, [&] {
      try {
        work();
      } catch (const PinplotError& e) {
        if (e.number() == kBadFileMode) ended_ = true;
        throw;
      }
    });
    if (!done) failed_ = true;
    if (!done && onFailure == OnFailure::Close) file_.close();
  }

  void writePositionalSection() {
    step([&] { file_.create(); });
    for (const PositionalLine& line : positionalLines()) {
      step([&] { file_.writeLine(storableText(line.text(ctx_))); });
    }
    step([&] { file_.close(); });
  }

  void writeRecordSection() {
    step([&] { file_.openForAppend(); });
    step([&] { file_.writeLine(kConfigRecordsMarker); });
    for (const ConfigRecord& record : configRecords()) {
      step(
          [&] {
            const std::optional<ConfigValue> value = record.value(ctx_, record.slot);
            if (value) file_.writeLine(configRecordLine(record.key, *value));
          },
          OnFailure::KeepOpen);
    }
    step([&] { file_.close(); });
  }

  void replaceFile() {
    if (!file_.created()) return;
    const bool replaced = ctx_.errors.step(kSaveSettingsMarker, [&] {
      if (ctx_.dir.isReadOnly(kConfigFileName)) {
        throw PinplotError(kPermissionDenied, "Permission denied (pinplot.cfg is read-only and is left as it is)");
      }
      ctx_.dir.replacePrivately(kConfigFileName, file_.content());
    });
    if (!replaced) failed_ = true;
  }

  Context& ctx_;
  ConfigFileImage file_;
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace

bool writeSettingsFile(Context& ctx) { return SettingsSave(ctx).run(); }

}  // namespace pinplot
