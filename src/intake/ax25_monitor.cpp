// An AX.25 UI frame, without its flags and FCS (as KISS carries it), to the TNC-2 monitor line
// that a text TNC prints, SRC>DEST,DIGI1,DIGI2*:info.
//
//   address field: 2 to 10 addresses of 7 bytes, destination, source, then 0 to 8 digipeaters
//     bytes 1-6   the callsign, upper-case letters and digits padded with spaces, each shifted
//                 left one bit (so bit 0 of every one of them is 0)
//     byte 7      H RR SSSS E
//                 |  |  |   `- extension bit: 1 on the last address only
//                 |  |  `- SSID 0-15, printed "-N" after the callsign unless 0
//                 |  `- reserved, normally 11
//                 `- digipeaters: has been repeated; destination and source: the command bit
//   control       03, UI (10, the poll bit, is allowed)
//   PID           F0, no layer 3
//   information   the rest, copied as bytes (NUL and 8-bit bytes too)
//
// The `*` goes after the last digipeater whose H bit is set, the station that was heard; no `*`
// means the source was heard directly. Dire Wolf prints the same (its ax25_format_addrs).
//
// Real frames, as Dire Wolf 1.6 passed them on after demodulating what its gen_packets made of
// the lines shown:
//   a8 64 a4 b2 68 a2 e0   destination T2RY4Q (Mic-E: the latitude 42 29.41 N), SSID byte E0: SSID 0
//   9c 64 a0 b2 92 40 e6   source N2PYI, SSID byte E6: SSID 3
//   ae 92 88 8a 62 40 63   digipeater WIDE1, SSID byte 63: not repeated, SSID 1, the last
//   03 f0                  UI, no layer 3
//   60 68 33 5c 6c 20 ... information `h3\l &/"7Q}  -> N2PYI-3>T2RY4Q,WIDE1-1:`h3\l &/"7Q}
//
//   82 a0 a4 a6 40 40 e0   destination APRS
//   9c 60 86 82 98 98 fe   source N0CALL, SSID byte FE: SSID 15
//   ae 92 88 8a 62 40 e2   WIDE1, SSID byte E2: repeated, SSID 1
//   ae 92 88 8a 64 40 63   WIDE2, SSID byte 63: not repeated, SSID 1, the last
//   03 f0 21 34 32 ...     UI, no layer 3, "!4237.14N/07120.83W#hello"
//                          -> N0CALL-15>APRS,WIDE1-1*,WIDE2-1:!4237.14N/07120.83W#hello
//
//   82 a0 9a 92 60 62 e0   destination APMI01
//   9a 82 b2 ac 92 98 e0   source MAYVIL
//   90 9e 98 98 b2 40 e0   HOLLY, repeated
//   ae 92 88 8a 64 40 e1   WIDE2, repeated, the last: the `*` goes here only
//   03 f0 7d 57 35 ...     a third-party packet "}W5DMH-5>APDR16,TCPIP,MAYVIL*::W5DMH    :Ping{2"
//                          -> MAYVIL>APMI01,HOLLY,WIDE2*:}W5DMH-5>APDR16,TCPIP,MAYVIL*::W5DMH    :Ping{2
#include "intake/ax25_monitor.h"

#include <algorithm>
#include <cstddef>

