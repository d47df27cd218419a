// pinplotmessages.txt: what is written reads back the same, bytes of every kind in the texts
// included, and a damaged record is passed over without costing the others.
#include "messaging/message_store.h"

#include <gtest/gtest.h>

namespace pinplot {
namespace {

// Builds a store with one sent message, one received message and unread counts, and checks the
// text form both ways. Writing, reading and writing again must give identical text, and a damaged
// record added at the end must change nothing. Comparing the written texts covers the fields in
// one step.
StoredMessages sample() {
  StoredMessages stored;
  stored.unread = {0, 1, 0, 0, 0, 0, 0, 0, 2};
  OutMessage out;
  out.to = "KF7ABC-9";
  out.text = "return to base";
  out.number = "01";
  out.state = OutState::SentToAprsIs;
  out.via = "KISS TCP, APRS-IS";
  out.queuedUtc = 1797003005;
  out.firstSentUtc = 1797003006;
  out.nextTryUtc = 1797003036;
  out.sends = 1;
  out.slot = 2;
  out.toAllUnits = true;
  // Both boxes draw on one sequence, 3 here and 4 for the received message, which preserves their
  // order relative to one another.
  out.order = 3;
  stored.outbox.push_back(out);
  InMessage in{.utc = 1797003010, .from = "KF7ABC-9", .to = "N0CALL-7", .text = std::string("tab\there\\ nul\0\xE9\r\n", 17),
               .number = "12", .source = LineSource::Kiss, .slot = 2, .bulletin = false};
  in.order = 4;
  stored.inbox.push_back(in);
  return stored;
}

TEST(MessageStore, WhatIsWrittenReadsBackTheSame) {
  const std::string text = writeStoredMessages(sample());
  // Tabs separate the fields and CR LF ends a record, so these bytes, the NUL and the backslash
  // itself are escaped inside a text; 0xE9 passes unchanged.
  EXPECT_NE(text.find("tab\\x09here\\\\ nul\\x00\xE9\\x0D\\x0A"), std::string::npos) << text;
  const StoredMessages back = readStoredMessages(text);
  EXPECT_EQ(writeStoredMessages(back), text);
  ASSERT_EQ(back.outbox.size(), 1u);
  ASSERT_EQ(back.inbox.size(), 1u);
  EXPECT_EQ(back.inbox[0].text, sample().inbox[0].text);
  EXPECT_EQ(back.outbox[0].state, OutState::SentToAprsIs);
  EXPECT_EQ(back.outbox[0].via, "KISS TCP, APRS-IS");
  EXPECT_EQ(back.unread[8], 2);
}

TEST(MessageStore, ADamagedRecordIsPassedOverAndTheOthersKept) {
  const std::string good = writeStoredMessages(sample());
  const char* damaged[] = {
      "O\tKF7ABC-9\t01\tlost\t\t1\t1\t1\t1\t2\t0\t3\tan unknown state\r\n",
      "O\tKF7ABC-9\t01\tsent\t\t1\t1\t1\t1\t9\t0\t3\ta slot past 8\r\n",
      "I\tnot a time\tKF7ABC-9\tN0CALL-7\t12\tkiss\t2\t0\t4\ttext\r\n",
      "I\t1\tKF7ABC-9\tN0CALL-7\t12\tkiss\t2\t0\t4\tbad escape \\q\r\n",
      "I\t1\tKF7ABC-9\r\n",
      "garbage\r\n",
  };
  // Each line is added alone to a good file, so a failure points to that one kind of damage.
  for (const char* line : damaged) {
    const StoredMessages back = readStoredMessages(good + line);
    EXPECT_EQ(writeStoredMessages(back), good) << line;
  }
}

}  // namespace
}  // namespace pinplot
