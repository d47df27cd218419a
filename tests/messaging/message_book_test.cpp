// The rules of the messages in and out on a fixed clock: the retry schedule, one line in flight
// per addressee, duplicates, the spacing of acks, reply-acks, the numbers and their wrap, the split.
#include "messaging/message_book.h"

#include <gtest/gtest.h>

#include "messaging/message_numbers.h"
#include "messaging/message_split.h"

namespace pinplot {
namespace {

// Sends whatever is due at each second from 0 to `until` and gives the seconds of the sendings.
std::vector<std::int64_t> sendingTimes(MessageBook& book, std::int64_t until) {
  std::vector<std::int64_t> times;
  for (std::int64_t t = 0; t <= until; ++t) {
    // Timing out comes before asking what is due, so a message whose 30 minutes end at this second
    // is closed rather than sent once more.
    book.timeOut(t);
    for (int id : book.dueToSend(t)) {
      // Marking the sending is what sets the next try; without it the same id would be due again
      // at the next second.
      book.markSent(id, t, "KISS TCP", true);
      times.push_back(t);
    }
  }
  return times;
}

TEST(MessageBook, RetriesAt30sDoublingToTenMinutesAndTimesOutAfter30Minutes) {
  MessageBook book;
  const int id = book.queue("KF7ABC-9", "return to base", "01", 1, false, 0);
  // The pauses are 30, 60, 120, 240, 480 and 600 s, which add up to the seconds listed. The next
  // try would fall at 1530 + 600 = 2130, past the limit of 1800, so there are seven sendings even
  // though the loop runs to 3600.
  EXPECT_EQ(sendingTimes(book, 3600), (std::vector<std::int64_t>{0, 30, 90, 210, 450, 930, 1530}));
  EXPECT_EQ(book.out(id)->state, OutState::TimedOut);
  // No two sendings fall within the 30 s in which digipeaters drop a copy.
  struct Pause {
    int sends;
    std::int64_t seconds;
  };
  // The pause after sending n is 30 s doubled n - 1 times and held at 600: the fifth gives 30 * 16
  // = 480, the sixth would give 960 and is cut to 600.
  for (const Pause& p : {Pause{1, 30}, Pause{2, 60}, Pause{3, 120}, Pause{5, 480}, Pause{6, 600}, Pause{12, 600}}) {
    EXPECT_EQ(retryPause(p.sends), p.seconds) << "after sending " << p.sends;
  }
}

TEST(MessageBook, AnAckEndsTheRetriesAndLetsTheNextMessageToThatStationGo) {
  MessageBook book;
  const int first = book.queue("KF7ABC-9", "one", "01", 1, false, 0);
  const int second = book.queue("KF7ABC-9", "two", "02", 1, false, 0);
  const int other = book.queue("K7XYZ-9", "three", "03", 2, false, 0);
  EXPECT_EQ(book.dueToSend(0), (std::vector<int>{first, other})) << "one line in flight per addressee";
  book.markSent(first, 0, "APRS-IS", false);
  book.markSent(other, 0, "KISS TCP", true);
  // The last argument of markSent tells whether the sending went out by radio; with false the
  // message only counts as handed to APRS-IS.
  EXPECT_EQ(book.out(first)->state, OutState::SentToAprsIs);
  EXPECT_EQ(book.out(other)->state, OutState::Sent);
  EXPECT_FALSE(book.answered("KF7ABC-9", "03", false)) << "an ack of a number sent to another station";
  EXPECT_FALSE(book.answered("KF7ABC-9", "77", false)) << "an ack of a number never sent";
  // The callsign is matched without regard to case, and the answer gives back the id of the
  // message it ended.
  EXPECT_EQ(book.answered("kf7abc-9", "01", false), first);
  EXPECT_EQ(book.out(first)->state, OutState::Acknowledged);
  EXPECT_FALSE(book.answered("KF7ABC-9", "01", false)) << "a second copy of the ack ends nothing more";
  EXPECT_EQ(book.dueToSend(5), (std::vector<int>{second}));
  EXPECT_TRUE(book.numberPending("02"));
  EXPECT_FALSE(book.numberPending("01"));
}

TEST(MessageBook, TheOperatorSendsAgainAtOnceOrCancels) {
  MessageBook book;
  const int id = book.queue("KF7ABC-9", "one", "01", 1, false, 0);
  book.markSent(id, 0, "KISS TCP", true);
  EXPECT_TRUE(book.dueToSend(10).empty());
  EXPECT_TRUE(book.sendAgainNow(id, 10));
  EXPECT_EQ(book.dueToSend(10), (std::vector<int>{id}));
  book.markSent(id, 10, "KISS TCP", true);
  // Sending again by hand counts as the second sending, so the pause is 60 s and not a fresh 30.
  EXPECT_EQ(book.out(id)->nextTryUtc, 10 + 60);
  // The 30 minutes run from time 0, not from the repeat at 10, which would put the end at 1810.
  book.timeOut(1800);
  EXPECT_EQ(book.out(id)->state, OutState::TimedOut);
  EXPECT_TRUE(book.sendAgainNow(id, 1900)) << "a timed-out message starts afresh";
  EXPECT_EQ(book.dueToSend(1900), (std::vector<int>{id}));
  EXPECT_TRUE(book.cancel(id));
  EXPECT_TRUE(book.dueToSend(1900).empty());
  EXPECT_FALSE(book.cancel(id));
}

TEST(MessageBook, ShowsACopyOnceButAcksEveryCopyNoMoreThanOnceIn30s) {
  MessageBook book;
  const InMessage water{.from = "KF7ABC-9", .to = "N0CALL", .text = "need water", .number = "12"};
  struct Copy {
    std::int64_t at;
    bool show;
    bool ack;
    const char* fault;
  };
  // The rows share one book, so their order matters. Acks are spaced from the last ack given: 40
  // is far enough from 0, but 60 is only 20 s after 40. Showing is judged from the copy last
  // shown, at 0: 1700 is still inside half an hour and 1900 is outside it. Were the window renewed
  // by each copy, the one at 1900 would stay hidden, only 200 s after 1700.
  const Copy copies[] = {
      {0, true, true, "the first copy"},
      {5, false, false, "a digipeated copy within 30 s acked again"},
      {40, false, true, "a copy after 30 s (the sender missed the ack) not acked"},
      {60, false, false, "acked twice within 30 s"},
      {1700, false, true, "a copy 28 minutes on shown twice"},
      {1900, true, true, "the same text and number half an hour on (a new message) hidden"},
  };
  for (const Copy& c : copies) {
    const MessageBook::Reception r = book.receive(water, true, c.at);
    EXPECT_EQ(r.show, c.show) << c.fault;
    EXPECT_EQ(r.ack, c.ack) << c.fault;
  }
  EXPECT_EQ(book.lastNumberFrom("kf7abc-9"), "12");
  const InMessage unnumbered{.from = "KF7ABC-9", .to = "N0CALL", .text = "ok"};
  EXPECT_TRUE(book.receive(unnumbered, true, 2000).show);
  EXPECT_FALSE(book.receive(unnumbered, true, 2010).ack) << "a message without a number is never acked";
  EXPECT_FALSE(book.receive(unnumbered, true, 2010).show);
  // Without a number only the text can tell a copy from a new message, so the time for which
  // repeats are hidden is much shorter: 10 s is a copy, 100 s is not.
  EXPECT_TRUE(book.receive(unnumbered, true, 2100).show) << "a later ok without a number is a new one";
  EXPECT_FALSE(book.receive({.from = "K7XYZ", .to = "ALL", .text = "hi", .number = "3"}, false, 2100).ack)
      << "a message to everyone acked";
}

TEST(MessageNumbers, WrapAfterZZAndSkipThoseStillPending) {
  struct Case {
    int last;
    std::vector<std::string> pending;
    const char* next;
    const char* fault;
  };
  // The value last is the index of the number handed out before, so 9 leads to 0A. After ZZ the
  // count goes back to 01, and with 01 and 02 still pending it moves on to 03.
  const Case cases[] = {
      {0, {}, "01", "the first number"},
      {9, {}, "0A", "letters after the digits"},
      {kMessageNumberCount - 1, {}, "ZZ", "the last number"},
      {kMessageNumberCount, {}, "01", "no wrap after ZZ (or 00 handed out)"},
      {kMessageNumberCount, {"01", "02"}, "03", "a pending number reused after the wrap"},
  };
  for (const Case& c : cases) {
    MessageNumbers numbers(c.last);
    const auto pending = [&](std::string_view n) {
      return std::find(c.pending.begin(), c.pending.end(), n) != c.pending.end();
    };
    EXPECT_EQ(numbers.next(pending).value_or("none"), c.next) << c.fault;
  }
  MessageNumbers full(0);
  // With nothing free, next gives no value instead of reusing a number whose ack is still awaited.
  EXPECT_FALSE(full.next([](std::string_view) { return true; })) << "every number pending";
  EXPECT_EQ(messageNumberIndex("zz"), kMessageNumberCount);
  EXPECT_FALSE(messageNumberIndex("00"));
  EXPECT_FALSE(messageNumberIndex("1"));
}

TEST(MessageSplit, CutsAtWordBoundariesIntoNumberedPartsOf67) {
  // The mark (1/2) and its space take 6 of the 67 characters and leave 61. The words up to "and
  // the" fill 55; " generator," would make 66, so the cut falls before it.
  const std::string long79 = "Team 2 return to base at once, bring the radios and the generator, fuel is low";
  EXPECT_EQ(splitMessageText(long79), (std::vector<std::string>{
                                          "(1/2) Team 2 return to base at once, bring the radios and the",
                                          "(2/2) generator, fuel is low"}));
  EXPECT_EQ(splitMessageText(std::string(67, 'x')), std::vector<std::string>{std::string(67, 'x')})
      << "67 characters fit";
  // Parts of 61, 61 and 8 characters make up the 130.
  const std::vector<std::string> word = splitMessageText(std::string(130, 'y'));
  ASSERT_EQ(word.size(), 3u) << "a word longer than a part is cut";
  EXPECT_EQ(word[0], "(1/3) " + std::string(61, 'y'));
  const std::vector<std::string> many = splitMessageText(std::string(1000, 'z'));
  // The mark grows with the count: (1/17) and its space take 7 characters, (10/17) takes 8,
  // leaving 60 and 59 for text. Sixteen parts would hold 9 * 60 + 7 * 59 = 953 at most, so 1000
  // needs 17.
  EXPECT_EQ(many.front().substr(0, 7), "(1/17) ");
  for (const std::string& part : many) EXPECT_LE(part.size(), kMessageTextLimit);
  EXPECT_TRUE(splitMessageText("").empty());
  // An opening brace left in the text could be read as the start of a message number, so it
  // becomes a parenthesis. The bar and the tilde, which APRS keeps out of message text, become
  // spaces.
  EXPECT_EQ(sendableText("  a{b|c~d\x03\r\n "), "a(b c d");
}

}  // namespace
}  // namespace pinplot
