#include "intake/line_intake.h"

#include <string_view>
#include <utility>
#include <vector>

#include "common/datetime.h"
#include "common/error.h"
#include "common/procedure_markers.h"
#include "common/text.h"
#include "decode/line_classifier.h"
#include "intake/sent_text.h"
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
  bool afterCr = false;  // the last character was a CR: an LF now completes the CR LF pair
  bool cut = false;      // the line being assembled has been cut at its bound
};
struct SerialAssembly : LineAssembly {};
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

bool telnetLineReady(const MainWindowState& s) { return s.TelnetActiveLabel.tag() == "1"; }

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

struct WorkForFreeIntake {
  std::vector<std::function<void()>> waiting;
};

void resumeWaitingDevices(Context& ctx) {
  if (ctx.platform.serial().isOpen() && ctx.platform.serial().bytesWaiting() > 0) postSerialPass(ctx);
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
  const std::string record = "----------\r\nCom Err62 on char #: " +
                             std::to_string(static_cast<unsigned char>(charAt(ctx.state.inputchar, 1))) +
                             "\r\n and dataline$: " + ctx.state.dataline + "\r\n";
  ctx.errors.appendText(record);
  ctx.state.callsign.setBackColor(kReadErrorColour);
}

// Reads one character; a read past the end is recorded, leaves no character and ends the pass
// (a port that reports characters it cannot deliver must not hold the handler forever).
bool readOneCharacter(Context& ctx) {
  MainWindowState& s = ctx.state;
  bool read = true;
  try {
    s.inputchar.assign(1, ctx.platform.serial().readChar());
  } catch (const PinplotError& e) {
    if (e.number() != kInputPastEnd) throw;
    recordReadError(ctx);
    s.inputchar.clear();
    read = false;
  }
  return read;
}

// Takes one serial character into dataline; returns true when it ended the line.
bool takeSerialCharacter(Context& ctx, char c) {
  SerialAssembly& assembly = ctx.memos.of<SerialAssembly>();
  const bool pairedLf = c == '\n' && assembly.afterCr;
  assembly.afterCr = c == '\r';
  if (pairedLf) return false;
  if (!isLineEnd(c)) {
    keepWithinBound(ctx, ctx.state.dataline, c, assembly, kMSComm1OnCommMarker);
    return false;
  }
  ctx.state.dataline += '\r';
  assembly.cut = false;
  return true;
}

// Reads until the end of a line or until the port is empty. The status line names the time of
// the last read; nothing can look at it between two reads of one pass, so it is written once.
void readSerialCharacters(Context& ctx) {
  MainWindowState& s = ctx.state;
  s.PGMmessage.setText("DATA IN BUFFER SEEN");
  do {
    if (!readOneCharacter(ctx) || takeSerialCharacter(ctx, s.inputchar[0])) break;
  } while (ctx.platform.serial().bytesWaiting() > 0);
  s.PGMmessage.setText("COM DATA SEEN " + longTime(ctx.platform.clock().now().local));
}

void appendToDebugLog(Context& ctx) {
  try {
    ctx.dir.appendText(kDebugLogName, maskLoginPassword(ctx.state.dataline) + "\r\n");
  } catch (...) {
    // A debug copy that cannot be written must not cost the line itself.
  }
}

// Steps 9 to 13 of the receive handler: show, and when complete, log and classify.
void completeLine(Context& ctx) {
  MainWindowState& s = ctx.state;
  const std::string& line = s.dataline;
  if (!line.empty() && static_cast<unsigned char>(line[0]) >= 32 && line != "\r") {
    s.incomingdata.setText(line);
  }
  if (line.empty() || !isLineEnd(line.back())) return;
  const Colour plain = s.rawgpsdata.backColor();
  for (Field* f : {&s.trackname, &s.txfstring, &s.rxfstring, &s.mxfstring}) f->setBackColor(plain);
  if (s.debuglog.visible()) appendToDebugLog(ctx);
  inspectdataline(ctx);
  s.dataline.clear();
}

// Runs `work` on `line` in dataline, keeping a partial serial line that was being assembled.
template <class Work>
void withLineInDataline(Context& ctx, std::string line, Work&& work) {
  std::string partial = std::exchange(ctx.state.dataline, std::move(line));
  work();
  ctx.state.dataline = std::move(partial);
}

}  // namespace

bool intakeSuspended(const Context& ctx) {
  return ctx.state.lineInProgress || ctx.state.intakePaused();
}

void whenIntakeFree(Context& ctx, std::function<void()> work) {
  if (intakeSuspended(ctx)) {
    ctx.memos.of<WorkForFreeIntake>().waiting.push_back(std::move(work));
    return;
  }
  work();
}

void MSComm1_OnComm(Context& ctx, int eventCode) {
  MainWindowState& s = ctx.state;
  if (intakeSuspended(ctx)) return;  // characters wait in the port for the next pass
  LineInProgress guard(ctx);
  try {
    if (telnetLineReady(s)) {
      s.incomingdata.setBackColor(kTelnetLineColour);
    } else {
      s.PGMmessage.setText("COMM EVENT SEEN");
      s.PGMmessage.setBackColor(0xFFFFFF);
      if (eventCode != kComEvReceive) return;
      readSerialCharacters(ctx);
      ctx.platform.pump().yield();
      s.incomingdata.setBackColor(kSerialLineColour);
    }
    completeLine(ctx);
  } catch (...) {
    // Any other error ends this event; dataline keeps what it had.
  }
}

void handOverTelnetLine(Context& ctx, std::string line) {
  withLineInDataline(ctx, std::move(line), [&] {
    ctx.state.TelnetActiveLabel.setTag("1");
    MSComm1_OnComm(ctx, 0);
    ctx.state.TelnetActiveLabel.setTag("0");
  });
}

void Winsock1_DataArrival(Context& ctx) {
  MainWindowState& s = ctx.state;
  // A line still being handled, or intake paused: the data stay in the socket, in order.
  if (telnetLineReady(s) || intakeSuspended(ctx)) return;
  TelnetSocket& socket = ctx.platform.telnet();
  TelnetAssembly& assembly = ctx.memos.of<TelnetAssembly>();
  while (socket.bytesAvailable() > 0) {
    const char c = socket.readChar();
    if (c != '\n') {
      keepWithinBound(ctx, s.telnetbuffer, c, assembly, kWinsock1DataArrivalMarker);
      continue;
    }
    std::string line = std::exchange(s.telnetbuffer, std::string());
    if (line.empty() || line.back() != '\r') line += '\r';
    assembly.cut = false;
    // One line a pass; what follows the LF is taken by the next pass (posted on release).
    handOverTelnetLine(ctx, std::move(line));
    return;
  }
}

void incomingdata_DblClick(Context& ctx) {
  if (ctx.state.lineInProgress) return;
  LineInProgress guard(ctx);
  withLineInDataline(ctx, ctx.state.incomingdata.text(), [&] {
    inspectdataline(ctx);
  });
}

void installIntakeHandlers(Context& ctx) {
  ctx.state.incomingdata.on(Event::DblClick, [&ctx] { incomingdata_DblClick(ctx); });
  // When the pause mark is lifted, data that waited meanwhile are taken up.
  ctx.state.observe(
      [&ctx](const Field&, Attr) {
        if (!intakeSuspended(ctx)) resumeWaitingDevices(ctx);
      },
      {.attrs = {Attr::Tag}, .fields = {&ctx.state.MSComm1}});
}

}  // namespace pinplot
