/*
 * Converts a string in one pass, each byte decided on its own with no state carried over.
 */
#include <string>

#include "mapfiles/unit_map_files.h"

namespace pinplot {

std::string xmlText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (byte >= 0x80) {
          // 0xE9 becomes 0xC3 0xA9: the top two bits go into the lead byte, the low six into the
          // second.
          out += static_cast<char>(0xC0 | (byte >> 6));
          out += static_cast<char>(0x80 | (byte & 0x3F));
        } else if (byte >= 0x20 || c == '\t') {
          out += c;
        }
    }
  }
  return out;
}

}  // namespace pinplot
