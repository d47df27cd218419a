// The information field of an APRS message, read and written.
//
//   :ADDRESSEE:text{MM}AA
//   0 1       10 11
//   |          | `- text up to the last "{"; after it the number, "MM}" or "MM}AA"
//   |          `- the colon that ends the addressee: 9 characters, blanks padding the end
//   `- data type
//
//   :KF7ABC-9 :need water{12        addressee "KF7ABC-9", text "need water", number "12"
//   :N0CALL-7 :ack3C}               an ack of "3C" (the part before "}")
//   :N0CALL   :on my way{4D}12      number "4D", reply-ack "12"
#include "messaging/aprs_message.h"

#include "common/text.h"

namespace pinplot {

namespace {

constexpr std::size_t kAddresseeWidth = 9;
constexpr std::size_t kLongestNumber = 5;

bool isLetterOrDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string_view withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool isBulletinAddressee(std::string_view addressee) {
  return addressee.size() >= 4 && istartsWith(addressee, "BLN") && isLetterOrDigit(addressee[3]);
}

// "MM", "MM}" or "MM}AA" after the text's last "{".
bool readNumberPart(std::string_view part, AprsMessage& message) {
  const std::size_t brace = part.find('}');
  const std::string_view number = part.substr(0, brace);
  if (!isMessageNumber(number)) return false;
  message.number = std::string(number);
  if (brace == std::string_view::npos) return true;
  message.readsReplyAcks = true;
  const std::string_view replyAck = part.substr(brace + 1);
  if (isMessageNumber(replyAck)) message.replyAck = std::string(replyAck);
  return true;
}

// "ack12", "ack12}3C", "rej7": the number is the part before "}".
bool readAckOrReject(std::string_view text, AprsMessage& message, AprsMessageSkip& skip) {
  if (text.size() < 3) return false;
  const std::string_view word = text.substr(0, 3);
  const bool ack = iequals(word, "ack");
  if (!ack && !iequals(word, "rej")) return false;
  std::string_view rest = text.substr(3);
  rest = rest.substr(0, rest.find('}'));
  rest = withoutTrailingBlanks(rest);
  if (rest.empty()) {
    skip = AprsMessageSkip::AckWithoutNumber;
    return true;
  }
  if (!isMessageNumber(rest)) return false;  // "acknowledged", "ack please": a plain text
  message.kind = ack ? AprsMessageKind::Ack : AprsMessageKind::Reject;
  message.number = std::string(rest);
  return true;
}

void readTextAndNumber(std::string_view body, AprsMessage& message) {
  const std::size_t brace = body.rfind('{');
  if (brace != std::string_view::npos && readNumberPart(body.substr(brace + 1), message)) {
    message.text = std::string(body.substr(0, brace));
    return;
  }
  // A "{" with no valid number after it (six characters, a blank): the number is not read, and
  // the message is shown as it came, not acknowledged.
  message.text = std::string(body);
}

}  // namespace

bool isMessageNumber(std::string_view number) {
  if (number.empty() || number.size() > kLongestNumber) return false;
  for (char c : number) {
    if (!isLetterOrDigit(c)) return false;
  }
  return true;
}

AprsMessageRead readAprsMessage(std::string_view information) {
  AprsMessageRead read;
  while (!information.empty() && isLineEnd(information.back())) information.remove_suffix(1);
  if (information.empty() || information[0] != ':') {
    read.skip = AprsMessageSkip::NotMessage;
    return read;
  }
  const std::size_t colon = information.find(':', 1);
  const std::string_view addressee =
      colon == std::string_view::npos ? std::string_view() : withoutTrailingBlanks(information.substr(1, colon - 1));
  if (colon == std::string_view::npos || colon > kAddresseeWidth + 1 || blanksTrimmed(addressee).empty()) {
    read.skip = AprsMessageSkip::NoAddressee;
    return read;
  }
  AprsMessage& message = read.message;
  message.addressee = std::string(blanksTrimmed(addressee));
  const std::string_view body = information.substr(colon + 1);
  if (readAckOrReject(body, message, read.skip)) return read;
  message.kind = isBulletinAddressee(message.addressee) ? AprsMessageKind::Bulletin : AprsMessageKind::Message;
  readTextAndNumber(body, message);
  return read;
}

std::string paddedAddressee(std::string_view addressee) {
  std::string padded = upper(addressee.substr(0, kAddresseeWidth));
  padded.resize(kAddresseeWidth, ' ');
  return padded;
}

std::string aprsMessageField(std::string_view addressee, std::string_view text, std::string_view number,
                             std::string_view replyAck, bool announceReplyAck) {
  std::string field = ":" + paddedAddressee(addressee) + ":";
  field += text;
  if (number.empty()) return field;
  field += '{';
  field += number;
  if (!replyAck.empty() || announceReplyAck) {
    field += '}';
    field += replyAck;
  }
  return field;
}

std::string aprsAckField(std::string_view addressee, std::string_view number) {
  return ":" + paddedAddressee(addressee) + ":ack" + std::string(number);
}

}  // namespace pinplot
