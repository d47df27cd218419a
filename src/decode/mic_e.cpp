// Mic-E: an APRS position packed into the six characters of the destination address and three
// bytes of the information field, and a message code in the destination's first three characters.
// The classifier hands over the whole monitored line; speed, course, symbol, altitude and status
// text are not read.
//
//   SOURCE>DDDDDD,PATH:`LMH...          (the information field begins with ` or ')
//          ||||||
//          |||||`- 6: longitude "W" when its code is 80 or more, else "E"
//          ||||`-- 5: longitude offset +100 when its code is 80 or more
//          |||`--- 4: "N" for "P".."Z", "S" for "0".."9" and "L", otherwise as before
//          `------ 1..6 carry the latitude digits dd mm.hh: the last hexadecimal digit of the
//                  character's code ("0".."9", "P".."Y" give 0..9), while "A".."J", the
//                  custom-message forms, give 0..9
//                  1..3 carry the message bits: 0 for "0".."9" and "L", 1 for "P".."Z"
//                  (standard) or "A".."K" (custom). 111 is Off Duty (custom: C0) down to 001,
//                  Priority (C6); 000 is Emergency.
//   L: longitude degrees + 28 (with the offset; 180..189 -> 100..109, 190..199 -> 0..9)
//   M: minutes + 28 (60 and over wrap back)      H: hundredths of a minute + 28
// The information field is the first ":`" pair's text, else the first ":'" pair's, else the
// line's own first 80 characters. A missing character (short destination or field) is error 5;
// a hexadecimal letter among the degree digits fails the strict reading (error 13).
//
// Real packet (APRS-IS, February 2014):
//   N2PYI-3>T2RY4Q,qAo,WA8LMF-13:`h3\l &/"7Q}
//           422941               `LMH
//           digits 42 29.41; "Y": N; "4": no offset; "Q": W
//           L: h=104-28=76  M: 3=51-28=23  H: \=92-28=64          -> 42.4902 N, 76.394 W
//           TRY: message bits 101, standard: In Service
// The same position with custom-message bits in the first three characters:
//   N2PYI-3>E2CY4Q,qAo,WA8LMF-13:`h3\l &/"7Q}
//           422941                                             -> 42.4902 N, 76.394 W
//           E2C: 101, custom: C2
// An emergency: no message bit set in the first three characters:
//   KF7ABC-9>322U6T,WIDE2-1:`(_fn}Oj/
//            000                                               -> Emergency
// A documented example, whose offset character "P" adds 100 degrees:
//   TEST-1>S32UPT,WIDE2-2:'(_fn}Oj/
//          332504         'LMH
//          L: (=40-28+100=112  M: _=95-28-60=7  H: f=102-28=74  -> 33.4173 N, 112.129 W
#include <optional>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/numbers.h"
#include "common/text.h"
#include "decode/decoder_support.h"
#include "decode/decoders.h"

namespace pinplot {

namespace {

// The code (0..255) of the character at `pos` (from 1); a character that is not there has none.
int codeAt(std::string_view text, std::size_t pos) {
  if (pos < 1 || pos > text.size()) throw PinplotError(kInvalidCall);
  return static_cast<unsigned char>(text[pos - 1]);
}

char destinationDigit(int code) {
  if (code >= 'A' && code <= 'J') return static_cast<char>('0' + (code - 'A'));
  return "0123456789ABCDEF"[code % 16];
}

struct Destination {
  int codes[6];
  std::string digits;
};

// One message bit of a destination character, and whether a 1 is a custom one.
struct MessageBit {
  bool set = false;
  bool custom = false;
  bool valid = true;
};

MessageBit messageBitOf(int code) {
  if ((code >= '0' && code <= '9') || code == 'L') return {};
  if (code >= 'P' && code <= 'Z') return {.set = true};
  if (code >= 'A' && code <= 'K') return {.set = true, .custom = true};
  return {.valid = false};
}

MicEMessage messageOf(const int (&codes)[6]) {
  int bits = 0;
  bool standard = false, custom = false;
  for (int k = 0; k < 3; ++k) {
    const MessageBit bit = messageBitOf(codes[k]);
    if (!bit.valid) return MicEMessage::Unknown;
    bits = bits * 2 + (bit.set ? 1 : 0);
    if (bit.set) (bit.custom ? custom : standard) = true;
  }
  if (bits == 0) return MicEMessage::Emergency;
  if (standard && custom) return MicEMessage::Unknown;
  const int fromOffDuty = 7 - bits;  // 111 is the first of either kind
  return static_cast<MicEMessage>(custom ? static_cast<int>(MicEMessage::Custom0) + fromOffDuty : fromOffDuty);
}

Destination readDestination(std::string_view line) {
  const std::size_t arrow = instrExact(line, ">");
  const std::string text = arrow == 0 ? left(line, 6) : mid(line, arrow + 1, 6);
  Destination d{};
  for (std::size_t k = 0; k < 6; ++k) {
    d.codes[k] = codeAt(text, k + 1);
    d.digits.push_back(destinationDigit(d.codes[k]));
  }
  return d;
}

double latitudeOf(const std::string& digits) {
  const double degrees = readStrict(digits.substr(0, 2));
  const double fraction = readLenient("." + digits.substr(2, 4)) / 60 * 100;
  return degrees + fraction;
}

// The hemisphere of the fourth destination character; none for a character that names neither
// (the shown letter then stays as it was).
std::optional<std::string> northSouthOf(int c4) {
  if (c4 >= 80 && c4 <= 90) return "N";
  if (c4 == 76 || (c4 >= 48 && c4 <= 57)) return "S";
  return std::nullopt;
}

std::string informationField(std::string_view line) {
  std::size_t colon = instrExact(line, ":`");
  if (colon == 0) colon = instrExact(line, ":'");
  return colon == 0 ? left(line, 80) : mid(line, colon + 1, 80);
}

double longitudeOf(std::string_view info, bool offset) {
  int degrees = codeAt(info, 2) - 28;
  int minutes = codeAt(info, 3) - 28;
  const int hundredths = codeAt(info, 4) - 28;
  if (offset) degrees += 100;
  if (degrees >= 180 && degrees <= 189) degrees -= 80;
  if (degrees >= 190 && degrees <= 199) degrees -= 190;
  if (minutes >= 60) minutes -= 60;
  return degrees + (minutes + hundredths / 100.0) / 60;
}

}  // namespace

Decoded micencoded(std::string_view line) {
  return decodeGuarded([&](Decoded& d) {
    const Destination destination = readDestination(line);
    d.micEMessage = messageOf(destination.codes);
    const double latitude = latitudeOf(destination.digits);
    d.latitude = numberText(latitude);
    d.northsouth = northSouthOf(destination.codes[3]);
    const std::string info = informationField(line);
    const double longitude = longitudeOf(info, destination.codes[4] >= 80);
    d.eastwest = destination.codes[5] >= 80 ? "W" : "E";
    setPosition(d, latitude, longitude);
  });
}

}  // namespace pinplot
