/*
 * Checks the reply sentence from its parts to the port: the checksum, the text built from sender,
 * reply and time, and the form that sends it. The form tests type into the fields, click send and
 * compare the bytes written with the label shown to the operator. They need an open port and a
 * fixed clock, both set up in the fixture.
 */
#include "intake/reply_message.h"

#include <gtest/gtest.h>

#include <string>

#include "common/datetime.h"
#include "support/test_world.h"

namespace pinplot {
namespace {

using testing::WorldTest;

// The characters are combined by exclusive or and written as two hex digits: for "$AB", 0x41 ^
// 0x42 = 0x03, giving "03". With nothing after the dollar the result stays zero.
TEST(NmeaChecksum, IsTheExclusiveOrAfterTheDollarUpToTheStar) {
  const struct {
    const char* sentence;
    const char* checksum;
  } cases[] = {
      // Published sentences with their checksums.
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", "47"},
      {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", "6A"},
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", "47"},  // stops at the "*"
      {"$AB", "03"},                                                                // below 16: a leading zero
      {"$", "00"},
  };
  for (const auto& c : cases) EXPECT_EQ(nmeaChecksum(c.sentence), c.checksum) << c.sentence;
}

// Date and time are written as two digits a part, year first: 3 January 2011 at 14:05:09 becomes
// 110103,140509.
TEST(ReplySentence, CarriesTheSenderTheReplyAndTheDateAndTime) {
  EXPECT_EQ(replySentence("PINPLOT", "ON OUR WAY", LocalTime{2011, 1, 3, 14, 5, 9}),
            "$GPWMS,PINPLOT,ON OUR WAY,00097E,01,01,0F,110103,140509,000000");
}

class ReplyTest : public WorldTest {
 protected:
  // The sentence holds the current time, so the clock is fixed to make the expected text exact.
  void SetUp() override {
    installReplyMessageHandlers(ctx);
    world.clock.set(LocalTime{2011, 1, 3, 14, 5, 9});
    world.serial.open(1, "9600,n,8,1");
  }
};

TEST_F(ReplyTest, SendWritesTheSentenceToThePortAndShowsIt) {
  state.Form5_TextMsgSend.userEdit("ON OUR WAY");
  state.Form5_CommandMsgSEND.userClick();
  const std::string sentence = "$GPWMS,PINPLOT,ON OUR WAY,00097E,01,01,0F,110103,140509,000000";
  const std::string checksum = nmeaChecksum(sentence);
  EXPECT_EQ(world.serial.written, sentence + "*" + checksum + "\r\n");
  EXPECT_EQ(state.Form5_LabelReplySentString.caption(), "Reply SENT>> " + sentence + "*" + checksum + " <CR> <LF>");
  // The fields stay as they were: the operator may send again.
  EXPECT_EQ(state.Form5_TextMsgSend.text(), "ON OUR WAY");
}

// The checksum stops at the first star, here the operator's own, so it covers "$GPWMS,PINPLOT,A"
// although the rest is sent too.
TEST_F(ReplyTest, AStarInTheReplyEndsTheChecksumButTheWholeTextIsSent) {
  state.Form5_TextMsgSend.userEdit("A*B");
  state.Form5_CommandMsgSEND.userClick();
  const std::string sentence = "$GPWMS,PINPLOT,A*B,00097E,01,01,0F,110103,140509,000000";
  EXPECT_EQ(world.serial.written, sentence + "*" + nmeaChecksum("$GPWMS,PINPLOT,A") + "\r\n");
}

// Excess characters are cut from the end: 45 become 39 in the reply field and 12 become 10 in the
// sender field.
TEST_F(ReplyTest, FieldsRefuseLongerTexts) {
  state.Form5_TextMsgSend.userEdit(std::string(45, 'M'));
  state.Form5_TextMsgFrom.userEdit("ABCDEFGHIJKL");
  EXPECT_EQ(state.Form5_TextMsgSend.text(), std::string(39, 'M'));
  EXPECT_EQ(state.Form5_TextMsgFrom.text(), "ABCDEFGHIJ");
}

TEST_F(ReplyTest, AClosedPortLeavesTheReplyUnsentAndSaysSo) {
  world.serial.close();
  state.Form5_TextMsgSend.userEdit("OK");
  state.Form5_CommandMsgSEND.userClick();
  EXPECT_EQ(world.serial.written, "");
  const std::string sentence = "$GPWMS,PINPLOT,OK,00097E,01,01,0F,110103,140509,000000";
  EXPECT_EQ(state.Form5_LabelReplySentString.caption(),
            "Reply NOT SENT (com port closed)>> " + sentence + "*" + nmeaChecksum(sentence) + " <CR> <LF>");
  EXPECT_EQ(state.Form5_TextMsgSend.text(), "OK") << "kept, to be sent once the port is open";
  EXPECT_EQ(state.Form5_TextMsgFrom.text(), "PINPLOT");
}

}  // namespace
}  // namespace pinplot
