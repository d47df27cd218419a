#include "intake/kiss_intake.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

#include "common/error.h"
#include "common/procedure_markers.h"
#include "decode/report.h"
#include "intake/kiss_line_reader.h"
#include "intake/line_intake.h"
#include "platform/event_pump.h"
#include "platform/kiss_socket.h"
#include "platform/serial_port.h"
#include "window/context.h"

namespace pinplot {

namespace {

// What a stream has read and not yet handed on, in the order heard.
struct Heard {
  enum class Kind { Line, Skip, Drop };
  Kind kind;
  std::string text;  // the line with its CR, the debug log's note, or the error's description
};

struct KissStream {
  KissLineReader reader;
  std::deque<Heard> heard;
  // Runs on across restarts of the stream, since restartKissStream resets the reader alone.
  std::uint64_t skipped = 0;
  // True while a posted pass has yet to run. With the flag below it keeps a burst of data events
  // from piling up passes: at most one is posted and one waits for the intake.
  bool passPosted = false;
  bool waitingForIntake = false;
};

struct KissStreams {
  KissStream serial;
  KissStream tcp;
};

KissStream& streamOf(Context& ctx, KissLink link) {
  KissStreams& streams = ctx.memos.of<KissStreams>();
  return link == KissLink::Serial ? streams.serial : streams.tcp;
}

std::string_view dropText(KissDrop why) {
  switch (why) {
    case KissDrop::BadEscape: return "KISS frame dropped: a byte other than DC or DD after the escape DB";
    case KissDrop::TooLong: return "KISS frame dropped: longer than 2048 bytes";
  }
  return "KISS frame dropped";
}

// The reader's output, queued as it comes.
class QueueingSink final : public KissLineSink {
 public:
  explicit QueueingSink(KissStream& stream) : stream_(stream) {}
  void kissLine(int, std::string_view line) override {
    // Copied because the view is valid only during this call, while the queue may hold the line
    // for many passes. The channel is not kept.
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line).push_back('\r');
    stream_.heard.push_back({Heard::Kind::Line, std::move(text)});
  }
  void kissFrameSkipped(int channel, Ax25Skip why) override {
    skip("frame skipped on channel " + std::to_string(channel) + ": " + std::string(ax25SkipText(why)));
  }
  void kissOtherCommand(int channel, int command) override {
    skip("frame skipped on channel " + std::to_string(channel) + ": command " + std::to_string(command) +
         ", not data");
  }
  void kissFrameDropped(KissDrop why) override { stream_.heard.push_back({Heard::Kind::Drop, std::string(dropText(why))}); }

 private:
  void skip(std::string note) {
    // Counted before it is printed, so the first skipped frame reads "(1 skipped)".
    note += " (" + std::to_string(++stream_.skipped) + " skipped)";
    stream_.heard.push_back({Heard::Kind::Skip, std::move(note)});
  }
  KissStream& stream_;
};

bool deviceHasData(Context& ctx, KissLink link) {
  if (link == KissLink::Tcp) return ctx.platform.kiss().hasData();
  // A port that went away may still hold what it received before.
  return ctx.platform.serial().bytesWaiting() > 0;
}

// What one pass takes of a serial port in KISS mode: a flood waits in the port (whose buffer is
// bounded) rather than in the intake, and other events run between the pieces.
constexpr std::size_t kSerialKissPiece = 4096;

std::string readSerialBytes(SerialPort& port) {
  std::string bytes;
  try {
    while (bytes.size() < kSerialKissPiece && port.bytesWaiting() > 0) bytes += port.readChar();
  } catch (const PinplotError&) {
    // A port that reports bytes it cannot deliver: what was read is kept, the rest waits.
  }
  return bytes;
}

void readFromDevice(Context& ctx, KissLink link) {
  KissStream& stream = streamOf(ctx, link);
  const std::string bytes = link == KissLink::Tcp ? ctx.platform.kiss().readAll() : readSerialBytes(ctx.platform.serial());
  QueueingSink sink(stream);
  stream.reader.feed(bytes, sink);
}

// Hands on what was heard up to and including the next line.
void handOverNext(Context& ctx, KissStream& stream) {
  while (!stream.heard.empty()) {
    // Taken off the queue before it is handled, so an entry is not handed on twice. With a skip, a
    // line and a second line queued, one call logs the skip, hands over the first line and leaves
    // the second.
    Heard next = std::move(stream.heard.front());
    stream.heard.pop_front();
    switch (next.kind) {
      case Heard::Kind::Skip: noteInDebugLog(ctx, LineSource::Kiss, next.text); break;
      case Heard::Kind::Drop: ctx.errors.append(PinplotError(kDeviceIoError, next.text), kKissReceiveMarker); break;
      case Heard::Kind::Line: handOverLine(ctx, std::move(next.text), LineSource::Kiss); return;
    }
  }
}

void postPass(Context& ctx, KissLink link) {
  KissStream& stream = streamOf(ctx, link);
  if (stream.passPosted) return;
  stream.passPosted = true;
  ctx.platform.pump().post([&ctx, link] {
    // Cleared before the pass runs; otherwise the pass could not post its successor and the
    // remaining lines would wait for the next device event.
    streamOf(ctx, link).passPosted = false;
    kissPass(ctx, link);
  });
}

void passWhenIntakeFree(Context& ctx, KissLink link) {
  KissStream& stream = streamOf(ctx, link);
  if (stream.waitingForIntake) return;
  stream.waitingForIntake = true;
  whenIntakeFree(ctx, [&ctx, link] {
    streamOf(ctx, link).waitingForIntake = false;
    kissPass(ctx, link);
  });
}

}  // namespace

bool comPortSpeaksKiss(const MainWindowState& s) { return s.comportkiss.checked(); }

void kissPass(Context& ctx, KissLink link) {
  if (intakeSuspended(ctx)) {
    passWhenIntakeFree(ctx, link);
    return;
  }
  KissStream& stream = streamOf(ctx, link);
  // Reading only when the queue is empty leaves later bytes in the device until the lines already
  // read are handed over.
  if (stream.heard.empty()) readFromDevice(ctx, link);
  handOverNext(ctx, stream);
  if (!stream.heard.empty() || deviceHasData(ctx, link)) postPass(ctx, link);
}

void endKissStream(Context& ctx, KissLink link) {
  // The order matters: the last bytes go through the reader while it still holds the start of
  // their frame, and only then is it reset. Lines already queued survive the reset and are handed
  // over by the posted pass.
  if (deviceHasData(ctx, link)) readFromDevice(ctx, link);
  restartKissStream(ctx, link);
  if (!streamOf(ctx, link).heard.empty()) postPass(ctx, link);
}

void restartKissStream(Context& ctx, KissLink link) { streamOf(ctx, link).reader.reset(); }

}  // namespace pinplot
