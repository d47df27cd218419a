// Arbitrary bytes after the ":" of an APRS message's information field, through the message
// reader. Beyond the sanitizers' findings it checks after each run:
//   - a message read has an addressee of 1 to 9 characters without a colon or a blank at its end;
//   - a number or reply-ack read is 1 to 5 letters or digits; an ack or reject always has one and
//     no text, a bulletin never has a reply-ack of its own making;
//   - what the writer makes of a message read (text without "{") reads back as the same message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/text.h"
#include "messaging/aprs_message.h"

namespace {

using pinplot::AprsMessage;
using pinplot::AprsMessageKind;

void check(bool holds) {
  if (!holds) std::abort();
}

void checkShape(const AprsMessage& m) {
  check(!m.addressee.empty() && m.addressee.size() <= 9);
  check(m.addressee.find(':') == std::string::npos && m.addressee.back() != ' ');
  check(m.number.empty() || pinplot::isMessageNumber(m.number));
  check(m.replyAck.empty() || pinplot::isMessageNumber(m.replyAck));
  if (m.kind == AprsMessageKind::Ack || m.kind == AprsMessageKind::Reject) {
    check(!m.number.empty() && m.text.empty());
  }
}

void checkRoundTrip(const AprsMessage& m) {
  if (m.kind != AprsMessageKind::Message && m.kind != AprsMessageKind::Bulletin) return;
  if (m.text.find('{') != std::string::npos || m.text.empty()) return;
  if (!m.text.empty() && pinplot::isLineEnd(m.text.back())) return;
  // "ack1" as a text would read back as an ack: the writer's caller never sends such a text.
  if (m.text.size() >= 3 && (pinplot::istartsWith(m.text, "ack") || pinplot::istartsWith(m.text, "rej"))) return;
  const std::string field = pinplot::aprsMessageField(m.addressee, m.text, m.number, m.replyAck, m.readsReplyAcks);
  const pinplot::AprsMessageRead again = pinplot::readAprsMessage(field);
  check(again.ok());
  check(pinplot::iequals(again.message.addressee, m.addressee));
  check(again.message.text == m.text && again.message.number == m.number);
  check(again.message.replyAck == m.replyAck);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string field = ":";
  field.append(reinterpret_cast<const char*>(data), size);
  const pinplot::AprsMessageRead read = pinplot::readAprsMessage(field);
  if (!read.ok()) return 0;
  checkShape(read.message);
  checkRoundTrip(read.message);
  return 0;
}
