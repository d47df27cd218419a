// TAK events in, read by the real reader over Qt: position reports land in the slots and the data
// files like radio reports; alerts raise and clear a unit's emergency; our own events and every
// kind of hostile input are dropped without costing the other sources a report.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/program.h"
#include "intake/line_intake.h"
#include "platform/qt/qt_xml_reader.h"
#include "support/fakes.h"
#include "tak/tak_links.h"
#include "tracking/units.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;

// Events are composed as text and pushed through the fake TAK port's listener into a whole
// Program, with the real Qt XML reader behind it. What comes out is read from the slots, the data
// files, the desktop notes and the counters of takCounts. The fixture opens the mesh in its
// constructor, so the listener is there before a test sends anything. Work the listener leaves
// pending runs only when the pump is run, which mesh() does after each datagram and the stream
// test does itself. Field values go into this event unescaped and as strings, so that a test can
// insert entities, markup or text that is no number.
std::string pli(const std::string& uid, const std::string& callsign, const std::string& lat = "45.2",
                const std::string& lon = "-122.1", const std::string& extra = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><event version=\"2.0\" uid=\"" + uid +
         "\" type=\"a-f-G-U-C\" how=\"m-g\" time=\"2027-01-04T02:22:44.269Z\" start=\"2027-01-04T02:22:44.269Z\" "
         "stale=\"2027-01-04T02:27:44.269Z\"><point lat=\"" + lat + "\" lon=\"" + lon +
         "\" hae=\"10\" ce=\"9999999\" le=\"9999999\"/><detail><contact callsign=\"" + callsign +
         "\"/><track course=\"90\" speed=\"1.5\"/>" + extra + "<remarks>at the trailhead</remarks></detail></event>";
}

// The event's own uid is the linked unit's with -9-1-1 added, so the unit has to be found through
// the link element. A cancel is marked twice, by the type the caller passes and by the cancel
// attribute.
std::string alert(const std::string& type, const std::string& link, const std::string& text, bool cancel = false) {
  return "<event version=\"2.0\" uid=\"" + link + "-9-1-1\" type=\"" + type +
         "\" how=\"h-e\" time=\"2027-01-04T02:23:00Z\" start=\"2027-01-04T02:23:00Z\" stale=\"2027-01-04T02:33:00Z\">"
         "<point lat=\"45.2\" lon=\"-122.1\"/><detail><link uid=\"" + link +
         "\" type=\"a-f-G-U-C\" relation=\"p-p\"/><emergency" + (cancel ? " cancel=\"true\"" : "") +
         " type=\"911 Alert\">" + text + "</emergency></detail></event>";
}

class TakIntakeTest : public ::testing::Test {
 protected:
  TakIntakeTest() : dir_(makeDir()) {
    // The group is set first because startTakAtLaunch works from the settings already in the
    // state.
    s.takmesh = "239.2.3.1:6969";
    startTakAtLaunch(ctx);
  }
  ~TakIntakeTest() override { fs::remove_all(dir_); }
  static fs::path makeDir() {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer; the path is
    // built from that buffer before the string goes out of scope.
    std::string pattern = (fs::temp_directory_path() / "pinplot-takin-XXXXXX").string();
    return mkdtemp(pattern.data());
  }
  // Runs the pending work before returning, so a test can check the result on its next line.
  void mesh(const std::string& datagram) {
    ports.tak.listener->takMeshDatagram(datagram);
    ports.pump.runPending();
  }
  // An absent file reads as empty, so a search in it fails as an ordinary expectation.
  std::string file(const std::string& name) { return ctx.dir.exists(name) ? ctx.dir.readAll(name) : ""; }
  void radioLine(const std::string& line) { handOverLine(ctx, line + "\r", LineSource::Telnet); }

  // Members are built in the order they are declared: the platform needs the ports and the XML
  // reader, the program needs the platform and the directory, and the two references need the
  // program. Moving one up would use an object not yet constructed.
  testing::FakePorts ports;
  QtXmlReader xml_;
  fs::path dir_;
  Platform& platform_ = ports.platform.use(xml_);
  Program program_{platform_, dir_};
  Context& ctx = program_.ctx;
  MainWindowState& s = program_.state;
};

