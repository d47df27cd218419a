/*
 * Builds the bytes a KISS TNC would deliver, from addresses or from a monitor line. A monitor line
 * is split into addresses, ax25Frame() joins these with control, PID and information, and
 * kissFrame() wraps the result for the link. The functions share no state, and escaping happens
 * only in the KISS step, so a bare frame may contain C0 or DB bytes.
 */
#include "support/ax25_frames.h"

#include <stdexcept>

namespace pinplot::testing {

namespace {

// Seven bytes: the call padded or cut to six characters, each shifted left to leave bit 0 clear,
// then the SSID byte. SSID 1 gives 62, E2 when repeated, and E3 when it is also the last address;
// bit 0 marks the end of the address field.
void appendAddress(std::string& frame, const Ax25Address& address, bool last) {
  std::string call = address.call;
  call.resize(6, ' ');
  for (const char c : call) frame.push_back(static_cast<char>(static_cast<unsigned char>(c) << 1));
  // The two reserved bits are 1, as every TNC sends them.
  unsigned char ssidByte = 0x60 | static_cast<unsigned char>((address.ssid & 0x0F) << 1);
  if (address.repeated) ssidByte |= 0x80;
  if (last) ssidByte |= 0x01;
  frame.push_back(static_cast<char>(ssidByte));
}

// "WIDE2-1*" -> WIDE2, 1, marked.
Ax25Address addressFromText(std::string_view text, bool& starred) {
  starred = !text.empty() && text.back() == '*';
  if (starred) text.remove_suffix(1);
  Ax25Address address;
  const std::size_t dash = text.find('-');
  address.call = std::string(text.substr(0, dash));
  // Without a dash the SSID stays 0; std::stoi throws when no number follows the dash.
  if (dash != std::string_view::npos) address.ssid = std::stoi(std::string(text.substr(dash + 1)));
  return address;
}

std::vector<std::string_view> splitAtCommas(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t comma; (comma = text.find(',', start)) != std::string_view::npos; start = comma + 1) {
    parts.push_back(text.substr(start, comma - start));
  }
  // The rest after the last comma is always added, so even an empty text gives one part and the
  // caller always gets a destination.
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

std::string ax25Frame(const std::vector<Ax25Address>& addresses, std::string_view info, unsigned char control,
                      unsigned char pid) {
  std::string frame;
  for (std::size_t i = 0; i < addresses.size(); ++i) appendAddress(frame, addresses[i], i + 1 == addresses.size());
  frame.push_back(static_cast<char>(control));
  frame.push_back(static_cast<char>(pid));
  frame.append(info);
  return frame;
}

std::string ax25FrameFromMonitorLine(std::string_view line) {
  const std::size_t arrow = line.find('>');
  // The first colon ends the header; later ones belong to the information.
  const std::size_t colon = line.find(':');
  if (arrow == std::string_view::npos || colon == std::string_view::npos || colon < arrow) {
    throw std::invalid_argument("not a monitor line: " + std::string(line));
  }
  bool starred = false;
  const Ax25Address source = addressFromText(line.substr(0, arrow), starred);
  std::vector<Ax25Address> addresses;
  std::size_t lastStarred = 0;
  for (const std::string_view part : splitAtCommas(line.substr(arrow + 1, colon - arrow - 1))) {
    addresses.push_back(addressFromText(part, starred));
    if (starred) lastStarred = addresses.size();
    // The frame has the destination first and the source second, the reverse of the text. For
    // A>B,C,D*:x the list becomes B, A, C, D and lastStarred is 4, so C and D are marked.
    if (addresses.size() == 1) addresses.push_back(source);
  }
  // Digipeaters start at the third address.
  for (std::size_t i = 2; i < lastStarred; ++i) addresses[i].repeated = true;
  return ax25Frame(addresses, line.substr(colon + 1));
}

std::string kissEscaped(std::string_view bytes) {
  std::string escaped;
  // One pass over the input, so an added DB is not escaped again: C0 01 DB becomes DB DC 01 DB DD.
  for (const char c : bytes) {
    if (c == '\xC0') {
      escaped += "\xDB\xDC";
    } else if (c == '\xDB') {
      escaped += "\xDB\xDD";
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

std::string kissFrame(std::string_view data, int channel, int command) {
  const char type = static_cast<char>(((channel & 0x0F) << 4) | (command & 0x0F));
  // The type byte is escaped too, as channel 12 with command 0 makes it C0, which would otherwise
  // read as a frame end.
  return "\xC0" + kissEscaped(std::string(1, type)) + kissEscaped(data) + "\xC0";
}

}  // namespace pinplot::testing
