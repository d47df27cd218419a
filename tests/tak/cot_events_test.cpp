// The CoT events the program makes of its units: their times, their XML, and what a unit's
// position, heard time and emergency become.
#include <gtest/gtest.h>

#include <string>

#include "tak/cot_time.h"
#include "tak/cot_writer.h"
#include "tak/unit_events.h"
#include "tracking/units.h"

namespace pinplot {
namespace {

// Fixed instants are taken both ways through cotTime and parseCotTime, then events are built with
// positionEvent and alertEvent and compared field by field or as cotXml text. The unit tests share
// a fixture holding its own Units and a frame with the slot, type, stale minutes and sending time.
// placedUnit must run before an event is made, since it fills slot 3 with what the expected values
// derive from. Report times are set in seconds, while events and the frame count milliseconds, so
// the expected numbers differ by a factor of 1000.
TEST(CotTime, WritesAndReadsUtcWithMilliseconds) {
  struct Case {
    const char* text;
    std::int64_t ms;
  };
  const Case cases[] = {
      {"1970-01-01T00:00:00.000Z", 0},
      {"2027-01-04T02:00:00.000Z", 1799028000000},
      {"2024-02-29T23:59:59.999Z", 1709251199999},  // a leap day
      {"1969-12-31T23:59:59.000Z", -1000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cotTime(c.ms), c.text);
    EXPECT_EQ(parseCotTime(c.text), c.ms) << c.text;
  }
  // The fraction is scaled by its place, not read as a count of milliseconds: .5 is 500 ms. Digits
  // past the third are cut off, so .123456789 gives 123.
  EXPECT_EQ(parseCotTime("2027-01-04T02:00:00Z"), 1799028000000) << "no fraction";
  EXPECT_EQ(parseCotTime("2027-01-04T02:00:00.5Z"), 1799028000500) << "one fraction digit";
  EXPECT_EQ(parseCotTime("2027-01-04T02:00:00.123456789Z"), 1799028000123) << "nanoseconds";
}

TEST(CotTime, RefusesWhatIsNoTime) {
  // Each text breaks one rule: 2027 is no leap year, hour 24 is out of range, a dot needs a digit
  // after it, and only Z is taken as the zone. Nine fraction digits are accepted above, ten are
  // refused here, and full-width digits do not count as digits.
  for (const char* text : {"", "2027-13-01T00:00:00Z", "2027-02-29T00:00:00Z", "2027-01-04T24:00:00Z",
                           "2027-01-04T02:00:00", "2027-01-04T02:00:00.Z", "2027-01-04T02:00:00+01:00",
                           "2027-01-04 02:00:00Z", "２０２７-01-04T02:00:00Z", "2027-01-04T02:00:00.1234567890Z"}) {
    EXPECT_FALSE(parseCotTime(text)) << text;
  }
}

TEST(CotWriter, EscapesMarkupAndKeepsTheTextValidXml) {
  CotEvent e;
  e.uid = "APRS.A&B";
  e.type = "a-f-G-U-C";
  e.callsign = "Team \"1\" <lead>";
  // The lone byte E9 is not valid UTF-8, so it is taken as Latin-1 and becomes C3 A9, while the
  // valid sequence E2 82 AC passes unchanged. Byte 01 is dropped because XML 1.0 forbids it; the
  // tab is allowed and stays.
  e.remarks = std::string("caf\xE9 \x01tab\there 'x'") + "\xE2\x82\xAC";  // Latin-1 é, a control, UTF-8 €
  const std::string xml = cotXml(e);
  EXPECT_NE(xml.find("uid=\"APRS.A&amp;B\""), std::string::npos);
  EXPECT_NE(xml.find("callsign=\"Team &quot;1&quot; &lt;lead&gt;\""), std::string::npos);
  EXPECT_NE(xml.find("<remarks>caf\xC3\xA9 tab\there &apos;x&apos;\xE2\x82\xAC</remarks>"), std::string::npos) << xml;
  EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><event version=\"2.0\""));
  EXPECT_TRUE(xml.ends_with("</event>")) << "no newline after the event: a stream splits after </event>";
}

class UnitEventsTest : public ::testing::Test {
 protected:
  // Returns a copy of slot 3 after the report is stored. The heard time 1799028000 is in seconds
  // and becomes 1799028000000 ms in the event.
  Unit placedUnit() {
    units.setCallsign(3, "N0CALL-7");
    units.setTactical(3, "Team 3");
    units.setTracked(3, true);
    units.setPosition(3, GeoPoint{45.52345, -122.67654}, "45.5235/-122.6765");
    units.setHeard(3, 0, "", 1799028000);
    units.setMotion(3, 360.0, 10.0, 120.0, "en route");
    return units[3];
  }
  Units units;
  // The sending time is five minutes after the heard time, so a test can tell which of the two an
  // event carries.
  UnitEventFrame frame{.slot = 3, .type = "a-f-G-U-C", .staleMinutes = 60, .nowMs = 1799028300000};
};

