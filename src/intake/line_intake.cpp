#include "intake/line_intake.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/datetime.h"
#include "common/error.h"
#include "common/procedure_markers.h"
#include "common/text.h"
#include "pipeline/inspect_data_line.h"
#include "intake/kiss_intake.h"
#include "intake/sent_text.h"
#include "intake/telnet_client.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/serial_port.h"
#include "platform/telnet_socket.h"
#include "window/context.h"

namespace pinplot {

namespace {

constexpr Colour kTelnetLineColour = 0xFF80FF;
constexpr Colour kSerialLineColour = 0x00FFFF;
constexpr Colour kReadErrorColour = 0xFF0000;

// What the assembly of one source's lines keeps between reads.
struct LineAssembly {
  std::string line;      // the characters of the line not yet complete
  bool afterCr = false;  // the last character was a CR: an LF now completes the CR LF pair
  bool cut = false;      // the line being assembled has been cut at its bound
};
struct SerialAssembly : LineAssembly {
  unsigned char lastRead = 0;  // the character read last, which a read error names
};
struct TelnetAssembly : LineAssembly {};

// Appends `c` to a partial line unless the line is full; the first dropped character of a line
// leaves the line's one error record.
void keepWithinBound(Context& ctx, std::string& line, char c, LineAssembly& assembly, std::string_view marker) {
  if (line.size() < kMaxLineLength) {
    line += c;
    return;
  }
  if (assembly.cut) return;
  assembly.cut = true;
  ctx.errors.append(PinplotError(kOutOfStringSpace), marker);
}

// At most one pass of each device waits in the event queue, however busy both are.
void postSerialPass(Context& ctx) {
  if (ctx.state.serialPassPending) return;
  ctx.state.serialPassPending = true;
  ctx.platform.pump().post([&ctx] {
    ctx.state.serialPassPending = false;
    MSComm1_OnComm(ctx, kComEvReceive);
  });
}

void postTelnetPass(Context& ctx) {
  if (ctx.state.telnetPassPending) return;
  ctx.state.telnetPassPending = true;
  ctx.platform.pump().post([&ctx] {
    ctx.state.telnetPassPending = false;
    Winsock1_DataArrival(ctx);
  });
}

struct LineHandledListeners {
  std::vector<LineHandledListener> listeners;
};

struct WorkForFreeIntake {
  std::vector<std::function<void()>> waiting;
};

void resumeWaitingDevices(Context& ctx) {
  // A port that went away may still hold what it received before.
  if (ctx.platform.serial().bytesWaiting() > 0) postSerialPass(ctx);
  if (ctx.platform.telnet().bytesAvailable() > 0) postTelnetPass(ctx);
  for (auto& work : std::exchange(ctx.memos.of<WorkForFreeIntake>().waiting, {})) {
    ctx.platform.pump().post([&ctx, work = std::move(work)] { whenIntakeFree(ctx, work); });
  }
}

// Marks a line as being handled for the lifetime of the guard; on release, data that waited
// in the devices meanwhile are taken up by a fresh pass.
class LineInProgress {
 public:
  explicit LineInProgress(Context& ctx) : ctx_(ctx) { ctx_.state.lineInProgress = true; }
  ~LineInProgress() {
    ctx_.state.lineInProgress = false;
    resumeWaitingDevices(ctx_);
  }
  LineInProgress(const LineInProgress&) = delete;
  LineInProgress& operator=(const LineInProgress&) = delete;

