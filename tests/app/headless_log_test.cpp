/*
 * Checks the text that HeadlessLog writes to a stream, in its verbose and its default form, and
 * the settings that applyEnvironment takes from environment variables. The log tests build a log
 * on the fixture's context, then change fields, hand over lines or move the fake clock, and
 * compare the stream with the exact lines expected. The fixture's message pump holds posted work
 * until a test runs it, which makes the moment of a flush visible. The environment tests use a map
 * in place of the real environment.
 */
#include "app/headless_log.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "app/environment.h"
#include "common/procedure_markers.h"
#include "intake/kiss_tcp_client.h"
#include "intake/line_intake.h"
#include "intake/sent_text.h"
#include "intake/telnet_client.h"
#include "support/test_world.h"
#include "tracking/tracking.h"
#include "tracking/units.h"
#include "window/journal.h"

namespace pinplot {
namespace {

using testing::WorldTest;

// The environment as a test sets it.
std::function<const char*(const char*)> lookupIn(const std::map<std::string, std::string>& set) {
  // Answers as getenv does, with nullptr for a name that is not set. The map is held by reference
  // and the returned pointers lead into its strings, so it must outlive the lookup and stay
  // unchanged meanwhile.
  return [&set](const char* name) {
    const auto it = set.find(name);
    return it == set.end() ? nullptr : it->second.c_str();
  };
}

// Verbose, the status line's changes join the connections' labels and what was sent.
TEST_F(WorldTest, VerboseHeadlessLogTellsStatusTelnetAndKissChangesWithTheUtcTime) {
  // The expected stamps read 07:30:05Z, the very time given here, so the hour's offset must not
  // show up in them.
  world.clock.set(LocalTime{2026, 12, 15, 7, 30, 5}, 60);  // the wall clock one hour ahead
  std::ostringstream out;
  {
    // The inner block ends the log's life before the last status change, which shows that a
    // destroyed log no longer writes.
    HeadlessLog log(ctx, out, true);
    state.PGMmessage.setText("TelnetConnect");
    state.PGMmessage.setText("TelnetConnect");  // no change, no line
    state.PGMmessage.setBackColor(0xFFFF00);    // not its text
    state.TelnetActiveLabel.setCaption("Attempting Telnet connection.....");
    state.KissActiveLabel.setCaption("KISS ON @ localhost:8001");
    state.incomingdata.setText("N0CALL>APRS:>x\r");  // other fields are not told
    // The word after "pass" must come out as ****, while the rest of the login line stays
    // readable.
    noteSent(ctx, "telnet", "user N0CALL pass 12345 vers Pinplot V2.21.0 filter r/1/2/3\n");
    noteSent(ctx, "serial", "PINPLOT is ONLINE\r");
    // A line break inside a text becomes " | ", so one change remains one line of the log.
    state.PGMmessage.setText("two\r\nlines");
    state.PGMmessage.setText("AssigningCALLID");  // the same second and kind, a longer text
    state.PGMmessage.setText("short");
    world.clock.advanceSeconds(1, 60);
    state.PGMmessage.setText("the next second");
  }
  state.PGMmessage.setText("after the log ended");
  EXPECT_EQ(out.str(),
            "2026-12-15T07:30:05Z status: TelnetConnect\n"
            "2026-12-15T07:30:05Z telnet: Attempting Telnet connection.....\n"
            "2026-12-15T07:30:05Z kiss: KISS ON @ localhost:8001\n"
            "2026-12-15T07:30:05Z sent telnet: user N0CALL pass **** vers Pinplot V2.21.0 filter r/1/2/3\n"
            "2026-12-15T07:30:05Z sent serial: PINPLOT is ONLINE\n"
            "2026-12-15T07:30:05Z status: two | lines\n"
            "2026-12-15T07:30:05Z status: AssigningCALLID\n"
            "2026-12-15T07:30:05Z status: short\n"
            "2026-12-15T07:30:06Z status: the next second\n");
}

// The two positions differ by one minute of latitude: 45 + 31.79 / 60 = 45.5298 and 45 + 32.79 /
// 60 = 45.5465. The longitude is 122 + 40.07 / 60 = 122.6678, negative for west. These are the
// figures in the expected report lines.
constexpr const char* kUnitAt1 = "KF7ABC-9>APRS:!4531.79N/12240.07W>unit\r";
constexpr const char* kUnitAt2 = "KF7ABC-9>APRS:!4532.79N/12240.07W>unit\r";
// The same place as kUnitAt1 under a callsign that no slot holds, so that only the callsign can
// keep it out of the log.
constexpr const char* kStranger = "KF7XYZ-7>APRS:!4531.79N/12240.07W>stranger\r";
// The x among the latitude's digits is what spoils this line.
constexpr const char* kUndecodable = "KF7ABC-9>APRS:!45x1.79N/12240.07W>spoilt\r";

// By default one line for each event that matters: no status line, a line for each report of a
// slot's station and none for others, undecodable lines as a count once a minute, an error of a
// file at once, the slot turning overdue and back, and the totals at the end.
TEST_F(WorldTest, HeadlessLogTellsTheEventsThatMatterOnly) {
  installTrackingHandlers(ctx);
  world.clock.set(LocalTime{2026, 12, 15, 7, 30, 5});
  // Automatic assignment is off so that the stranger's line does not gain a slot and with it a
  // report.
  state.autoassigncheckbox.setValue(0);
  state.slots[1].CallsignID.setText("KF7ABC-9");
  state.slots[1].callsigntrack.setValue(1);
  std::ostringstream out;
  HeadlessLog log(ctx, out, false);
  log.started("pinplot 2.21.0", "import");
  journalEvent(ctx, "settings", "read pinplot.cfg");
  handOverLine(ctx, kUnitAt1, LineSource::Import);
  handOverLine(ctx, kStranger, LineSource::Import);
  handOverLine(ctx, kUndecodable, LineSource::Import);
  handOverLine(ctx, kUnitAt2, LineSource::Import);
  ctx.errors.append(PinplotError(53), kSaveFilesMarker);
  // 61 seconds take the clock from 07:30:05 to 07:31:06, just past the minute for which
  // undecodable lines are held.
  world.clock.advanceSeconds(61);
  handOverLine(ctx, kUndecodable, LineSource::Import);  // a minute on: the count so far
  handOverLine(ctx, kUndecodable, LineSource::Import);  // within the next minute: held
  // Set by hand, with no timer involved. The "60 minutes" expected in the log is therefore the
  // configured limit and not the time that passed, which is about one minute.
  unitsOf(ctx).setOverdue(1, true);
  handOverLine(ctx, kUnitAt1, LineSource::Import);
  // The totals cover all seven lines handed over: three from the slot's station, one stranger and
  // three undecodable. The last undecodable line appears in these totals alone, as its minute was
  // not yet over.
  log.ended(0);
  const std::string root = world.root.string();
  EXPECT_EQ(out.str(),
            "2026-12-15T07:30:05Z start: pinplot 2.21.0 in " + root + " \"import\"\n"
            "2026-12-15T07:30:05Z settings: read pinplot.cfg\n"
            "2026-12-15T07:30:05Z report: A KF7ABC-9 45.5298 -122.6678 new\n"
            "2026-12-15T07:30:05Z report: A KF7ABC-9 45.5465 -122.6678 moving\n"
            "2026-12-15T07:30:05Z error: 53 in SUB SAVEFILES: File not found\n"
            "2026-12-15T07:31:06Z undecodable: 2 more lines could not be decoded (see pinplot.err)\n"
            "2026-12-15T07:31:06Z overdue: A KF7ABC-9 not heard for 60 minutes\n"
            "2026-12-15T07:31:06Z back: A KF7ABC-9\n"
            "2026-12-15T07:31:06Z report: A KF7ABC-9 45.5298 -122.6678 moving\n"
            "2026-12-15T07:31:06Z counts: 7 lines read, 3 reports of slot stations, 3 undecodable lines\n"
            "2026-12-15T07:31:06Z exit: status 0\n");
  EXPECT_NE(world.file("pinplot.err").find(" in SUB APRSfixed "), std::string::npos)
      << "the undecodable lines' records stay in the error file";
}

// A unit heard once and then never again is told overdue once, however many minutes go by, and
// back once when it is heard again.
TEST_F(WorldTest, HeadlessLogTellsOverdueAndBackOncePerChange) {
  installTrackingHandlers(ctx);
  world.clock.set(LocalTime{2026, 12, 15, 7, 30, 5});
  state.autoassigncheckbox.setValue(0);
  state.slots[1].CallsignID.setText("KF7ABC-9");
  state.slots[1].callsigntrack.setValue(1);
  state.overdue.setText("2");
  std::ostringstream out;
  HeadlessLog log(ctx, out, false);
  handOverLine(ctx, kUnitAt1, LineSource::Import);
  // Six ticks, a minute apart, go well past the limit of 2, so a log that repeated itself on every
  // tick would be caught.
  for (int minute = 0; minute < 6; ++minute) {
    world.clock.advanceSeconds(60);
    state.Timer2.tick();
  }
  handOverLine(ctx, kUnitAt2, LineSource::Import);
  const std::string text = out.str();
  // Counts the places where the text occurs. Searching on from at + 1 moves past each find, or the
  // loop would not end.
  const auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(" overdue: A KF7ABC-9 not heard for 2 minutes\n"), 1u) << text;
  EXPECT_EQ(count(" back: A KF7ABC-9\n"), 1u) << text;
}

// A stream that counts its flushes.
class FlushCounter : public std::stringbuf {
 public:
  int flushes = 0;