TEST_F(TakIntakeTest, APositionReportTakesASlotAndIsWrittenToTheDataFiles) {
  s.debuglog.setVisible(true);
  mesh(pli("ANDROID-123", "BRAVO"));
  EXPECT_EQ(s.slots[1].CallsignID.text(), "BRAVO") << "auto-assigned to the first free slot";
  EXPECT_NE(s.slots[1].callsignlocation.text().find("45.2"), std::string::npos);
  EXPECT_NE(file("pinplot.txf").find("\"BRAVO\""), std::string::npos) << file("pinplot.txf");
  // Course and speed are logged in the units of the event, degrees and metres a second, and the
  // line ends in CR LF.
  EXPECT_NE(file("pinplot.log").find("[tak] TAK:BRAVO a-f-G-U-C 45.2 -122.1 uid ANDROID-123 course 90 speed 1.5 m/s "
                                     "\"at the trailhead\"\r\n"),
            std::string::npos)
      << file("pinplot.log");
  EXPECT_EQ(takCounts(ctx).reports, 1u);
}

TEST_F(TakIntakeTest, ASlotNamingTheTakCallsignTakesItsReports) {
  // The TAK: prefix in the slot matches a report whose callsign lacks it, and the data file keeps
  // the slot's name, prefix included.
  s.slots[2].CallsignID.setText("TAK:Alpha Lead");
  mesh(pli("ANDROID-9", "Alpha Lead", "-33.9", "151.2"));
  EXPECT_EQ(s.slots[1].CallsignID.text(), "CALL ID-1") << "no new slot for a unit that has one";
  EXPECT_NE(s.slots[2].callsignlocation.text().find("-33.9"), std::string::npos);
  EXPECT_NE(file("pinplot.txf").find("\"TAK:Alpha Lead\""), std::string::npos);
}

TEST_F(TakIntakeTest, CallsignsKeepOnlyWhatTheDataFilesCanHold) {
  mesh(pli("ANDROID-7", "Eve,&quot;x&quot;;&lt;1&gt; \xC3\xA9 a very long callsign indeed"));
  // Comma, quotes, semicolon, angle brackets and both bytes of the é are removed, which leaves the
  // two spaces around the é side by side. The cut comes after the removal: Evex1, two spaces and
  // 13 more characters make 20.
  EXPECT_EQ(s.slots[1].CallsignID.text(), "Evex1  a very long c");
}

TEST_F(TakIntakeTest, OurOwnEventsComingBackAreIgnored) {
  Units& units = unitsOf(ctx);
  units.setCallsign(3, "N0CALL-7");
  units.setTracked(3, true);
  // Placing a tracked unit sends its event to the mesh at once, without the pump; that very text
  // is fed back below.
  units.setPosition(3, GeoPoint{45.5, -122.6}, "x");
  ASSERT_FALSE(ports.tak.meshSent.empty());
  mesh(ports.tak.meshSent.back());
  EXPECT_EQ(takCounts(ctx).own, 1u);
  EXPECT_EQ(takCounts(ctx).reports, 0u);
  EXPECT_EQ(s.slots[1].CallsignID.text(), "CALL ID-1");
}

TEST_F(TakIntakeTest, AnAlertRaisesTheUnitsEmergencyAndItsCancelClearsIt) {
  // The position report comes first, to put the uid ANDROID-123 in slot 1 for the alert's link to
  // find.
  mesh(pli("ANDROID-123", "BRAVO"));
  mesh(alert("b-a-o-tbl", "ANDROID-123", "BRAVO-Alert"));  // named by the uid its link gives
  EXPECT_TRUE(unitsOf(ctx)[1].emergency);
  // rfind with start 0 can match only at the beginning, so this checks that the caption starts
  // with the mark.
  EXPECT_EQ(s.slots[1].CallIDLastHeard.caption().rfind(kEmergencyCaption, 0), 0u) << "the mark, then the time last heard";
  EXPECT_NE(s.PGMmessage.text().find("EMERGENCY: BRAVO (A) by TAK 911 Alert"), std::string::npos);
  ASSERT_EQ(ports.notifier.shown.size(), 1u);
  EXPECT_EQ(ports.notifier.shown[0].summary, "EMERGENCY: BRAVO");
  EXPECT_EQ(ports.notifier.shown[0].body, "Unit A asks for help (TAK 911 Alert)");
  mesh(alert("b-a-o-tbl", "ANDROID-123", "BRAVO-Alert"));  // the same alert again calls nobody
  EXPECT_EQ(ports.notifier.shown.size(), 1u);
  mesh(alert("b-a-o-can", "ANDROID-123", "BRAVO", true));
  EXPECT_FALSE(unitsOf(ctx)[1].emergency);
  // Clearing puts back the plain heard text, with no trace of the mark.
  EXPECT_EQ(s.slots[1].CallIDLastHeard.caption(), unitsOf(ctx)[1].heardShown);
}