 private:
  Context& ctx_;
};

void recordReadError(Context& ctx) {
  const SerialAssembly& assembly = ctx.memos.of<SerialAssembly>();
  const std::string record = "----------\r\nCom Err62 on char #: " + std::to_string(assembly.lastRead) +
                             "\r\n and dataline$: " + assembly.line + "\r\n";
  ctx.errors.appendText(record);
  ctx.state.callsign.setBackColor(kReadErrorColour);
}

// Reads one character; a read past the end is recorded, gives no character and ends the pass (a
// port that reports characters it cannot deliver must not hold the handler forever).
std::optional<char> readOneCharacter(Context& ctx) {
  try {
    return ctx.platform.serial().readChar();
  } catch (const PinplotError& e) {
    if (e.number() != kInputPastEnd) throw;
    recordReadError(ctx);
    return std::nullopt;
  }
}

// Takes one serial character into the line being assembled; returns true when it ended the line.
bool takeSerialCharacter(Context& ctx, char c) {
  SerialAssembly& assembly = ctx.memos.of<SerialAssembly>();
  assembly.lastRead = static_cast<unsigned char>(c);
  const bool pairedLf = c == '\n' && assembly.afterCr;
  assembly.afterCr = c == '\r';
  if (pairedLf) return false;
  if (!isLineEnd(c)) {
    keepWithinBound(ctx, assembly.line, c, assembly, kMSComm1OnCommMarker);
    return false;
  }
  assembly.line += '\r';
  assembly.cut = false;
  return true;
}

// Reads until the end of a line or until the port is empty. The status line names the time of
// the last read; nothing can look at it between two reads of one pass, so it is written once.
void readSerialCharacters(Context& ctx) {
  MainWindowState& s = ctx.state;
  s.PGMmessage.setText("DATA IN BUFFER SEEN");
  do {
    const std::optional<char> c = readOneCharacter(ctx);
    if (!c || takeSerialCharacter(ctx, *c)) break;
  } while (ctx.platform.serial().bytesWaiting() > 0);
  s.PGMmessage.setText("COM DATA SEEN " + longTime(ctx.platform.clock().now().local));
}

void appendToDebugLog(Context& ctx, LineSource source, std::string_view text) {
  try {
    std::string entry = "[";
    entry += lineSourceWord(source);
    entry += "] ";
    entry += maskLoginPassword(text);
    entry += "\r\n";
    ctx.dir.appendText(kDebugLogName, entry);
  } catch (...) {
    // A debug copy that cannot be written must not cost the line itself.
  }
}

// What every whole line goes through, from a device or made from a TAK event: the record fields'
// marks cleared, the debug log, the report `makeReport` makes of it, and the listeners told.
// `line` is logged before `makeReport` runs, which may take it.
template <class MakeReport>
void handleWholeLine(Context& ctx, const std::string& line, LineSource source, MakeReport&& makeReport) {
  MainWindowState& s = ctx.state;
  const Colour plain = s.rawgpsdata.backColor();
  for (Field* f : {&s.trackname, &s.txfstring, &s.rxfstring, &s.mxfstring}) f->setBackColor(plain);
  if (s.debuglog.visible()) appendToDebugLog(ctx, source, line);
  const Report report = makeReport();
  for (const LineHandledListener& listener : ctx.memos.of<LineHandledListeners>().listeners) listener(report);
}

// Shows the line as far as it came; a complete one is logged and classified, and leaves `line`
// empty for the next.
void completeLine(Context& ctx, std::string& line, LineSource source) {
  MainWindowState& s = ctx.state;
  if (!line.empty() && static_cast<unsigned char>(line[0]) >= 32 && line != "\r") {
    s.incomingdata.setText(line);
  }
  if (line.empty() || !isLineEnd(line.back())) return;
  handleWholeLine(ctx, line, source, [&] { return inspectdataline(ctx, std::exchange(line, std::string()), source); });
}

// The colour of the shown line: lines of a radio, and those of the server or its replay.
Colour lineColourOf(LineSource source) {
  return source == LineSource::Serial || source == LineSource::Kiss ? kSerialLineColour : kTelnetLineColour;
}

}  // namespace

std::string_view lineSourceWord(LineSource source) {
  switch (source) {
    case LineSource::Serial: return "serial";
    case LineSource::Kiss: return "kiss";
    case LineSource::Telnet: return "telnet";
    case LineSource::Import: return "import";
    case LineSource::Shown: return "shown";
    case LineSource::Tak: return "tak";
  }
  return "?";
}

void noteInDebugLog(Context& ctx, LineSource source, std::string_view text) {
  if (ctx.state.debuglog.visible()) appendToDebugLog(ctx, source, text);
}

bool intakeSuspended(const Context& ctx) {
  return ctx.state.lineInProgress || ctx.state.intakePaused();
}

void takeUpWaitingData(Context& ctx) {
  if (!intakeSuspended(ctx)) resumeWaitingDevices(ctx);
}

void whenIntakeFree(Context& ctx, std::function<void()> work) {
  if (intakeSuspended(ctx)) {
    ctx.memos.of<WorkForFreeIntake>().waiting.push_back(std::move(work));
    return;
  }
  work();
}

void handOverReport(Context& ctx, std::string line, LineSource source, const std::function<Report(Context&)>& run) {
  if (intakeSuspended(ctx)) return;
  LineInProgress guard(ctx);
  try {
    MainWindowState& s = ctx.state;
    s.incomingdata.setBackColor(lineColourOf(source));
    s.incomingdata.setText(line);
    handleWholeLine(ctx, line, source, [&] { return run(ctx); });
  } catch (...) {
    // Any other error ends this report.
  }
}

void MSComm1_OnComm(Context& ctx, int eventCode) {
  MainWindowState& s = ctx.state;
  // A KISS TNC's bytes are frames, not lines: they have a reader of their own.
  if (comPortSpeaksKiss(s)) {
    if (eventCode == kComEvReceive) kissPass(ctx, KissLink::Serial);
    return;
  }
  if (intakeSuspended(ctx)) return;  // characters wait in the port for the next pass
  LineInProgress guard(ctx);
  try {
    s.PGMmessage.setText("COMM EVENT SEEN");
    s.PGMmessage.setBackColor(0xFFFFFF);
    if (eventCode != kComEvReceive) return;
    readSerialCharacters(ctx);
    ctx.platform.pump().yield();
    s.incomingdata.setBackColor(kSerialLineColour);
    completeLine(ctx, ctx.memos.of<SerialAssembly>().line, LineSource::Serial);
  } catch (...) {
    // Any other error ends this event; the line being assembled keeps what it had.
  }
}

void handOverLine(Context& ctx, std::string line, LineSource source) {
  if (intakeSuspended(ctx)) return;
  LineInProgress guard(ctx);
  try {
    ctx.state.incomingdata.setBackColor(lineColourOf(source));
    completeLine(ctx, line, source);
  } catch (...) {
    // Any other error ends this line.
  }
}

void Winsock1_DataArrival(Context& ctx) {
  // A line still being handled, or intake paused: the data stay in the socket, in order.
  if (intakeSuspended(ctx)) return;
  TelnetSocket& socket = ctx.platform.telnet();
  TelnetAssembly& assembly = ctx.memos.of<TelnetAssembly>();
  while (socket.bytesAvailable() > 0) {
    const char c = socket.readChar();
    if (c != '\n') {
      keepWithinBound(ctx, assembly.line, c, assembly, kWinsock1DataArrivalMarker);
      continue;
    }
    std::string line = std::exchange(assembly.line, std::string());
    if (line.empty() || line.back() != '\r') line += '\r';
    assembly.cut = false;
    if (!line.empty() && line[0] == '#') readLoginResponse(ctx, line);
    // One line a pass; what follows the LF is taken by the next pass (posted on release).
    handOverLine(ctx, std::move(line), LineSource::Telnet);
    return;
  }
}

const std::string& partialSerialLine(Context& ctx) { return ctx.memos.of<SerialAssembly>().line; }
const std::string& partialTelnetLine(Context& ctx) { return ctx.memos.of<TelnetAssembly>().line; }
std::string takePartialTelnetLine(Context& ctx) { return std::exchange(ctx.memos.of<TelnetAssembly>().line, {}); }
void dropPartialSerialLine(Context& ctx) { ctx.memos.of<SerialAssembly>() = SerialAssembly{}; }

void onLineHandled(Context& ctx, LineHandledListener listener) {
  ctx.memos.of<LineHandledListeners>().listeners.push_back(std::move(listener));
}

void incomingdata_DblClick(Context& ctx) {
  if (ctx.state.lineInProgress) return;
  LineInProgress guard(ctx);
  inspectdataline(ctx, ctx.state.incomingdata.text(), LineSource::Shown);
}

void installIntakeHandlers(Context& ctx) {
  ctx.state.incomingdata.on(Event::DblClick, [&ctx] { incomingdata_DblClick(ctx); });
  // When the pause is lifted, data that waited meanwhile are taken up.
  ctx.state.onIntakeResumed([&ctx] {
    if (!intakeSuspended(ctx)) resumeWaitingDevices(ctx);
  });
}

}  // namespace pinplot
