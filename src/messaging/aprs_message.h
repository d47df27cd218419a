// An APRS message, bulletin, acknowledgement or rejection: the information field of a packet
// whose data type is ":". The reader takes any bytes after the header's colon; the writer makes
// the information field of what this station sends.
//
//   :ADDRESSEE:text{MM}AA        addressee padded with blanks to 9, text without "{"
//    |        | |   |  `- reply-ack: the number of the last message heard from the addressee
//    |        | |   `- message number, 1 to 5 letters or digits ("MM}" says reply-acks are read)
//    |        | `- text, 0 to 67 characters by the protocol; longer ones are seen on the air
//    `- addressee: a callsign-SSID, a tactical name, ALL/QST/CQ or BLN0-BLNZ
//
//   :KF7ABC-9 :need water{12           message 12 to KF7ABC-9, text "need water"
//   :N0CALL-7 :ack12                   acknowledges message 12 ("ack12}3C" also acks 12)
//   :BLN1     :Net at 1900 local        bulletin 1, never acknowledged
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pinplot {

enum class AprsMessageKind {
  Message,   // a message to a station or a group (ALL, QST, CQ, a tactical name)
  Bulletin,  // BLN0-BLN9, announcements BLNA-BLNZ, group bulletins BLN<digit><name>
  Ack,       // the whole text is "ack" and a number
  Reject,    // the whole text is "rej" and a number
};

struct AprsMessage {
  AprsMessageKind kind = AprsMessageKind::Message;
  std::string addressee;  // blanks at its end dropped
  std::string text;       // without the number; for Ack/Reject ""
  std::string number;     // "" when none; for Ack/Reject the number acknowledged
  std::string replyAck;   // the free acknowledgement of "{MM}AA", "" when none
  bool readsReplyAcks = false;  // the number was written "{MM}" or "{MM}AA"
};

// Why an information field gives no message.
enum class AprsMessageSkip {
  None,
  NotMessage,      // the field does not start with ":"
  NoAddressee,     // no second ":" within 10 characters, or a blank addressee
  AckWithoutNumber,  // "ack" or "rej" with nothing after it
};

struct AprsMessageRead {
  AprsMessageSkip skip = AprsMessageSkip::None;
  AprsMessage message;
  bool ok() const { return skip == AprsMessageSkip::None; }
};

// Reads the information field (starting at its ":" data type); a CR or LF at its end is no part
// of it. Any bytes are read; NUL and 8-bit bytes stay in the text.
AprsMessageRead readAprsMessage(std::string_view information);

// Whether `number` is a message number: 1 to 5 letters or digits.
bool isMessageNumber(std::string_view number);

// ":ADDRESSEE:text{number}replyAck" for a message of ours ("{number}" when replyAck is "" and
// `announceReplyAck`); ":ADDRESSEE:text" when the number is "".
std::string aprsMessageField(std::string_view addressee, std::string_view text, std::string_view number,
                             std::string_view replyAck = {}, bool announceReplyAck = true);
// ":ADDRESSEE:ack12"
std::string aprsAckField(std::string_view addressee, std::string_view number);

// The addressee as the field writes it: upper case, cut or padded with blanks to 9.
std::string paddedAddressee(std::string_view addressee);

}  // namespace pinplot
