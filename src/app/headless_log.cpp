#include "app/headless_log.h"

#include <cstring>
#include <string_view>

#include "common/datetime.h"
#include "common/text.h"
#include "intake/sent_text.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/headless_dialogs.h"
#include "tracking/tracking.h"
#include "window/context.h"

namespace pinplot {

namespace {

// A text on one line: line ends at its end dropped, those inside shown as " | ".
void appendOnOneLine(std::string& line, std::string_view text) {
  const std::string_view shown = withoutLineEnd(text);
  const auto holds = [&shown](char c) { return std::memchr(shown.data(), c, shown.size()) != nullptr; };
  if (!holds('\r') && !holds('\n')) {
    line.append(shown);
    return;
  }
  line += lineBreaksToBars(std::string(shown));
}

}  // namespace

HeadlessLog::HeadlessLog(Context& ctx, std::ostream& out) : ctx_(ctx), out_(out) {
  MainWindowState& s = ctx.state;
  observer_ = s.observe(
      [this, &s](const Field& field, Attr) {
        if (&field == &s.PGMmessage) write("status", field.text());
        if (&field == &s.TelnetActiveLabel) write("telnet", field.caption());
        if (&field == &s.INcomport) write("port", field.caption());
        if (&field == &s.KissActiveLabel) write("kiss", field.caption());
      },
      {.attrs = {Attr::Text}, .fields = {&s.PGMmessage, &s.TelnetActiveLabel, &s.INcomport, &s.KissActiveLabel}});
  watchSentText(ctx, [this](const std::string& device, const std::string& text) { write("sent " + device, text); });
  watchEmergencies(ctx, [this](const std::string& line) { writeAlert(line); });
}

HeadlessLog::~HeadlessLog() {
  ctx_.state.unobserve(observer_);
  watchSentText(ctx_, nullptr);
  watchEmergencies(ctx_, nullptr);
  *flushPending_ = false;
  out_.flush();
}

// A unit's call for help: written whatever else the journal leaves out, and at once.
void HeadlessLog::writeAlert(std::string_view line) {
  write("alert", line);
  out_.flush();
}

void HeadlessLog::write(std::string_view what, std::string_view text) {
  // One line formed in a reused buffer and handed to the stream's buffer whole.
  startLine(ctx_.platform.clock().now().utcSeconds, what);
  appendOnOneLine(line_, text);
  line_ += '\n';
  out_.rdbuf()->sputn(line_.data(), static_cast<std::streamsize>(line_.size()));
  flushSoon();
}

// The line cut back to its start, the stamp and what changed ("2026-12-15T07:30:05Z status: "):
// the start stays in the buffer for the next line of the same second and kind, most lines of an
// import.
void HeadlessLog::startLine(std::int64_t utcSeconds, std::string_view what) {
  if (startLength_ != 0 && startSeconds_ == utcSeconds && startWhat_ == what) {
    line_.resize(startLength_);
    return;
  }
  line_.assign(stampOf(utcSeconds));
  line_ += ' ';
  line_ += what;
  line_ += ": ";
  startSeconds_ = utcSeconds;
  startWhat_.assign(what);
  startLength_ = line_.size();
}

// An import writes many lines a second: the stamp is formed once for each second.
const std::string& HeadlessLog::stampOf(std::int64_t utcSeconds) {
  if (!stamp_ || stampSeconds_ != utcSeconds) {
    stamp_ = utcStamp(utcSeconds);
    stampSeconds_ = utcSeconds;
  }
  return *stamp_;
}

void HeadlessLog::flushSoon() {
  if (*flushPending_) return;
  *flushPending_ = true;
  ctx_.platform.pump().post([pending = flushPending_, &out = out_] {
    if (!*pending) return;
    *pending = false;
    out.flush();
  });
}

}  // namespace pinplot
