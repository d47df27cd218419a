/*
 * Feeds AX.25 frames to ax25ToMonitorLine and checks both of its results: the monitor line of a UI
 * frame, and the reason given for a frame it skips. Frames come from the shared builder, from
 * bytes of Dire Wolf, or from a good frame with one byte changed or its end cut off. One
 * parameterized suite holds the lines and another the skips; both hand in a line that already has
 * text, so that leftovers show. Between them a round trip ties the builder to the decoder.
 */
#include "intake/ax25_monitor.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/ax25_frames.h"

namespace pinplot {
namespace {

using testing::Ax25Address;
using testing::ax25Frame;
using namespace std::string_literals;

const Ax25Address kDest{"APRS"};
const Ax25Address kSource{"N0CALL", 7};

// The third member is the repeated mark here; in a destination or source the same member sets the
// command bit, which must not yield a star.
Ax25Address digi(std::string call, int ssid, bool repeated) { return Ax25Address{std::move(call), ssid, repeated}; }

// PrintTo below has to stay in this struct's namespace, where gtest finds it by argument-dependent
// lookup; otherwise gtest falls back to dumping the object's bytes.
struct LineCase {
  const char* fault;  // what a decoder that fails the row gets wrong
  // A std::string, as frames hold NULs and bytes above 7F; a literal with a NUL needs the s
  // suffix, or the text would end there.
  std::string frame;
  std::string line;
};

// A failing row is named by the fault it catches.
void PrintTo(const LineCase& row, std::ostream* out) { *out << row.fault; }

class Ax25LineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(Ax25LineTest, UiFrameBecomesItsMonitorLine) {
  // Old text in the line makes a decoder that appends instead of replacing fail.
  std::string line = "left from the frame before";
  // ASSERT, because a skipped frame leaves no line worth comparing.
  ASSERT_EQ(ax25ToMonitorLine(GetParam().frame, line), Ax25Skip::None) << GetParam().fault;
  EXPECT_EQ(line, GetParam().line) << GetParam().fault;
}

// Expected lines read source>destination, then the digipeaters, a colon and the information
// unchanged. SSID 0 is left out, and one star follows the last digipeater whose repeated bit is
// set: of D1 to D8 with D1, D2 and D3 repeated, D3 alone gets it.
INSTANTIATE_TEST_SUITE_P(
    Rows, Ax25LineTest,
    ::testing::Values(
        LineCase{"source and destination swapped (the frame carries the destination first)",
                 ax25Frame({{"APRS"}, {"N0CALL"}}, "!hi"), "N0CALL>APRS:!hi"},
        LineCase{"SSID 0 printed, or SSID 15 read from the wrong bits",
                 ax25Frame({{"APRS", 0}, {"N0CALL", 15}}, ">"), "N0CALL-15>APRS:>"},
        LineCase{"an SSID of two digits cut, or the destination's SSID dropped",
                 ax25Frame({{"APDW16", 10}, {"K1ABC", 9}}, ">"), "K1ABC-9>APDW16-10:>"},
        LineCase{"a short callsign's padding printed", ax25Frame({{"ID"}, {"K1"}}, ">"), "K1>ID:>"},
        LineCase{"the command bits of destination and source taken for a repeated mark",
                 ax25Frame({{"APRS", 0, true}, {"N0CALL", 0, true}, digi("WIDE1", 1, false)}, ">"),
                 "N0CALL>APRS,WIDE1-1:>"},
        LineCase{"a star printed although no digipeater repeated the frame",
                 ax25Frame({kDest, kSource, digi("WIDE1", 1, false), digi("WIDE2", 2, false)}, ">"),
                 "N0CALL-7>APRS,WIDE1-1,WIDE2-2:>"},
        LineCase{"the star not after the only repeating digipeater",
                 ax25Frame({kDest, kSource, digi("WIDE1", 0, true), digi("WIDE2", 1, false)}, ">"),
                 "N0CALL-7>APRS,WIDE1*,WIDE2-1:>"},
        LineCase{"a star after every repeating digipeater instead of the last one only",
                 ax25Frame({kDest, kSource, digi("HOLLY", 0, true), digi("WIDE2", 0, true)}, ">"),
                 "N0CALL-7>APRS,HOLLY,WIDE2*:>"},
        LineCase{"the star put after the first repeated bit instead of the last",
                 ax25Frame({kDest, kSource, digi("A", 0, false), digi("B", 0, true), digi("C", 0, false)}, ">"),
                 "N0CALL-7>APRS,A,B*,C:>"},
        LineCase{"eight digipeaters (ten addresses) refused, or the star misplaced among them",
                 ax25Frame({kDest, kSource, digi("D1", 0, true), digi("D2", 0, true), digi("D3", 0, true),
                            digi("D4", 0, false), digi("D5", 0, false), digi("D6", 0, false),
                            digi("D7", 0, false), digi("D8", 15, false)},
                           ">"),
                 "N0CALL-7>APRS,D1,D2,D3*,D4,D5,D6,D7,D8-15:>"},
        LineCase{"a Mic-E destination (the latitude 42 29.41 N) read wrong: any letter or digit off",
                 ax25Frame({{"T2RY4Q"}, {"N2PYI", 3}}, "`h3\\l &/\"7Q}"), "N2PYI-3>T2RY4Q:`h3\\l &/\"7Q}"},
        LineCase{"a Mic-E destination with custom-message letters and the path in its SSID",
                 ax25Frame({{"E2CY4Q", 2}, {"N2PYI", 3}}, "`h3\\l &/\"7Q}"), "N2PYI-3>E2CY4Q-2:`h3\\l &/\"7Q}"},
        LineCase{"a Mic-E destination with P, the longitude offset letter, and a path",
                 ax25Frame({{"S32UPT"}, {"TEST", 1}, digi("WIDE2", 2, false)}, "'(_fn}Oj/"),
                 "TEST-1>S32UPT,WIDE2-2:'(_fn}Oj/"},
        LineCase{"a Mic-E destination with K, L and Z, the letters of position ambiguity", ax25Frame({{"SZ0LKL"}, {"K1ABC"}}, "`"),
                 "K1ABC>SZ0LKL:`"},
        LineCase{"the information cut at a NUL or an 8-bit byte changed",
                 ax25Frame({kDest, kSource}, "!\0x\xFF\x80\xC0\xDB\r\n:>"s), "N0CALL-7>APRS:!\0x\xFF\x80\xC0\xDB\r\n:>"s},
        LineCase{"an empty information field refused", ax25Frame({kDest, kSource}, ""), "N0CALL-7>APRS:"},
        LineCase{"the poll bit (control 13) taken for another frame kind", ax25Frame({kDest, kSource}, ">", 0x13),
                 "N0CALL-7>APRS:>"},
        LineCase{"a third-party packet's inner header taken for the frame's own",
                 ax25Frame({{"APMI01"}, {"MAYVIL"}, digi("HOLLY", 0, true), digi("WIDE2", 0, true)},
                           "}W5DMH-5>APDR16,TCPIP,MAYVIL*::W5DMH    :Ping{2"),
                 "MAYVIL>APMI01,HOLLY,WIDE2*:}W5DMH-5>APDR16,TCPIP,MAYVIL*::W5DMH    :Ping{2"},
        // The frames at the top of ax25_monitor.cpp, as Dire Wolf passed them on.
        LineCase{"Dire Wolf's Mic-E frame",
                 "\xa8\x64\xa4\xb2\x68\xa2\xe0\x9c\x64\xa0\xb2\x92\x40\xe6\xae\x92\x88\x8a\x62\x40\x63\x03\xf0"
                 "`h3\\l &/\"7Q}",
                 "N2PYI-3>T2RY4Q,WIDE1-1:`h3\\l &/\"7Q}"},
        LineCase{"Dire Wolf's frame from N0CALL-15, WIDE1 repeated",
                 "\x82\xa0\xa4\xa6\x40\x40\xe0\x9c\x60\x86\x82\x98\x98\xfe\xae\x92\x88\x8a\x62\x40\xe2"
                 "\xae\x92\x88\x8a\x64\x40\x63\x03\xf0!4237.14N/07120.83W#hello",
                 "N0CALL-15>APRS,WIDE1-1*,WIDE2-1:!4237.14N/07120.83W#hello"},
        LineCase{"Dire Wolf's third-party frame, both digipeaters repeated",
                 "\x82\xa0\x9a\x92\x60\x62\xe0\x9a\x82\xb2\xac\x92\x98\xe0\x90\x9e\x98\x98\xb2\x40\xe0"
                 "\xae\x92\x88\x8a\x64\x40\xe1\x03\xf0}W5DMH-5>APDR16,TCPIP,MAYVIL*::W5DMH    :Ping{2",
                 "MAYVIL>APMI01,HOLLY,WIDE2*:}W5DMH-5>APDR16,TCPIP,MAYVIL*::W5DMH    :Ping{2"}));

// The test's frame builder and the decoder agree on a monitor line, so the Dire Wolf test and
// the benchmarks can start from lines.
TEST(Ax25MonitorTest, MonitorLineSurvivesFrameAndBack) {
  // The decoder prints one star at most and leaves out SSID 0, so a text with two stars or a -0
  // could not survive the trip.
  for (const std::string text : {"N0CALL>APRS:!hi", "N2PYI-3>T2RY4Q,WIDE1-1*,WIDE2-2:`h3", "A-15>B,C,D*,E-9:x"}) {
    std::string line;
    ASSERT_EQ(ax25ToMonitorLine(testing::ax25FrameFromMonitorLine(text), line), Ax25Skip::None) << text;
    EXPECT_EQ(line, text);
  }
}

// Rows name the exact reason, not merely that the frame was refused, so a check that fires for the
// wrong cause fails too.
struct SkipCase {
  const char* fault;  // what a decoder that fails the row gets wrong
  std::string frame;
  Ax25Skip skip;
};

// A failing row is named by the fault it catches.
void PrintTo(const SkipCase& row, std::ostream* out) { *out << row.fault; }

class Ax25SkipTest : public ::testing::TestWithParam<SkipCase> {};

TEST_P(Ax25SkipTest, OtherFramesAreSkippedWithTheirReason) {
  // Must be gone after the call, or the earlier frame's line could be taken for this one's.
  std::string line = "left from the frame before";
  // EXPECT rather than ASSERT, so the emptied line is checked even when the reason is wrong.
  EXPECT_EQ(ax25ToMonitorLine(GetParam().frame, line), GetParam().skip) << GetParam().fault;
  EXPECT_EQ(line, "") << GetParam().fault;
}

// Nineteen bytes that the rows below cut and change: destination at 0 to 6, source at 7 to 13,
// control at 14, PID at 15, information from 16. The low bit of byte 13 marks the end of the
// address field. Built from kDest and kSource at start-up, it must stay below them, since objects
// in one source file are initialized in order of definition.
const std::string kUi = ax25Frame({kDest, kSource}, "!hi");

// The frame with one byte changed.
std::string withByte(std::string frame, std::size_t at, char value) {
  // The index is not checked, so it must lie inside the frame. The frame came by value, so kUi
  // stays whole for the other rows.
  frame[at] = value;
  return frame;
}

std::vector<Ax25Address> addresses(std::size_t count) {
  // A count below 2 still gives these two. Digipeaters are numbered by the list's length:
  // addresses(3) adds D2, addresses(11) adds D2 to D10, valid names that leave the count as the
  // one thing wrong.
  std::vector<Ax25Address> list{kDest, kSource};
  while (list.size() < count) list.push_back(digi("D" + std::to_string(list.size()), 0, false));
  return list;
}

// With the end bit of byte 13 cleared, a frame of 14 bytes runs out and gives NoAddressEnd, while
// the whole frame goes on into a third address, where the odd control byte 03 gives
// UnshiftedLetter. Byte 15 of a three-address frame is a letter of the third address, so the odd E
// there must be refused rather than end the field. Byte 69 is the last of ten addresses, and 60
// clears its low bit.
INSTANTIATE_TEST_SUITE_P(
    Rows, Ax25SkipTest,
    ::testing::Values(
        SkipCase{"the address field read past the frame's end", kUi.substr(0, 13), Ax25Skip::NoAddressEnd},
        SkipCase{"the control byte read past the end (two addresses and nothing more)", kUi.substr(0, 14),
                 Ax25Skip::TooShort},
        SkipCase{"the PID read past the end (a frame of 15 bytes)", kUi.substr(0, 15), Ax25Skip::TooShort},
        SkipCase{"two addresses without the extension bit, and nothing after them, taken as a field",
                 withByte(kUi, 13, static_cast<char>(kUi[13] & ~1)).substr(0, 14), Ax25Skip::NoAddressEnd},
        SkipCase{"without the extension bit, the control byte (03) read as a callsign byte",
                 withByte(kUi, 13, static_cast<char>(kUi[13] & ~1)), Ax25Skip::UnshiftedLetter},
        SkipCase{"a frame of the destination alone (extension bit on it) given a source",
                 withByte(kUi, 6, static_cast<char>(kUi[6] | 1)), Ax25Skip::TooFewAddresses},
        SkipCase{"11 addresses accepted", ax25Frame(addresses(11), "!hi"), Ax25Skip::TooManyAddresses},
        SkipCase{"a frame of 70 address bytes without an extension bit accepted",
                 withByte(ax25Frame(addresses(10), "!hi"), 69, '\x60'), Ax25Skip::TooManyAddresses},
        SkipCase{"an unshifted letter (A is 41, low bit set) in the source", withByte(kUi, 7, 'A'),
                 Ax25Skip::UnshiftedLetter},
        SkipCase{"an unshifted letter in the last address taken as the field's end",
                 withByte(ax25Frame(addresses(3), "!hi"), 15, 'E'), Ax25Skip::UnshiftedLetter},
        SkipCase{"a lower-case callsign letter accepted", ax25Frame({kDest, {"n0call"}}, "!hi"),
                 Ax25Skip::BadCallsign},
        SkipCase{"punctuation in a callsign accepted", ax25Frame({{"AP/RS"}, kSource}, "!hi"), Ax25Skip::BadCallsign},
        SkipCase{"an 8-bit callsign byte accepted", withByte(kUi, 2, '\xFE'), Ax25Skip::BadCallsign},
        SkipCase{"a space inside a callsign accepted", ax25Frame({kDest, {"AB CD"}}, "!hi"), Ax25Skip::BadCallsign},
        SkipCase{"a callsign of spaces printed as nothing", ax25Frame({kDest, {""}}, "!hi"), Ax25Skip::BadCallsign},
        SkipCase{"a bad digipeater callsign accepted", ax25Frame({kDest, kSource, digi("WI*E", 0, true)}, "!hi"),
                 Ax25Skip::BadCallsign},
        SkipCase{"an I frame accepted", ax25Frame({kDest, kSource}, "!hi", 0x00), Ax25Skip::NotUi},
        SkipCase{"an S frame (RR) accepted", kUi.substr(0, 14) + "\x01", Ax25Skip::NotUi},
        SkipCase{"a U frame other than UI (SABM) accepted", ax25Frame({kDest, kSource}, "", 0x2F), Ax25Skip::NotUi},
        SkipCase{"a U frame other than UI (UA with its final bit) accepted", kUi.substr(0, 14) + "\x73",
                 Ax25Skip::NotUi},
        SkipCase{"a NET/ROM frame (PID CF) accepted", ax25Frame({kDest, kSource}, "!hi", 0x03, 0xCF),
                 Ax25Skip::OtherProtocol},
        SkipCase{"an IP frame (PID CC) accepted", ax25Frame({kDest, kSource}, "!hi", 0x03, 0xCC),
                 Ax25Skip::OtherProtocol},
        SkipCase{"an empty frame read", "", Ax25Skip::NoAddressEnd}));

}  // namespace
}  // namespace pinplot
