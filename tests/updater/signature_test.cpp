// The publisher's signature on the instructions and the publisher's side that makes it.
#include "updater/signature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "updater/instructions.h"
#include "common/pins.h"
#include "updater/publish.h"

namespace pinfetch {
namespace {

TEST(Sha256Hex, KnownDigests) {
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256Hex("hello"), "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824");
  // The length is given because the text starts with a NUL, at which a plain C string would end.
  // 32 digest bytes make 64 hex digits.
  EXPECT_EQ(sha256Hex(std::string("\0\r\n", 3)).size(), 64u);
  // A download's digest is taken piece by piece as it arrives.
  Sha256 pieces;
  // The empty piece in the middle must leave the running digest unchanged.
  for (const char* piece : {"he", "", "llo"}) pieces.add(piece);
  EXPECT_EQ(pieces.hex(), sha256Hex("hello"));
}

TEST(Base64, RoundTripAndRefusals) {
  // Lengths 0 to 3 cover each padding: none, two signs, one sign, none. The last value holds a NUL
  // and bytes above 127, and the blank after `\x80` keeps the `e` of `end` out of the hex escape.
  for (const std::string& bytes : {std::string(), std::string("a"), std::string("ab"), std::string("abc"),
                                  std::string("\0\xff\x80 end", 7)}) {
    EXPECT_EQ(fromBase64(toBase64(bytes)), bytes);
  }
  EXPECT_EQ(fromBase64("aGVsbG8=\r\n"), "hello") << "a line end after the text";
  EXPECT_EQ(fromBase64("aGVs bG8="), "hello") << "blanks inside";
  // Seven characters do not fill groups of four, so the text is refused and the gap is not filled
  // in.
  EXPECT_EQ(fromBase64("aGVsbG8"), std::nullopt) << "padding missing";
  EXPECT_EQ(fromBase64("aGVsbG8=x"), std::nullopt) << "text after the padding";
  EXPECT_EQ(fromBase64("aGVs*G8="), std::nullopt) << "a character outside the alphabet";
  EXPECT_EQ(fromBase64("aGVsbG8_"), std::nullopt) << "the URL-safe alphabet";
}

class SignatureCheckTest : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, so `signature` must stay below the key
  // and the text it is made from. Each test gets a new fixture and with it new keys.
  const KeyPair publisher = newKeyPair();
  const KeyPair stranger = newKeyPair();
  const std::string instructions = ";PINPLOT VERSION:22200\r\nMSG hello\r\nhttp://x/pinplot\r\npinplot\r\n";
  const std::string signature = *signatureFile(instructions, publisher.secretKeyBase64);
};

TEST_F(SignatureCheckTest, OnlyThePublishersSignatureOnTheExactBytesIsValid) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string signature;
    std::string key;
    SignatureCheck expected;
  };
  std::string flipped = signature;
  // Swapping `A` and `B` always changes the signature yet stays inside the base64 alphabet. It
  // still decodes to the right length, so the answer is Wrong and not Malformed.
  flipped[0] = flipped[0] == 'A' ? 'B' : 'A';
  // Malformed means the .sig does not decode to a signature at all, Wrong that it decodes but does
  // not fit these bytes and this key, BadKey that the key itself is unusable. A signature has 64
  // bytes, which is 22 groups of four or 88 base64 characters, hence `substr(0, 88)` to drop the
  // line end. Cut to 63 bytes it is still proper base64, so there the length alone is refused.
  const std::vector<Case> cases{
      {"signed by the publisher", instructions, signature, publisher.publicKeyBase64, SignatureCheck::Valid},
      {"the .sig with CR LF and blanks around it", instructions, "  " + signature.substr(0, 88) + "\r\n",
       publisher.publicKeyBase64, SignatureCheck::Valid},
      {"one byte of the file changed", "X" + instructions.substr(1), signature, publisher.publicKeyBase64,
       SignatureCheck::Wrong},
      {"a line end more", instructions + "\r\n", signature, publisher.publicKeyBase64, SignatureCheck::Wrong},
      {"signed by someone else", instructions, *signatureFile(instructions, stranger.secretKeyBase64),
       publisher.publicKeyBase64, SignatureCheck::Wrong},
      {"a changed signature", instructions, flipped, publisher.publicKeyBase64, SignatureCheck::Wrong},
      {"an empty .sig", instructions, "", publisher.publicKeyBase64, SignatureCheck::Malformed},
      {"a web page instead of a signature", instructions, "<html>Not Found</html>", publisher.publicKeyBase64,
       SignatureCheck::Malformed},
      {"a signature cut short", instructions, toBase64(fromBase64(signature)->substr(0, 63)),
       publisher.publicKeyBase64, SignatureCheck::Malformed},
      {"the key is not base64", instructions, signature, "not a key", SignatureCheck::BadKey},
      {"the secret key given as public key", instructions, signature, publisher.secretKeyBase64,
       SignatureCheck::BadKey},
      {"no key", instructions, signature, "", SignatureCheck::BadKey},
  };
  for (const Case& c : cases) EXPECT_EQ(checkSignature(c.bytes, c.signature, c.key), c.expected) << c.what;
}

