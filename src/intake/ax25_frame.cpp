// The AX.25 UI frame and the KISS data frame this station transmits; the layout, with the
// worked example, is in ax25_frame.h.
#include "intake/ax25_frame.h"

#include "common/text.h"

namespace pinplot {

namespace {

constexpr unsigned char kFend = 0xC0;
constexpr unsigned char kFesc = 0xDB;
constexpr unsigned char kTfend = 0xDC;
constexpr unsigned char kTfesc = 0xDD;
constexpr unsigned char kUiControl = 0x03;
constexpr unsigned char kNoLayer3 = 0xF0;
constexpr std::size_t kLongestPath = 8;

bool isCallCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Expects a call of at most 6 characters and an SSID of 0 to 15, as parseAx25Address gives: a
// longer call would be cut, and an SSID of 16 would spill into the reserved bits. WIDE2-1 as the
// last address ends in 0x60 | 2 | 1 = 0x63.
void appendAddress(std::string& frame, const Ax25Address& address, unsigned char ssidBase, bool last) {
  for (std::size_t i = 0; i < 6; ++i) {
    const char c = i < address.call.size() ? address.call[i] : ' ';
    frame += static_cast<char>(static_cast<unsigned char>(c) << 1);
  }
  frame += static_cast<char>(ssidBase | (address.ssid << 1) | (last ? 1 : 0));
}

}  // namespace

// Lower case is accepted because the call is put in upper case before its characters are checked.
// "N0CALL" gives SSID 0, while "N0CALL-", "N0CALL-16" and a call of seven characters give none.
std::optional<Ax25Address> parseAx25Address(std::string_view text) {
  const std::size_t dash = text.find('-');
  const std::string call = upper(text.substr(0, dash));
  if (call.empty() || call.size() > 6) return std::nullopt;
  for (char c : call) {
    if (!isCallCharacter(c)) return std::nullopt;
  }
  int ssid = 0;
  if (dash != std::string_view::npos) {
    const std::string_view digits = text.substr(dash + 1);
    // At most two digits, so the sum below stays under 100 before the range test; "07" reads as 7.
    if (digits.empty() || digits.size() > 2) return std::nullopt;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      ssid = ssid * 10 + (c - '0');
    }
    if (ssid > 15) return std::nullopt;
  }
  return Ax25Address{call, ssid};
}

// An empty or blank text gives an empty path, a valid result for sending without digipeaters, and
// differs from none, which means a bad address.
std::optional<std::vector<Ax25Address>> parseAx25Path(std::string_view text) {
  std::vector<Ax25Address> path;
  text = blanksTrimmed(text);
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::optional<Ax25Address> address = parseAx25Address(blanksTrimmed(text.substr(0, comma)));
    // The size is tested before the push, so eight addresses pass and a ninth refuses the whole
    // path instead of being cut off.
    if (!address || path.size() == kLongestPath) return std::nullopt;
    path.push_back(*address);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  }
  return path;
}

// The destination goes first on the air, though a monitor line prints the source first. Receivers
// find the control byte by the end bit, so exactly one address may carry it: the source when the
// path is empty, else the last path entry.
std::string ax25UiFrame(const Ax25Address& source, const Ax25Address& destination,
                        const std::vector<Ax25Address>& path, std::string_view information) {
  std::string frame;
  frame.reserve(7 * (2 + path.size()) + 2 + information.size());
  appendAddress(frame, destination, 0xE0, false);
  appendAddress(frame, source, 0x60, path.empty());
  for (std::size_t i = 0; i < path.size(); ++i) appendAddress(frame, path[i], 0x60, i + 1 == path.size());
  frame += static_cast<char>(kUiControl);
  frame += static_cast<char>(kNoLayer3);
  frame += information;
  return frame;
}

std::string kissDataFrame(std::string_view frame, int channel) {
  std::string out;
  out.reserve(frame.size() + 4);
  out += static_cast<char>(kFend);
  out += static_cast<char>((channel & 0x0F) << 4);
  for (char c : frame) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // A raw C0 in the data would end the frame early, so it goes out as DB DC. DB must then be
    // escaped too, as DB DD, or the receiver would take a plain DB for the start of an escape.
    if (byte == kFend) {
      out += static_cast<char>(kFesc);
      out += static_cast<char>(kTfend);
    } else if (byte == kFesc) {
      out += static_cast<char>(kFesc);
      out += static_cast<char>(kTfesc);
    } else {
      out += c;
    }
  }
  out += static_cast<char>(kFend);
  return out;
}

}  // namespace pinplot