 protected:
  // Flushing an ostream ends in its buffer's sync, so each flush is counted here. 0 reports
  // success, and the text stays in the buffer for str() to return.
  int sync() override {
    ++flushes;
    return 0;
  }
};

TEST_F(WorldTest, HeadlessLogFlushesOnceFromTheEventLoopNotPerLine) {
  FlushCounter buffer;
  std::ostream out(&buffer);
  HeadlessLog log(ctx, out, true);
  for (const char* status : {"InspectingDataLine", "STATION ID MARKER FOUND", "AssigningCALLID"}) {
    state.PGMmessage.setText(status);
  }
  EXPECT_EQ(buffer.flushes, 0);
  // Three lines share a single posted flush; nothing has reached sync before the pump runs it.
  ASSERT_EQ(world.pump.posted.size(), 1u);
  world.pump.runPending();
  EXPECT_EQ(buffer.flushes, 1);
  EXPECT_EQ(buffer.str(),
            "2026-12-15T14:30:05Z status: InspectingDataLine\n"
            "2026-12-15T14:30:05Z status: STATION ID MARKER FOUND\n"
            "2026-12-15T14:30:05Z status: AssigningCALLID\n");
  state.PGMmessage.setText("SavingChanges");  // a later line posts the next flush
  // One again and not two: the run above took the first flush off the queue.
  EXPECT_EQ(world.pump.posted.size(), 1u);
}

TEST_F(WorldTest, EnvironmentPointsTheProgramAtItsDevicesAndShortensItsWaits) {
  const std::map<std::string, std::string> set = {
      {"PINPLOT_COMPORT", "2"},
      {"PINPLOT_TELNET_SERVER", "127.0.0.1:40123"},
      {"PINPLOT_TELNET_LOGIN", "N0CALL-1"},
      {"PINPLOT_TELNET_PASSWORD", "-1"},
      {"PINPLOT_TELNET_COMMAND", "filter r/45.5/-122.6/50"},
      {"PINPLOT_TELNET_CONNECT_LIMIT_MS", "1500"},
      {"PINPLOT_TELNET_SILENCE_LIMIT_MS", "2400"},
      {"PINPLOT_TELNET_RETRY_MS", "100"},
      {"PINPLOT_TELNET_RETRY_LIMIT_MS", "800"},
      {"PINPLOT_KISS_RETRY_MS", "200"},
      {"PINPLOT_KISS_RETRY_LIMIT_MS", "900"},
      {"PINPLOT_TIMED_POST_MS", "1500"},
      {"PINPLOT_DEBUG_LOG", "1"},
  };
  applyEnvironment(ctx, lookupIn(set));
  EXPECT_EQ(state.comportnumber, 2);
  EXPECT_EQ(state.telnetremotehost, "127.0.0.1");
  // The server variable is split at its colon into host and port.
  EXPECT_EQ(state.telnetremoteport, 40123);
  EXPECT_EQ(state.telnetlogin, "N0CALL-1");
  EXPECT_EQ(state.telnetpassword, "-1");
  EXPECT_EQ(state.telnetservercommand, "filter r/45.5/-122.6/50");
  const TelnetTiming timing = currentTelnetTiming(ctx);
  EXPECT_EQ(timing.connectLimitMs, 1500);
  EXPECT_EQ(timing.silenceLimitMs, 2400);
  EXPECT_EQ(timing.firstRetryMs, 100);
  EXPECT_EQ(timing.lastRetryMs, 800);
  // The one timed-post variable sets the intervals of both timers.
  EXPECT_EQ(state.Timer3.interval(), 1500);
  EXPECT_EQ(state.Timer1.interval(), 1500);
  EXPECT_EQ(currentKissTiming(ctx).firstRetryMs, 200);
  EXPECT_EQ(currentKissTiming(ctx).lastRetryMs, 900);
  EXPECT_TRUE(state.debuglog.visible());
  EXPECT_TRUE(state.toggledebuglog.checked());
}

// Each value fails in its own way: no plain number, no port, zero, a word, a negative number, or
// something other than 1. The checks below then find the defaults.
TEST_F(WorldTest, EnvironmentValuesThatAreNotUnderstoodChangeNothing) {
  const std::map<std::string, std::string> set = {
      {"PINPLOT_COMPORT", "COM2"},
      {"PINPLOT_TELNET_SERVER", "127.0.0.1"},
      {"PINPLOT_TELNET_CONNECT_LIMIT_MS", "0"},
      {"PINPLOT_TELNET_RETRY_MS", "soon"},
      {"PINPLOT_KISS_RETRY_MS", "-5"},
      {"PINPLOT_TIMED_POST_MS", "0"},
      {"PINPLOT_DEBUG_LOG", "yes"},
  };
  applyEnvironment(ctx, lookupIn(set));
  EXPECT_EQ(state.comportnumber, 0);
  // An address without a port is dropped as a whole; its host part is not taken over either.
  EXPECT_EQ(state.telnetremotehost, "rotate.aprs2.net");
  EXPECT_EQ(state.telnetremoteport, 14580);
  EXPECT_EQ(currentTelnetTiming(ctx).connectLimitMs, 30000);
  EXPECT_EQ(currentTelnetTiming(ctx).firstRetryMs, 5000);
  EXPECT_EQ(currentKissTiming(ctx).firstRetryMs, 5000);
  EXPECT_EQ(state.Timer1.interval(), 60000);
  EXPECT_FALSE(state.debuglog.visible());
}

}  // namespace
}  // namespace pinplot