TEST_F(SignatureCheckTest, KeysFromTheSecretKey) {
  EXPECT_EQ(publicKeyOf(publisher.secretKeyBase64), publisher.publicKeyBase64);
  // The two kinds of key are told apart: a public key is not accepted where a secret one is
  // needed.
  EXPECT_EQ(publicKeyOf(publisher.publicKeyBase64), std::nullopt);
  EXPECT_EQ(signatureFile("x", "not a key"), std::nullopt);
  EXPECT_NE(publisher.publicKeyBase64, stranger.publicKeyBase64);
  EXPECT_TRUE(signature.ends_with("\n"));
  // The first line end is also the last character, so there is just one.
  EXPECT_EQ(signature.find('\n'), signature.size() - 1) << "one line";
}

TEST(VersionNumber, MajorMinorRevisionAsPinplotComparesThem) {
  struct Case {
    const char* version;
    const char* number;  // nullptr: refused
  };
  // The number is major * 10000 + minor * 100 + revision: 2.22.0 gives 20000 + 2200 + 0 = 22200.
  // Minor and revision stop at 99, or 2.100.0 would give 30000, the same as 3.0.0. The result may
  // have ten digits, so 999999.99.99 just fits and 1000000.0.0 does not. A version that is already
  // a plain number passes unchanged.
  const std::vector<Case> cases{
      {"2.22.0", "22200"},   {"2.21.0", "22100"}, {"10.0.1", "100001"}, {"0.0.0", "0"},
      {"22200", "22200"},    {"2.100.0", nullptr}, {"2.1.100", nullptr}, {"2.22", nullptr},
      {"2.22.0.1", nullptr}, {"v2.22.0", nullptr}, {"2..0", nullptr},   {"", nullptr},
      {"12345678901", nullptr}, {"999999.99.99", "9999999999"}, {"1000000.0.0", nullptr},
  };
  for (const Case& c : cases) {
    const auto number = versionNumber(c.version);
    if (c.number == nullptr) EXPECT_EQ(number, std::nullopt) << c.version;
    else EXPECT_EQ(number.value_or("(refused)"), c.number) << c.version;
  }
}

TEST(DownloadUrl, BaseAndEncodedName) {
  EXPECT_EQ(downloadUrl("http://u.example/2.22.0", "pinplot"), "http://u.example/2.22.0/pinplot");
  // A slash at the end of the base is not doubled.
  EXPECT_EQ(downloadUrl("http://u.example/2.22.0/", "pinplot"), "http://u.example/2.22.0/pinplot");
  EXPECT_EQ(downloadUrl("http://u.example", "read me+.txt"), "http://u.example/read%20me%2B.txt");
  // The percent sign is itself encoded, so a name cannot be taken for one already encoded. Other
  // bytes are encoded one at a time, whatever their character set.
  EXPECT_EQ(downloadUrl("http://u.example", "%\xe9"), "http://u.example/%25%E9");
}

// What the publisher writes, pinfetch reads: the version line, the message, a pin for each file
// and a URL line before each file line.
TEST(InstructionsText, ReadsBackAsTheReleaseItDescribes) {
  // The fields are version, base URL, message and files. The literal is split after `\x7f` because
  // the `E` would otherwise be read as another hex digit; the 16 bytes count the NUL inside.
  const Release release{"2.22.0",
                        "http://u.example/sw",
                        "",
                        {{"pinfetchXX", std::string("\x7f" "ELF\0new updater", 16)}, {"pinplot", "new program"}}};
  const std::string text = instructionsText(release);
  ASSERT_TRUE(text.ends_with("\r\n"));
  const std::vector<std::string> lines = instructionLines(text);
  // One version line, one message, two pins and two pairs of URL and file name: 1 + 1 + 2 + 4 = 8.
  // The pairs therefore start at index 4.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], ";PINPLOT VERSION:22200");
  EXPECT_EQ(classifyLine(lines[1]), LineKind::Message);
  // The release has an empty message, so the text supplies one that names the version.
  EXPECT_NE(lines[1].find("2.22.0"), std::string::npos);
  const std::vector<LineKind> pairs{LineKind::Url, LineKind::FileName, LineKind::Url, LineKind::FileName};
  for (std::size_t i = 0; i < pairs.size(); ++i) EXPECT_EQ(classifyLine(lines[4 + i]), pairs[i]) << lines[4 + i];
  EXPECT_EQ(lines[4], "http://u.example/sw/pinfetchXX");
  EXPECT_EQ(lines[7], "pinplot");
  const pinplot::Pins pins(lines);
  for (const ReleaseFile& file : release.files) EXPECT_EQ(pins.check(file.name, sha256Hex(file.bytes)), pinplot::PinCheck::Matches);
  EXPECT_EQ(pins.check("pinplot", sha256Hex("old program")), pinplot::PinCheck::Differs);

  // A message that is given is used as it stands, and a release with no files ends after it, with
  // neither pins nor URL lines.
  const Release withMessage{"22200", "http://u.example", "Close your map program first", {}};
  EXPECT_EQ(instructionsText(withMessage), ";PINPLOT VERSION:22200\r\nMSG Close your map program first\r\n");
}

}  // namespace
}  // namespace pinfetch
