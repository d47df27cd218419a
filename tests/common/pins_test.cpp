// Pins: the SHA-256 comment lines of the update instructions, read by pinfetch for each download
// and by pinplot for a new updater.
#include "common/pins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pinplot {
namespace {

const std::string kHelloDigest = "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824";  // "hello"
const std::string kOtherDigest = "d9298a10d1b0735837dc4bd85dac641b0f3cef27a47e5d53a54f2f3f5b2fcffa";  // "other"
// The same digest as kHelloDigest in capitals, used both as a pin's text and as the digest being
// checked.
const std::string kUpper = "2CF24DBA5FB0A30E26E83B2AC5B9E29E1B161E5C1FA7425E73043362938B9824";

TEST(ReadPin, OnlyAWellFormedPinPins) {
  struct Case {
    const char* fault;
    std::string line;
    bool pins;
    std::string name;
  };
  // A digest has 64 hex digits. Dropping the first gives 63, adding "0" gives 65, and dropping one
  // and adding "g" gives 64 again, so that row fails on the character and not on the length.
  const std::vector<Case> cases{
      {"a pin", ";SHA256 " + kHelloDigest + " pinplot", true, "pinplot"},
      {"upper-case hex pins too", ";SHA256 " + kUpper + " pinplot", true, "pinplot"},
      {"the name is the rest of the line, blanks included", ";SHA256 " + kHelloDigest + " read me.txt", true,
       "read me.txt"},
      {"a short digest is a plain comment", ";SHA256 " + kHelloDigest.substr(1) + " pinplot", false, ""},
      {"a long digest is a plain comment", ";SHA256 " + kHelloDigest + "0 pinplot", false, ""},
      {"a digest with a non-hex digit", ";SHA256 " + kHelloDigest.substr(1) + "g pinplot", false, ""},
      {"no name", ";SHA256 " + kHelloDigest + " ", false, ""},
      {"the prefix keeps its case", ";sha256 " + kHelloDigest + " pinplot", false, ""},
      {"two blanks after the prefix", ";SHA256  " + kHelloDigest + " pinplot", false, ""},
  };
  for (const Case& c : cases) {
    const auto pin = readPin(c.line);
    ASSERT_EQ(pin.has_value(), c.pins) << c.fault;
    if (!pin) continue;
    // Also holds for the upper-case row, so readPin returns the digest in lower case however it
    // was written.
    EXPECT_EQ(pin->digest, kHelloDigest) << c.fault;
    EXPECT_EQ(pin->name, c.name) << c.fault;
  }
}

TEST(Pins, AFileMatchesOnlyItsOwnUnambiguousPin) {
  // The list mixes pins with ordinary instruction lines, which must be passed over without
  // becoming pins themselves.
  const Pins pins({";SHA256 " + kHelloDigest + " pinplot", "http://x/pinplot", "pinplot",
                   ";SHA256 " + kHelloDigest + " twice", ";SHA256 " + kHelloDigest + " twice",
                   ";SHA256 " + kHelloDigest + " conflict", ";SHA256 " + kOtherDigest + " conflict",
                   ";SHA256 " + kHelloDigest + " after"});
  EXPECT_EQ(pins.check("pinplot", kHelloDigest), PinCheck::Matches);
  EXPECT_EQ(pins.check("pinplot", kUpper), PinCheck::Matches) << "the digest given in upper case";
  EXPECT_EQ(pins.check("pinplot", kOtherDigest), PinCheck::Differs);
  // A malformed digest for a pinned name counts as a mismatch; Unpinned is kept for names that
  // have no pin at all.
  EXPECT_EQ(pins.check("pinplot", "not hex at all"), PinCheck::Differs);
  EXPECT_EQ(pins.check("PINPLOT", kHelloDigest), PinCheck::Unpinned) << "names are compared exactly";
  EXPECT_EQ(pins.check("pinfetchXX", kHelloDigest), PinCheck::Unpinned);
  EXPECT_EQ(pins.check("twice", kHelloDigest), PinCheck::Matches) << "the same pin twice is one pin";
  // Two different pins for one name cancel each other: neither the first nor the last wins, so
  // even a digest equal to one of them is refused.
  EXPECT_EQ(pins.check("conflict", kHelloDigest), PinCheck::Differs);
  EXPECT_EQ(pins.check("conflict", kOtherDigest), PinCheck::Differs);
  EXPECT_EQ(pins.check("after", kHelloDigest), PinCheck::Matches) << "a pin below its file line counts";
}

TEST(HexDigits, EachByteAsTwoLowerCaseDigits) {
  // The explicit length keeps the leading zero byte, which would otherwise end the string. 0x0f
  // shows that a small byte keeps its leading zero, and 0xff that a byte above 0x7f is not treated
  // as negative.
  EXPECT_EQ(hexDigits(std::string("\x00\x0f\xa5\xff", 4)), "000fa5ff");
  EXPECT_EQ(hexDigits(""), "");
}

}  // namespace
}  // namespace pinplot
