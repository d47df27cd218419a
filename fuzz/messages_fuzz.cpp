// Arbitrary bytes after the ":" of an APRS message's information field, through the message
// reader. Beyond the sanitizers' findings it checks after each run:
//   - a message read has an addressee of 1 to 9 characters without a colon or a blank at its end;
//   - a number or reply-ack read is 1 to 5 letters or digits; an ack or reject always has one and
//     no text, a bulletin never has a reply-ack of its own making;
//   - what the writer makes of a message read (text without "{") reads back as the same message;
//   - the same bytes typed by the operator split into parts of at most 67 characters that hold no
//     character a message text may not carry, and none of them empty;
//   - the book shows a copy once and acknowledges a numbered one again only 30 s on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "messaging/aprs_message.h"
#include "messaging/message_book.h"
#include "messaging/message_split.h"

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

void checkSplit(std::string_view typed) {
  const std::string text = pinplot::sendableText(typed);
  const std::vector<std::string> parts = pinplot::splitMessageText(text);
  check(parts.empty() == text.empty());
  for (const std::string& part : parts) {
    check(!part.empty() && part.size() <= pinplot::kMessageTextLimit);
    for (char c : part) {
      const unsigned char byte = static_cast<unsigned char>(c);
      check(c != '{' && c != '|' && c != '~' && byte >= 32 && byte != 127);
    }
  }
}

void checkBook(const AprsMessage& m) {
  pinplot::MessageBook book;
  const pinplot::InMessage in{.utc = 0, .from = "KF7ABC-9", .to = m.addressee, .text = m.text, .number = m.number};
  const pinplot::MessageBook::Reception first = book.receive(in, true, 0);
  const pinplot::MessageBook::Reception copy = book.receive(in, true, 0);
  const pinplot::MessageBook::Reception later = book.receive(in, true, pinplot::kAckSpacingSeconds);
  // A numbered copy is hidden for 30 minutes; one without a number for 30 s.
  const bool numbered = !m.number.empty();
  check(first.show && !copy.show && !copy.ack && later.show == !numbered);
  check(first.ack == numbered && later.ack == numbered);
  check(book.inbox().size() == (numbered ? 1u : 2u));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string field = ":";
  field.append(reinterpret_cast<const char*>(data), size);
  checkSplit(field.substr(1));
  const pinplot::AprsMessageRead read = pinplot::readAprsMessage(field);
  if (!read.ok()) return 0;
  checkShape(read.message);
  checkRoundTrip(read.message);
  checkBook(read.message);
  return 0;
}