TEST_F(UnitEventsTest, APositionEventCarriesTheUnitAsTakScreensShowIt) {
  const CotEvent e = positionEvent(placedUnit(), frame);
  EXPECT_EQ(e.uid, "APRS.N0CALL-7");
  EXPECT_EQ(e.type, "a-f-G-U-C");
  EXPECT_EQ(e.how, "m-g");
  EXPECT_EQ(e.timeMs, 1799028000000) << "the report's time, not the sending's";
  EXPECT_EQ(e.staleMs, 1799028000000 + 60 * 60000) << "stale at the overdue threshold";
  EXPECT_DOUBLE_EQ(e.lat, 45.52345);
  EXPECT_DOUBLE_EQ(e.lon, -122.67654);
  EXPECT_EQ(e.hae, kCotUnknown) << "APRS altitude is above sea level, not the ellipsoid";
  EXPECT_EQ(e.callsign, "Team 3");
  EXPECT_EQ(e.groupName, "Dark Green") << "slot C is dark green (#008000)";
  // An assertion that stops the test, because the lines below dereference both optionals.
  ASSERT_TRUE(e.course && e.speed);
  EXPECT_EQ(*e.course, 0) << "APRS north (360) is a CoT course of 0";
  EXPECT_NEAR(*e.speed, 5.14444, 1e-9) << "knots to metres a second";
  EXPECT_EQ(e.remarks, "N0CALL-7 heard 2027-01-04T02:00:00Z en route");
}

TEST_F(UnitEventsTest, TheSlotsTypeAnObjectsNameAndAMissingTacticalNameAreUsed) {
  // The padding at the end is trimmed in both places, but the inner space becomes an underscore
  // only in the uid; the shown callsign keeps it.
  units.setCallsign(5, "SRAL HQ  ");
  units.setObject(5, true);
  units.setPosition(5, GeoPoint{60.2305, 24.879}, "x");
  const CotEvent e = positionEvent(units[5], {.slot = 5, .type = "a-f-G-U-i-s", .staleMinutes = 30, .nowMs = 5000});
  EXPECT_EQ(e.uid, "APRS.SRAL_HQ");
  EXPECT_EQ(e.type, "a-f-G-U-i-s");
  EXPECT_EQ(e.callsign, "SRAL HQ") << "no tactical name: the callsign";
  EXPECT_EQ(e.timeMs, 5000) << "never heard: the moment it is sent";
  EXPECT_FALSE(e.course || e.speed) << "no course or speed was reported";
  EXPECT_EQ(e.groupName, "Dark Blue") << "slot E is black";
}

TEST_F(UnitEventsTest, AnEmergencyIsTheAlertAndItsClearingTheCancel) {
  const Unit unit = placedUnit();
  const CotEvent raised = alertEvent(unit, frame, true);
  EXPECT_EQ(raised.type, "b-a-o-tbl");
  EXPECT_EQ(raised.uid, "APRS.N0CALL-7-9-1-1") << "an alert has a uid of its own beside the unit's";
  EXPECT_EQ(raised.linkUid, "APRS.N0CALL-7");
  EXPECT_EQ(raised.emergencyType, "911 Alert");
  EXPECT_EQ(raised.emergencyText, "Team 3");
  EXPECT_EQ(raised.timeMs, frame.nowMs) << "an alert is news of its moment";
  const std::string xml = cotXml(raised);
  // Searched as one string, so the link must stand directly before the emergency, with nothing
  // between them.
  EXPECT_NE(xml.find("<link uid=\"APRS.N0CALL-7\" type=\"a-f-G-U-C\" relation=\"p-p\"/>"
                     "<emergency type=\"911 Alert\">Team 3</emergency>"),
            std::string::npos)
      << xml;
  const CotEvent cancel = alertEvent(unit, frame, false);
  EXPECT_EQ(cancel.type, "b-a-o-can");
  EXPECT_NE(cotXml(cancel).find("<emergency cancel=\"true\" type=\"911 Alert\">"), std::string::npos);
}

// The number holds red in its high byte and blue in its low byte: 0x800000 is Maroon and 0x0000FF
// is Blue. Black falls to Dark Blue, as the slot E event above expects.
TEST(TeamColour, EachSlotColourHasItsNearestTeamColour) {
  EXPECT_STREQ(nearestTeamColour(0x0000FF), "Blue");
  EXPECT_STREQ(nearestTeamColour(0x800000), "Maroon");
  EXPECT_STREQ(nearestTeamColour(0x008000), "Dark Green");
  EXPECT_STREQ(nearestTeamColour(0xFF00FF), "Magenta");
  EXPECT_STREQ(nearestTeamColour(0x000000), "Dark Blue");
  EXPECT_STREQ(nearestTeamColour(0x00FFFF), "Cyan");
}

}  // namespace
}  // namespace pinplot
