// Our compressed-position, object and item decoders against the peer parser js-aprs-fap: the
// positions it gave every such line of the 2014 APRS-IS sample, and a few hand-made lines where
// we differ from it on purpose, recorded by scripts/peer_positions.sh. Each line must give the
// peer's position within 0.0001 degrees, or no position where the peer gives none, unless it is
// one of the deliberate differences below, which must differ.
#include <cmath>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/numbers.h"
#include "common/text.h"
#include "decode/aprs_compressed.h"
#include "decode/aprs_objects.h"

namespace pinplot {
namespace {

// One recorded line: the peer's signed position, or none when it rejected the line.
struct PeerLine {
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::string line;
};

// "<latitude> TAB <longitude> TAB <line>" or "rejected TAB <code> TAB <line>".
std::vector<PeerLine> peerLines(const std::string& file) {
  std::ifstream in(std::string(PINPLOT_TEST_DATA) + "/decode/" + file, std::ios::binary);
  std::vector<PeerLine> out;
  for (std::string text; std::getline(in, text);) {
    const std::size_t first = text.find('\t');
    const std::size_t second = text.find('\t', first + 1);
    PeerLine p{.line = text.substr(second + 1)};
    if (text.substr(0, first) != "rejected") {
      p.latitude = readStrict(text.substr(0, first));
      p.longitude = readStrict(text.substr(first + 1, second - first - 1));
    }
    out.push_back(p);
  }
  return out;
}

// The decoder the dispatch calls for the line's information field.
Decoded ours(const std::string& line) {
  const std::string info = line.substr(line.find(':') + 1);
  switch (info[0]) {
    case ';': return decodeObject(info);
    case ')': return decodeItem(info);
    case '@':
    case '/': return decodeCompressedPosition(std::string_view(info).substr(std::min<std::size_t>(8, info.size())));
    default: return decodeCompressedPosition(std::string_view(info).substr(1));
  }
}

double signedDegrees(const std::optional<std::string>& text, const std::optional<std::string>& hemisphere,
                     const char* negative) {
  const double value = readStrict(text.value_or("x"));
  return iequals(hemisphere.value_or(""), negative) ? -value : value;
}

bool agrees(const Decoded& d, const PeerLine& peer) {
  if (!d.isPosition() || !peer.latitude) return d.isPosition() == peer.latitude.has_value();
  return std::fabs(signedDegrees(d.latitude, d.northsouth, "S") - *peer.latitude) <= 0.0001 &&
         std::fabs(signedDegrees(d.longitude, d.eastwest, "W") - *peer.longitude) <= 0.0001;
}

// Where we differ from the peer on purpose (the hand-made lines of peer_edge_lines.txt).
struct Difference {
  const char* info;  // the information field
  const char* why;
};
const Difference kDeliberateDifferences[] = {
    {";LEADER   _092345z4903.50N/07201.75W>088/036", "a killed object is no unit to follow; the peer still places it"},
    {";SRAL HQ  _100927zS0%E/Th4_a  A", "a killed compressed object, the same"},
    {")AID #2_4903.50N/07201.75WA", "a killed item, the same"},
    {";         *092345z4903.50N/07201.75W>", "a name of blanks only names no unit; the peer takes it"},
    {";LEADER   *0923xxz4903.50N/07201.75W>",
     "the time stamp is not read, as in the @ and / forms; the peer rejects one that is not digits"},
    {"=/{{{{<*e7>7P[", "90.02 degrees south lies off the earth, rejected as a plain position would be; the peer "
                        "has no range check on compressed positions"},
    {"!/5L!!{{{{>7P[", "180.04 degrees east, the same"},
};

const Difference* deliberateDifference(const std::string& line) {
  const std::string info = line.substr(line.find(':') + 1);
  for (const Difference& d : kDeliberateDifferences) {
    if (info == d.info) return &d;
  }
  return nullptr;
}

void compareWithPeer(const std::string& file) {
  const std::vector<PeerLine> lines = peerLines(file);
  ASSERT_FALSE(lines.empty()) << file << " is missing or empty";
  int agreeing = 0;
  int differing = 0;
  for (const PeerLine& peer : lines) {
    const Decoded d = ours(peer.line);
    const Difference* deliberate = deliberateDifference(peer.line);
    if (deliberate) {
      EXPECT_FALSE(agrees(d, peer)) << "listed as a deliberate difference, yet agrees with the peer: " << peer.line;
      ++differing;
    } else {
      EXPECT_TRUE(agrees(d, peer)) << "differs from the peer: " << peer.line << "\n  ours: "
                                   << d.latitude.value_or("-") << " " << d.northsouth.value_or("-") << ", "
                                   << d.longitude.value_or("-") << " " << d.eastwest.value_or("-");
      ++agreeing;
    }
  }
  std::cout << file << ": " << lines.size() << " lines compared, " << agreeing << " agree with the peer, "
            << differing << " deliberate differences\n";
}

TEST(PeerPositions, The2014SampleGivesThePeersPositions) { compareWithPeer("peer_positions_2014.txt"); }

TEST(PeerPositions, HandMadeLinesDifferOnlyWhereWeMeanTo) { compareWithPeer("peer_positions_edges.txt"); }

}  // namespace
}  // namespace pinplot