namespace pinplot {

namespace {

constexpr std::size_t kAddressLength = 7;
constexpr std::size_t kCallsignLength = 6;
constexpr std::size_t kMinAddresses = 2;
constexpr std::size_t kMaxAddresses = 10;
constexpr unsigned char kExtensionBit = 0x01;
constexpr unsigned char kRepeatedBit = 0x80;
constexpr unsigned char kPollBit = 0x10;
constexpr unsigned char kUiControl = 0x03;
constexpr unsigned char kNoLayer3 = 0xF0;

unsigned char byteAt(std::string_view frame, std::size_t at) { return static_cast<unsigned char>(frame[at]); }

int ssidOf(std::string_view frame, std::size_t address) {
  return (byteAt(frame, address * kAddressLength + kCallsignLength) >> 1) & 0x0F;
}

bool repeated(std::string_view frame, std::size_t address) {
  return byteAt(frame, address * kAddressLength + kCallsignLength) & kRepeatedBit;
}

// The number of addresses: the field ends at the first byte with the extension bit, which must
// be the SSID byte of an address.
Ax25Skip countAddresses(std::string_view frame, std::size_t& count) {
  const std::size_t limit = std::min(frame.size(), kMaxAddresses * kAddressLength);
  for (std::size_t at = 0; at < limit; ++at) {
    if (!(byteAt(frame, at) & kExtensionBit)) continue;
    if (at % kAddressLength != kCallsignLength) return Ax25Skip::UnshiftedLetter;
    count = at / kAddressLength + 1;
    return count < kMinAddresses ? Ax25Skip::TooFewAddresses : Ax25Skip::None;
  }
  return limit == kMaxAddresses * kAddressLength ? Ax25Skip::TooManyAddresses : Ax25Skip::NoAddressEnd;
}

Ax25Skip checkUiFrame(std::string_view frame, std::size_t addresses) {
  const std::size_t control = addresses * kAddressLength;
  if (control >= frame.size()) return Ax25Skip::TooShort;
  if ((byteAt(frame, control) & ~kPollBit) != kUiControl) return Ax25Skip::NotUi;
  if (control + 1 >= frame.size()) return Ax25Skip::TooShort;
  if (byteAt(frame, control + 1) != kNoLayer3) return Ax25Skip::OtherProtocol;
  return Ax25Skip::None;
}

bool isCallsignCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Appends the callsign with its SSID; false when it is not letters and digits padded by spaces.
bool appendAddress(std::string_view frame, std::size_t address, std::string& line) {
  const std::size_t start = address * kAddressLength;
  std::size_t length = 0;
  for (std::size_t i = 0; i < kCallsignLength; ++i) {
    const char c = static_cast<char>(byteAt(frame, start + i) >> 1);
    if (c == ' ') continue;
    if (!isCallsignCharacter(c) || length != i) return false;  // a character after padding
    line.push_back(c);
    ++length;
  }
  if (length == 0) return false;
  const int ssid = ssidOf(frame, address);
  if (ssid == 0) return true;
  line.push_back('-');
  if (ssid >= 10) line.push_back('1');
  line.push_back(static_cast<char>('0' + ssid % 10));
  return true;
}

// The digipeater heard: the last one whose H bit is set; 0 when none is (the addresses of
// digipeaters are 2 and up).
std::size_t lastRepeated(std::string_view frame, std::size_t addresses) {
  for (std::size_t a = addresses; a-- > kMinAddresses;) {
    if (repeated(frame, a)) return a;
  }
  return 0;
}

bool appendHeader(std::string_view frame, std::size_t addresses, std::string& line) {
  if (!appendAddress(frame, 1, line)) return false;
  line.push_back('>');
  if (!appendAddress(frame, 0, line)) return false;
  const std::size_t heard = lastRepeated(frame, addresses);
  for (std::size_t a = kMinAddresses; a < addresses; ++a) {
    line.push_back(',');
    if (!appendAddress(frame, a, line)) return false;
    if (a == heard) line.push_back('*');
  }
  return true;
}

}  // namespace

Ax25Skip ax25ToMonitorLine(std::string_view frame, std::string& line) {
  line.clear();
  std::size_t addresses = 0;
  Ax25Skip skip = countAddresses(frame, addresses);
  if (skip == Ax25Skip::None) skip = checkUiFrame(frame, addresses);
  if (skip == Ax25Skip::None && !appendHeader(frame, addresses, line)) skip = Ax25Skip::BadCallsign;
  if (skip != Ax25Skip::None) {
    line.clear();
    return skip;
  }
  line.push_back(':');
  line.append(frame.substr(addresses * kAddressLength + 2));
  return Ax25Skip::None;
}

std::string_view ax25SkipText(Ax25Skip why) {
  switch (why) {
    case Ax25Skip::None:
      return "a UI frame";
    case Ax25Skip::TooShort:
      return "too short";
    case Ax25Skip::NoAddressEnd:
      return "no last address";
    case Ax25Skip::TooFewAddresses:
      return "no source address";
    case Ax25Skip::TooManyAddresses:
      return "more than 10 addresses";
    case Ax25Skip::UnshiftedLetter:
      return "an unshifted callsign";
    case Ax25Skip::BadCallsign:
      return "a callsign not of letters and digits";
    case Ax25Skip::NotUi:
      return "not a UI frame";
    case Ax25Skip::OtherProtocol:
      return "a PID other than F0";
  }
  return "unknown";
}

}  // namespace pinplot