TEST_F(TakIntakeTest, HostileInputIsDroppedAndTheOtherSourcesLoseNothing) {
  const std::string times = "time=\"2027-01-04T02:00:00Z\" stale=\"2027-01-04T02:05:00Z\"";
  std::string deep;
  // One hundred elements opened and left unclosed. The well-formed case further down closes its
  // elements, so there the depth alone is the reason for refusal.
  for (int i = 0; i < 100; ++i) deep += "<a>";
  // Cuts off the XML declaration that pli writes, since a declaration may stand only at the very
  // start of a document and these cases put a DOCTYPE before the event.
  const auto body = [](const std::string& event) { return event.substr(event.find("<event")); };
  struct Case {
    const char* what;
    std::string datagram;
  } cases[] = {
      {"billion laughs",
       "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;\">"
       "<!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;\">]>" + body(pli("X1", "&lol2;"))},
      {"external entity", "<!DOCTYPE e [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + body(pli("X2", "&x;"))},
      {"undeclared entity", pli("X3", "&nbsp;")},
      {"deep nesting", "<event uid=\"X4\" type=\"a-f-G\" " + times + ">" + deep},
      {"deep but well-formed", pli("X5", "DEEP", "45.2", "-122.1", "<a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a><a>"
                                                                 "</a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a></a>")},
      {"a latitude with letters", pli("X6", "NUM", "45.2x")},
      {"an empty longitude", pli("X7", "NUM", "45.2", "")},
      {"NaN", pli("X8", "NUM", "nan")},
      {"latitude off the earth", pli("X9", "FAR", "90.5")},
      {"longitude off the earth", pli("X10", "FAR", "1", "-180.01")},
      {"no stale time", "<event uid=\"X11\" type=\"a-f-G\" time=\"2027-01-04T02:00:00Z\"><point lat=\"1\" lon=\"2\"/></event>"},
      {"not XML", "\x01\x02 garbage </event>"},
      {"unclosed", pli("X12", "HALF").substr(0, 200)},
  };
  std::uint64_t refused = 0;
  for (const Case& c : cases) {
    mesh(c.datagram);
    // Each datagram must raise the count by exactly one, so a case that is passed over or counted
    // twice fails under its own name.
    EXPECT_EQ(takCounts(ctx).refused, ++refused) << c.what;
  }
  EXPECT_EQ(s.slots[1].CallsignID.text(), "CALL ID-1") << "none became a report";
  radioLine("N0CALL>APRS:!4903.50N/07201.75W>");
  EXPECT_EQ(s.slots[1].CallsignID.text(), "N0CALL") << "the radio's report after them is handled";
}

TEST_F(TakIntakeTest, AServerStreamIsSplitAndAHugeEventSkippedToItsEnd) {
  s.takserver = "127.0.0.1:8087";
  // Called a second time, after the constructor's call, so that the server just set is taken up as
  // well.
  startTakAtLaunch(ctx);
  ports.tak.connected = true;
  ports.tak.listener->takStreamConnected();
  std::string stream = pli("ANDROID-1", "ONE");
  // The text is 10 × 1,048,576 = 10,485,760 bytes. It follows the first event with nothing between
  // them, while CR LF precedes the third, so the splitting must not depend on line ends.
  stream += "<?xml version=\"1.0\"?><event uid=\"BIG\" type=\"a-f-G\"><detail><remarks>" + std::string(10 << 20, 'x') +
            "</remarks></detail></event>";
  stream += "\r\n" + pli("ANDROID-2", "TWO");
  // All three events wait in the port and are announced by a single arrival.
  ports.tak.received = stream;
  ports.tak.listener->takStreamDataArrived();
  ports.pump.runPending();
  EXPECT_EQ(s.slots[1].CallsignID.text(), "ONE");
  EXPECT_EQ(s.slots[2].CallsignID.text(), "TWO") << "the event after the 10 MB one is read";
  EXPECT_EQ(takCounts(ctx).refused, 1u) << "the oversized event is skipped, unread, and counted";
  // The port must be drained to the end, the skipped event's bytes included.
  EXPECT_TRUE(ports.tak.received.empty());
}

}  // namespace
}  // namespace pinplot
