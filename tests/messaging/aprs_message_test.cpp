// The APRS message reader and writer, on the lines of aprs_message.cpp's layout and the forms
// seen on the air.
#include "messaging/aprs_message.h"

#include <gtest/gtest.h>

namespace pinplot {
namespace {

// Checks the reader of APRS message fields against a table, and the writer against exact strings.
// A row holds one information field, the skip or the message expected from it and, in fault, the
// mistake that a failure would point to. The reader test walks the table and compares the parts
// one by one. Two further tests cover what a table of C strings cannot hold, bytes after a NUL,
// and the fields written for messages and acks.
struct ReadCase {
  const char* information;
  AprsMessageSkip skip;
  AprsMessageKind kind;
  const char* addressee;
  const char* text;
  const char* number;
  const char* replyAck;
  const char* fault;
};

// In {4D}12 the part before the closing brace is the sender's own number and the part after it
// acknowledges one of ours, so 4D and 12 land in different columns, while {4D} alone leaves
// replyAck empty. Six characters after a brace are too many for a number, so six{123456 stays
// whole as text and its number is empty.
const ReadCase kReadCases[] = {
    {":KF7ABC-9 :need water{12", AprsMessageSkip::None, AprsMessageKind::Message, "KF7ABC-9", "need water", "12", "",
     "the plain numbered message"},
    {":N0CALL   :need water{12\r", AprsMessageSkip::None, AprsMessageKind::Message, "N0CALL", "need water", "12", "",
     "the line's CR taken into the number"},
    {":N0CALL-7 :ack12", AprsMessageSkip::None, AprsMessageKind::Ack, "N0CALL-7", "", "12", "", "a plain ack"},
    {":N0CALL-7 :ack3C}", AprsMessageSkip::None, AprsMessageKind::Ack, "N0CALL-7", "", "3C", "",
     "an ack read as 3C} never matches the message 3C"},
    {":N0CALL-7 :ack3C}12", AprsMessageSkip::None, AprsMessageKind::Ack, "N0CALL-7", "", "3C", "",
     "a reply-ack form of ack"},
    {":N0CALL-7 :rej7", AprsMessageSkip::None, AprsMessageKind::Reject, "N0CALL-7", "", "7", "", "a reject"},
    {":N0CALL   :on my way{4D}12", AprsMessageSkip::None, AprsMessageKind::Message, "N0CALL", "on my way", "4D", "12",
     "the reply-ack's free ack lost"},
    {":N0CALL   :on my way{4D}", AprsMessageSkip::None, AprsMessageKind::Message, "N0CALL", "on my way", "4D", "",
     "the announcing form {MM} taken as part of the number"},
    {":N0CALL   :no number here", AprsMessageSkip::None, AprsMessageKind::Message, "N0CALL", "no number here", "", "",
     "a message without a number acknowledged"},
    {":N0CALL   :six{123456", AprsMessageSkip::None, AprsMessageKind::Message, "N0CALL", "six{123456", "", "",
     "a six-character number taken for a number (it is no number: not acknowledged)"},
    {":BLN1     :Net at 1900 local", AprsMessageSkip::None, AprsMessageKind::Bulletin, "BLN1", "Net at 1900 local", "",
     "", "a bulletin taken for a message"},
    {":BLNA     :Road closed", AprsMessageSkip::None, AprsMessageKind::Bulletin, "BLNA", "Road closed", "", "",
     "an announcement taken for a message"},
    {":N0CALL:short addressee", AprsMessageSkip::None, AprsMessageKind::Message, "N0CALL", "short addressee", "", "",
     "an addressee not padded to 9 refused"},
    {":N0CALL   :ack", AprsMessageSkip::AckWithoutNumber, AprsMessageKind::Message, "", "", "", "",
     "an ack with no number matched to something"},
    {":N0CALL   :acknowledged, thanks", AprsMessageSkip::None, AprsMessageKind::Message, "N0CALL",
     "acknowledged, thanks", "", "", "a text starting with ack taken for an ack"},
    {":ABCDEFGHIJK:too long", AprsMessageSkip::NoAddressee, AprsMessageKind::Message, "", "", "", "",
     "an addressee of 11 characters read"},
    {":         :blank", AprsMessageSkip::NoAddressee, AprsMessageKind::Message, "", "", "", "",
     "a blank addressee read"},
    {":", AprsMessageSkip::NoAddressee, AprsMessageKind::Message, "", "", "", "", "a bare data type read"},
    {"!4903.50N/07201.75W-", AprsMessageSkip::NotMessage, AprsMessageKind::Message, "", "", "", "",
     "a position taken for a message"},
};

TEST(AprsMessageReader, ReadsEveryFormSeenOnTheAir) {
  for (const ReadCase& c : kReadCases) {
    const AprsMessageRead read = readAprsMessage(c.information);
    EXPECT_EQ(read.skip, c.skip) << c.fault;
    // A skipped field gives no message to compare, so the kind and the empty strings in such a row
    // are only fillers.
    if (read.skip != AprsMessageSkip::None) continue;
    EXPECT_EQ(read.message.kind, c.kind) << c.fault;
    EXPECT_EQ(read.message.addressee, c.addressee) << c.fault;
    EXPECT_EQ(read.message.text, c.text) << c.fault;
    EXPECT_EQ(read.message.number, c.number) << c.fault;
    EXPECT_EQ(read.message.replyAck, c.replyAck) << c.fault;
  }
}

TEST(AprsMessageReader, KeepsNulAndEightBitBytesInTheText) {
  // The length is given because a string built from the bare literal would end at the NUL. The
  // header takes 11 characters, then a, NUL, b, 0xE9, the brace and 1 make 17.
  const std::string field = std::string(":N0CALL   :a\0b\xE9{1", 17);
  const AprsMessageRead read = readAprsMessage(field);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.message.text, std::string("a\0b\xE9", 4));
  EXPECT_EQ(read.message.number, "1");
}

TEST(AprsMessageWriter, WritesThePaddedAddresseeTheNumberAndTheReplyAck) {
  // The addressee is put in capitals and padded to nine characters, so k1abc-9 gains two spaces.
  // False as the last argument leaves off the closing brace: {1 here, against {01} in the calls
  // that use the default.
  EXPECT_EQ(aprsMessageField("k1abc-9", "Test", "1", "", false), ":K1ABC-9  :Test{1");
  EXPECT_EQ(aprsMessageField("KF7ABC-9", "on our way", "01"), ":KF7ABC-9 :on our way{01}");
  EXPECT_EQ(aprsMessageField("KF7ABC-9", "on our way", "02", "12"), ":KF7ABC-9 :on our way{02}12");
  EXPECT_EQ(aprsMessageField("ALL", "net closed", ""), ":ALL      :net closed");
  EXPECT_EQ(aprsAckField("KF7ABC-9", "12"), ":KF7ABC-9 :ack12");
}

}  // namespace
}  // namespace pinplot
