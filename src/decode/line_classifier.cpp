/*
 * Rewrites a received line in place until its header ends at the first colon, then names the
 * station that sent it. The repairs hold no state: the caller keeps what headerLine returns and
 * passes it to joinedToHeldHeader with the next line. Time stamps must go before payloadStart is
 * used, since it trusts the first colon, and a stamp holds colons of its own. Positions count from
 * 1, with 0 for not found.
 */
#include "decode/line_classifier.h"

#include "common/comma_fields.h"
#include "common/error.h"
#include "common/text.h"
#include "decode/decoder_support.h"

namespace pinplot {

void repairUiHeader(std::string& line) {
  if (!icontains(line, "<UI>")) return;
  const std::size_t c1 = instrExact(line, ":");
  const std::size_t c2 = c1 == 0 ? 0 : instrExact(line, ":", c1 + 1);
  if (c2 == 0) return;
  // Keeps the first colon and drops all up to and including the second: "<UI>:R:!4916" becomes
  // "<UI>:!4916".
  line = left(line, c1) + mid(line, c2 + 1);
}

void removeTimeStamp(std::string& line) {
  const std::size_t b1 = instrExact(line, "[");
  if (b1 == 0) return;
  const std::size_t b2 = instrExact(line, "]", b1 + 1);
  const std::size_t colon = instrExact(line, ":");
  // Only a colon before the "[" puts the brackets in the payload; in "N0CALL>APRS [12:01:02]:" the
  // first colon lies inside the stamp, so it is removed.
  if (b2 == 0 || (colon != 0 && colon < b1)) return;
  line = left(line, b1 - 1) + right(line, line.size() - b2);
}

std::string headerLine(std::string_view line) {
  // The last character is taken to be the line end, so the colon is looked for just before it.
  if (line.size() < 2 || line[line.size() - 2] != ':') return "";
  return left(line, line.size() - 1);
}

namespace {

bool beginsLikeAPayload(std::string_view line) {
  for (const char* start : {"'", "`", "}", "$GPGGA", "$GPRMC", "@", "/", "=", "!"}) {
    if (istartsWith(line, start)) return true;
  }
  return false;
}

// The position of the ">" that ends a source of one to nine characters; 0 when the header
// has no such source.
std::size_t shortSourceEnd(std::string_view header) {
  const std::size_t gt = instrExact(header, ">");
  return gt >= 2 && gt <= 10 ? gt : 0;
}

// The station of a sentence: field `n`; a sentence with fewer fields gives the empty text and
// its error.
StationFound stationField(StationMarker marker, std::vector<std::string> fields, std::size_t n) {
  StationFound found{.marker = marker};
  if (fields.size() < n) found.error = kInputPastEnd;
  // Read before the fields are moved away below.
  found.station = fieldAt(fields, n);
  found.fields = std::move(fields);
  return found;
}

// The GPWPL station is the waypoint name, up to its checksum.
std::string waypointName(const std::string& field) {
  const std::size_t star = instrExact(field, "*");
  return star == 0 ? field : left(field, star - 1);
}

}  // namespace

std::string joinedToHeldHeader(std::string_view header, std::string line) {
  if (header.empty() || !beginsLikeAPayload(line)) return line;
  // The header's own colon is kept as the separator.
  return left(header, instrExact(header, ":")) + line;
}

void joinHeaderSplitByCr(std::string& line) {
  if (shortSourceEnd(line) == 0) return;
  const std::size_t start = payloadStart(line);
  if (charAt(line, start) == '\r') line.erase(start - 1, 1);
}

bool unwrapThirdParty(std::string& line) {
  if (charAt(line, payloadStart(line)) != '}') return false;
  const std::size_t at = instrExact(line, ":}");
  // A line that is itself "}..." without any colon has at = 0, and mid from 2 then drops just the
  // "}".
  line = left(mid(line, at + 2), 99);
  return true;
}

std::size_t payloadStart(std::string_view line) {
  const std::size_t colon = instrExact(line, ":");
  return colon == 0 ? 1 : colon + 1;
}

StationFound findStation(std::string_view line) {
  // The source goes first: a packet from KB7XYZ carrying a $GPWPL for TEAM7 gives KB7XYZ. The
  // sentences are searched only when no source of one to nine characters is found.
  if (const std::size_t gt = shortSourceEnd(line); gt != 0) {
    return {.marker = StationMarker::Source, .station = left(line, gt - 1)};
  }
  if (icontains(line, "$GPWGT")) return stationField(StationMarker::Gpwgt, sentenceFields(line, "$GPWGT"), 10);
  if (icontains(line, "$GPWMS TEMPORARY DISABLE")) {
    // Counted from the start of the line, unlike the other two sentences.
    return stationField(StationMarker::Gpwms, readCommaFields(line), 10);
  }
  if (icontains(line, "$GPWPL")) {
    StationFound found = stationField(StationMarker::Gpwpl, sentenceFields(line, "$GPWPL"), 6);
    found.station = waypointName(found.station);
    return found;
  }
  return {};
}

std::string trackName(std::string_view station) {
  if (!station.empty() && station[0] == ',') station.remove_prefix(1);
  return std::string(station);
}

}  // namespace pinplot
