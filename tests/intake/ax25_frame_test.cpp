// The frames this station hands a KISS TNC: the worked example of ax25_frame.h byte for byte,
// escapes, and the addresses a frame cannot carry.
#include "intake/ax25_frame.h"

#include <gtest/gtest.h>

#include "intake/ax25_monitor.h"

namespace pinplot {
namespace {

std::string hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // The bytes must be unsigned: where char is signed, a byte such as C0 would be negative and c >>
  // 4 would index before the digits.
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(Ax25Frame, WritesTheWorkedExampleByteForByte) {
  const auto path = parseAx25Path("WIDE1-1,WIDE2-1");
  ASSERT_TRUE(path);
  const std::string frame =
      ax25UiFrame(*parseAx25Address("N0CALL-7"), *parseAx25Address("APRS"), *path, ":K1ABC-9  :Test{1");
  // Callsign characters are shifted left one bit and padded with blanks to six, so "APRS" reads 82
  // a0 a4 a6 40 40. The low bit in 63 ends the addresses; 03 and f0 are the control and PID bytes.
  EXPECT_EQ(hex(kissDataFrame(frame)),
            "c0 00 82 a0 a4 a6 40 40 e0 9c 60 86 82 98 98 6e ae 92 88 8a 62 40 62 ae 92 88 8a 64 40 63 03 f0 "
            "3a 4b 31 41 42 43 2d 39 20 20 3a 54 65 73 74 7b 31 c0");
  std::string line;
  ASSERT_EQ(ax25ToMonitorLine(frame, line), Ax25Skip::None);
  EXPECT_EQ(line, "N0CALL-7>APRS,WIDE1-1,WIDE2-1::K1ABC-9  :Test{1") << "our own reader reads it back";
}

TEST(Ax25Frame, WithoutAPathTheSourceEndsTheAddressesAndFendAndFescAreEscaped) {
  const std::string frame = ax25UiFrame(*parseAx25Address("N0CALL"), *parseAx25Address("APZPNP"), {}, "\xC0\xDB");
  // An address takes seven bytes, so index 13 is the last byte of the source, the second address.
  EXPECT_EQ(static_cast<unsigned char>(frame[13]), 0x61) << "the extension bit on the source";
  // The last five bytes are C0 as db dc, DB as db dd, and the closing c0.
  EXPECT_EQ(hex(kissDataFrame(frame).substr(kissDataFrame(frame).size() - 5)), "db dc db dd c0");
}

TEST(Ax25Frame, RefusesWhatNoAddressCanHold) {
  for (const char* text : {"", "TOOLONGCALL", "N0CALL-16", "N0CALL-", "N0 CALL", "N0CALL-1x", "ÄBC"}) {
    EXPECT_FALSE(parseAx25Address(text)) << text;
  }
  EXPECT_EQ(parseAx25Address("k1abc-15")->call, "K1ABC");
  EXPECT_FALSE(parseAx25Path("WIDE1-1,,WIDE2-1"));
  EXPECT_FALSE(parseAx25Path("A,B,C,D,E,F,G,H,I")) << "nine digipeaters";
  // An empty path is a valid result with no digipeaters, unlike the refusals above, which give no
  // value.
  EXPECT_EQ(parseAx25Path("")->size(), 0u) << "direct";
}

}  // namespace
}  // namespace pinplot
