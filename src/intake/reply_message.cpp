/*
 * A click builds a sentence from the two text fields and the clock, adds its checksum, writes it
 * to the serial port and puts the outcome in the window's caption. The sentence and checksum are
 * made first, so the port and the caption get the same text. An error in one step leaves its
 * variable as it stood, and the next step works with that.
 */
#include "intake/reply_message.h"

#include <cstdio>

#include "common/datetime.h"
#include "intake/kiss_intake.h"
#include "intake/sent_text.h"
#include "intake/serial_port_control.h"
#include "platform/clock.h"
#include "platform/serial_port.h"
#include "window/context.h"

namespace pinplot {

namespace {

// The remainder keeps a year to its last two digits: 2003 gives "03".
std::string twoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

// Each step goes on whatever the one before met: a closed port leaves the reply unsent, shown
// as not sent.
template <class Step>
void ignoringErrors(Step&& step) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

std::string replySentence(std::string_view from, std::string_view message, const LocalTime& when) {
  return "$GPWMS," + std::string(from) + "," + std::string(message) + ",00097E,01,01,0F," + twoDigits(when.year) +
         twoDigits(when.month) + twoDigits(when.day) + "," + twoDigits(when.hour) + twoDigits(when.minute) +
         twoDigits(when.second) + ",000000";
}

std::string nmeaChecksum(std::string_view sentence) {
  unsigned char sum = 0;
  // A leading "$" is skipped and a "*" ends the sum, so "$AB*" gives 41 xor 42 in hex, "03"; an
  // empty sentence gives "00".
  for (std::size_t i = sentence.empty() || sentence[0] != '$' ? 0 : 1; i < sentence.size() && sentence[i] != '*'; ++i) {
    sum ^= static_cast<unsigned char>(sentence[i]);
  }
  char text[4];
  std::snprintf(text, sizeof text, "%02X", sum);
  return text;
}

void CommandMsgSEND_Click(Context& ctx) {
  MainWindowState& s = ctx.state;
  // A sentence would be noise in a KISS TNC's frames.
  if (comPortSpeaksKiss(s)) {
    s.Form5_LabelReplySentString.setCaption(std::string("Reply NOT SENT: ") + kTncSpeaksKiss);
    return;
  }
  LocalTime when;
  std::string sentence, checksum;
  ignoringErrors([&] { when = ctx.platform.clock().now().local; });
  ignoringErrors([&] { sentence = replySentence(s.Form5_TextMsgFrom.text(), s.Form5_TextMsgSend.text(), when); });
  ignoringErrors([&] { checksum = nmeaChecksum(sentence); });
  // Stays false when the write throws, so the caption then reports the reply as not sent.
  bool sent = false;
  ignoringErrors([&] {
    const std::string line = sentence + "*" + checksum + "\r\n";
    ctx.platform.serial().write(line);
    // Asked after the write, so a port found closed by then counts as not sent even if the write
    // raised no error; set before the note, so a failing watcher cannot undo it.
    sent = ctx.platform.serial().isOpen();
    if (sent) noteSent(ctx, "serial", line);
  });
  ignoringErrors([&] {
    s.Form5_LabelReplySentString.setCaption(std::string(sent ? "Reply SENT>> " : "Reply NOT SENT (com port closed)>> ") +
                                            sentence + "*" + checksum + " <CR> <LF>");
  });
}

void installReplyMessageHandlers(Context& ctx) {
  ctx.state.Form5_CommandMsgSEND.on(Event::Click, [&ctx] { CommandMsgSEND_Click(ctx); });
}

}  // namespace pinplot
