/*
 * Writes a CotEvent as one XML document by appending pieces of text to a string, with no XML
 * library. appendCotXml writes the root's attributes, then the point, then the detail; cotXml does
 * the same into a fresh string. Text from the event passes through appendEscaped and its
 * coordinates and other numbers through appendNumber, so a new field has to take one of these two
 * ways to keep the markup intact.
 */
#include "tak/cot_writer.h"

#include <charconv>
#include <cmath>

#include "common/utf8.h"
#include "tak/cot_time.h"

namespace pinplot {

namespace {

// Quotes are escaped too, so one function serves attribute values and element text. Control
// characters other than tab and newline are dropped, since XML 1.0 cannot carry most of them.
void appendEscaped(std::string& out, std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      ++at;
      switch (byte) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
          if (byte >= 0x20 || byte == '\t' || byte == '\n') out += static_cast<char>(byte);
      }
      continue;
    }
    // nextCharacter has to move `at` on, as the loop has no step of its own.
    const char32_t character = nextCharacter(text, at);
    if (character >= 0xA0 && character != 0xFFFE && character != 0xFFFF) out += utf8Of(character);
  }
}

// to_chars writes the shortest text that reads back as the same double, with a decimal point
// whatever the locale: 9999999 comes out without a fraction. That takes at most 24 characters, so
// the buffer is ample.
void appendNumber(std::string& out, double value) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void attribute(std::string& out, std::string_view name, std::string_view value) {
  out += ' ';
  out += name;
  out += "=\"";
  appendEscaped(out, value);
  out += '"';
}

void numberAttribute(std::string& out, std::string_view name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  appendNumber(out, value);
  out += '"';
}

void appendPoint(std::string& out, const CotEvent& e) {
  out += "<point";
  numberAttribute(out, "lat", e.lat);
  numberAttribute(out, "lon", e.lon);
  numberAttribute(out, "hae", e.hae);
  numberAttribute(out, "ce", e.ce);
  numberAttribute(out, "le", e.le);
  out += "/>";
}

void appendEmergency(std::string& out, const CotEvent& e) {
  if (!e.linkUid.empty()) {
    out += "<link";
    attribute(out, "uid", e.linkUid);
    attribute(out, "type", kCotDefaultUnitType);
    attribute(out, "relation", "p-p");
    out += "/>";
  }
  out += "<emergency";
  // Left out unless true; readEmergency takes a missing cancel as false.
  if (e.emergencyCancel) attribute(out, "cancel", "true");
  if (!e.emergencyType.empty()) attribute(out, "type", e.emergencyType);
  out += '>';
  appendEscaped(out, e.emergencyText);
  out += "</emergency>";
}

void appendDetail(std::string& out, const CotEvent& e) {
  out += "<detail>";
  if (e.emergency) appendEmergency(out, e);
  out += "<contact";
  attribute(out, "callsign", e.callsign);
  out += "/>";
  if (!e.groupName.empty()) {
    out += "<__group";
    attribute(out, "name", e.groupName);
    // A group without a role goes out as Team Member; a role without a group is not written.
    attribute(out, "role", e.groupRole.empty() ? "Team Member" : e.groupRole);
    out += "/>";
  }
  if (e.course || e.speed) {
    out += "<track";
    if (e.course) numberAttribute(out, "course", *e.course);
    if (e.speed) numberAttribute(out, "speed", *e.speed);
    out += "/>";
  }
  if (!e.remarks.empty()) {
    out += "<remarks>";
    appendEscaped(out, e.remarks);
    out += "</remarks>";
  }
  out += "</detail>";
}

}  // namespace

void appendCotXml(std::string& out, const CotEvent& e) {
  out += R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><event version="2.0")";
  attribute(out, "uid", e.uid);
  attribute(out, "type", e.type);
  attribute(out, "how", e.how);
  attribute(out, "time", cotTime(e.timeMs));
  attribute(out, "start", cotTime(e.startMs));
  attribute(out, "stale", cotTime(e.staleMs));
  out += '>';
  appendPoint(out, e);
  appendDetail(out, e);
  out += "</event>";
}

std::string cotXml(const CotEvent& event) {
  std::string out;
  out.reserve(640);
  appendCotXml(out, event);
  return out;
}

// The closing dash makes the match end at a whole part: a-f-G-U-C passes, a-f-GX does not.
bool isFriendlyGroundType(const std::string& type) { return type == "a-f-G" || type.starts_with("a-f-G-"); }

}  // namespace pinplot
