// Any bytes from the radio or the server: fed in chunks through the serial and the telnet
// paths and as a KISS TNC's stream, every complete line (and every UI frame's monitor line)
// classified and decoded, and what decodes carried through the pipeline into the data files.
// Nothing may crash, hang or read outside its text, and every complete telnet line (each LF
// ends one) is handed over exactly once, in order, as it came (a CR added where it had none):
// the count of lines the classifier was given from the server is the count of LFs, and the
// debug log holds those lines in that order.
//
// Each input starts as the program starts: the window state as built, no memos, idle devices
// and an empty working directory, so a finding depends on its own input only. The fuzzer runs
// this thousands of times a second, and building a window state costs thousands of
// allocations: one state is built for the whole run and put back into its first form after
// each input, field by field from a copy never used (without raising events: no handler but
// the intake's is installed, and those react to no value), and its plain variables at once.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "intake/kiss_intake.h"
#include "intake/line_intake.h"
#include "support/test_world.h"

namespace {

using pinplot::Field;
using pinplot::FieldKind;
using pinplot::MainWindowState;

// Every file the input wrote, removed. The writers make no subdirectories.
void emptyWorkingDirectory(const std::string& root) {
  DIR* dir = ::opendir(root.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") ::unlink((root + "/" + name).c_str());
  }
  ::closedir(dir);
}

// What the fake devices still hold, or recorded, of the last input.
void idleDevices(pinplot::testing::TestWorld& world) {
  world.serial.received.clear();
  world.telnet.received.clear();
  world.telnet.givenBack.clear();
  world.kiss.received.clear();
  world.dialogs.shown.clear();
  world.serial.written.clear();
  world.telnet.sent.clear();
}

void restoreField(Field& to, const Field& from) {
  to.setCaption(from.text());  // the text without a Change event
  to.setBackColor(from.backColor());
  to.setForeColor(from.foreColor());
  to.setVisible(from.visible());
  to.setEnabled(from.enabled());
  to.setLocked(from.locked());
  to.setTag(from.tag());
  to.setToolTip(from.toolTip());
  to.setInterval(from.interval());
  to.setLeft(from.left());
  to.setTop(from.top());
  to.setWidth(from.width());
  to.setHeight(from.height());
  to.setFontSize(from.fontSize());
  to.setPath(from.path());
  to.setFileName(from.fileName());
  to.setPattern(from.pattern());
  to.setWindowState(from.windowState());
}

// Option buttons are set after every other field is cleared, as setting one clears its group.
void restoreValues(const std::vector<Field*>& to, const std::vector<Field*>& from) {
  for (std::size_t i = 0; i < to.size(); ++i) {
    if (from[i]->value() == 0 || to[i]->kind() != FieldKind::OptionButton) to[i]->setValue(from[i]->value());
  }
  for (std::size_t i = 0; i < to.size(); ++i) {
    if (from[i]->value() != 0 && to[i]->kind() == FieldKind::OptionButton) to[i]->setValue(from[i]->value());
  }
}

void restoreWindowState(MainWindowState& to, const MainWindowState& from) {
  const std::vector<Field*>& toFields = to.allFields();
  const std::vector<Field*>& fromFields = from.allFields();
  for (std::size_t i = 0; i < toFields.size(); ++i) restoreField(*toFields[i], *fromFields[i]);
  restoreValues(toFields, fromFields);
  // The variables that are no fields are plain values, copied as a whole.
  static_cast<pinplot::WindowVariables&>(to) = from;
  for (int n = 1; n <= pinplot::kSlotCount; ++n) to.slots[n].lastheard = from.slots[n].lastheard;
}

struct Run {
  pinplot::testing::TestWorld world;
  const MainWindowState asBuilt;
  pinplot::Context& ctx = world.ctx;
  std::size_t telnetLines = 0;
  Run() { pinplot::installIntakeHandlers(ctx); }
};

void check(bool holds) {
  if (!holds) std::abort();
}

// The telnet lines the bytes hold, as the intake hands them over.
std::vector<std::string> telnetLinesOf(std::string_view bytes) {
  std::vector<std::string> lines;
  for (std::size_t end = bytes.find('\n'); end != std::string_view::npos; end = bytes.find('\n')) {
    std::string line(bytes.substr(0, end));
    if (line.empty() || line.back() != '\r') line += '\r';
    lines.push_back(std::move(line));
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

// Each line in the debug log as "[telnet] line" CR LF, in order, other sources' entries between.
void checkTelnetLines(const std::string& log, const std::vector<std::string>& lines) {
  std::size_t at = 0;
  for (const std::string& line : lines) {
    const std::string entry = "[telnet] " + line + "\r\n";
    at = log.find(entry, at);
    check(at != std::string::npos);
    at += entry.size();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Run run;
  pinplot::testing::TestWorld& world = run.world;
  pinplot::Context& ctx = run.ctx;
  // The memos, the listener's home, start empty for each input.
  run.telnetLines = 0;
  pinplot::onLineHandled(ctx, [](const pinplot::Report& report) {
    if (report.source == pinplot::LineSource::Telnet) ++run.telnetLines;
  });
  world.state.debuglog.setVisible(true);
  world.serial.open(1, "9600,n,8,1");
  // The first byte chooses the chunk size, so lines are split at every place in some run.
  const std::size_t chunk = size == 0 ? 1 : 1 + data[0] % 64;
  for (std::size_t at = 1; at < size; at += chunk) {
    const std::string bytes(reinterpret_cast<const char*>(data + at), std::min(chunk, size - at));
    world.serial.feed(bytes);
    pinplot::MSComm1_OnComm(ctx, pinplot::kComEvReceive);
    world.telnet.feed(bytes);
    pinplot::Winsock1_DataArrival(ctx);
    world.kiss.deliver(bytes, false);
    pinplot::kissPass(ctx, pinplot::KissLink::Tcp);
    world.pump.runPending();
  }
  const std::vector<std::string> lines = size > 1 ? telnetLinesOf(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1))
                                                  : std::vector<std::string>{};
  check(run.telnetLines == lines.size());
  checkTelnetLines(world.dir.readIfExists(pinplot::kDebugLogName).value_or(""), lines);
  // Back to the start for the next input. The state goes back before the memos are dropped, as
  // lifting the pause mark may leave work in them.
  idleDevices(world);
  restoreWindowState(world.state, run.asBuilt);
  world.pump.posted.clear();
  world.memos = pinplot::Memos{};
  emptyWorkingDirectory(world.root.string());
  // The directory's listing takes in the removals now, so what it frees is freed within this
  // input: libFuzzer runs an input again, looking for a leak, when it allocated more than it freed.
  world.dir.otherCase(".");
  return 0;
}
