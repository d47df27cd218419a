/*
 * Checks the filter text that tells an APRS-IS server which packets to send, built from the units
 * in the slot table. Small tables of slots are turned into Units, and the expected filter is
 * compared as exact text. Stations go into a b/ word, objects into an o/ word, and message
 * addressees into a g/ word. The built words are then joined to the operator's own command in two
 * forms: the command sent at login and the bare filter without its leading word. Since blanks
 * separate filter words and slashes separate names, many cases turn on names that hold one of
 * them.
 */
#include "intake/aprs_is_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"

#include "tracking/units.h"

namespace pinplot {
namespace {

struct Held {
  int slot;
  const char* name;
  bool object = false;
};

// Units as the slot table names them: a placeholder ("CALL ID-1", typed in any case) or "" is a
// free slot.
Units held(const std::vector<Held>& held) {
  Units units;
  for (const Held& unit : held) {
    // The placeholder counts only with its own slot's number: "call id-1" frees slot 1, but in
    // slot 2 it would be held as a callsign.
    const bool placeholder = iequals(unit.name, "CALL ID-" + std::to_string(unit.slot));
    units.setCallsign(unit.slot, placeholder ? "" : unit.name);
    units.setObject(unit.slot, unit.object);
  }
  return units;
}

TEST(FollowedUnitsFilter, NamesTheSlotsStationsThenTheirObjectsInSlotOrder) {
  // Names that cannot be written are left out, and the rest of the filter still stands. An
  // object's / and * are replaced instead, so "SAR/1*" gives "SAR|1~", while a station holding a /
  // is dropped.
  const struct {
    const char* fault;
    std::vector<Held> held;
    const char* filter;
  } cases[] = {
      {"placeholders are no stations", {}, ""},
      {"placeholder typed in another case", {{1, "call id-1"}, {2, ""}}, ""},
      {"slot order, not the order of filling", {{5, "KF7XYZ-7"}, {2, "KF7ABC-9"}}, "b/KF7ABC-9/KF7XYZ-7"},
      {"objects apart, after the stations", {{1, "TEAM1", true}, {3, "KF7ABC-9"}}, "b/KF7ABC-9 o/TEAM1"},
      {"only objects: no empty budlist", {{4, "TEAM1", true}}, "o/TEAM1"},
      {"/ and * in object names as the servers read them", {{1, "SAR/1*", true}}, "o/SAR|1~"},
      {"a station typed in small letters", {{1, "kf7abc-9"}}, "b/KF7ABC-9"},
      {"a unit in two slots is named once", {{1, "KF7ABC-9"}, {2, "KF7ABC-9"}}, "b/KF7ABC-9"},
      {"a blank would split the filter word", {{1, "SRAL HQ", true}, {2, "N0CALL"}}, "b/N0CALL"},
      {"a / in a station would read as two", {{1, "A/B"}, {2, "N0CALL"}}, "b/N0CALL"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(followedUnitsFilter(held(c.held)), c.filter) << c.fault;
  }
}

// The operator's command stays in front as typed; the built part joins its filter, or starts one.
TEST(FollowedUnitsFilter, LoginCommandAndWholeFilterKeepTheOperatorsFilterInFront) {
  // The built part follows the operator's text after one blank, with trailing blanks removed.
  // Without the word filter in the command, the login form adds it and the whole filter holds the
  // built part alone: "r/45/-122/50" logs in as "r/45/-122/50 filter b/KF7ABC-9".
  const struct {
    const char* fault;
    const char* command;
    bool follow;
    std::vector<Held> held;
    const char* login;
    const char* whole;
  } cases[] = {
      {"built part after the operator's filter", "filter r/45/-122/50", true, {{1, "KF7ABC-9"}, {2, "KF7XYZ-7"}},
       "filter r/45/-122/50 b/KF7ABC-9/KF7XYZ-7", "r/45/-122/50 b/KF7ABC-9/KF7XYZ-7"},
      {"nothing held: the command as it always was", "filter r/45/-122/50", true, {},
       "filter r/45/-122/50", "r/45/-122/50"},
      {"switched off", "filter r/45/-122/50", false, {{1, "KF7ABC-9"}}, "filter r/45/-122/50", "r/45/-122/50"},
      {"no command: the budlist starts the filter", "", true, {{1, "KF7ABC-9"}}, "filter b/KF7ABC-9", "b/KF7ABC-9"},
      {"a command without the word", "r/45/-122/50", true, {{1, "KF7ABC-9"}}, "r/45/-122/50 filter b/KF7ABC-9",
       "b/KF7ABC-9"},
      {"the word in capitals, blanks after it", "FILTER  r/45/-122/50  ", true, {{1, "KF7ABC-9"}},
       "FILTER  r/45/-122/50 b/KF7ABC-9", "r/45/-122/50 b/KF7ABC-9"},
      {"a word holding filter counts, as servers read it", "#filter r/1/2/3", true, {{1, "KF7ABC-9"}},
       "#filter r/1/2/3 b/KF7ABC-9", "r/1/2/3 b/KF7ABC-9"},
      {"empty command, nothing held", "", true, {}, "", ""},
  };
  for (const auto& c : cases) {
    const Units units = held(c.held);
    EXPECT_EQ(loginServerCommand(units, c.command, c.follow), c.login) << c.fault;
    EXPECT_EQ(wholeFilter(units, c.command, c.follow), c.whole) << c.fault;
  }
}

// Messages to the other callsigns of this station and to the units' tactical names reach it over
// APRS-IS only through a group filter, followed or not.
TEST(MessageGroupFilter, NamesTheOtherCallsignsAndTheTacticalNamesOfHeldSlots) {
  // Only slot 1 has both a callsign and a usable tactical name, so MEDIC1, in capitals, is the one
  // tactical name expected below.
  Units units = held({{1, "KF7ABC-9"}, {3, "KF7XYZ-7"}});
  units.setTactical(1, "Medic1");
  units.setTactical(2, "TEAM2");  // a free slot's name
  units.setTactical(3, "Sector 4");  // a blank would split the word
  units.setCallsign(4, "W1AW");
  units.setTactical(4, "Tac4");  // the box's stand-in, no name
  // Callsigns may be separated by blanks or commas. They keep their typed order, come before the
  // tactical names and are put in capitals; the login call is left out.
  const struct {
    const char* fault;
    const char* mycall;
    const char* login;
    const char* groups;
  } cases[] = {
      {"the login call needs no filter", "N0CALL-7", "N0CALL-7", "g/MEDIC1"},
      {"the other callsigns left out", "N0CALL-7 N0CALL-9,n0call-10", "N0CALL-7", "g/N0CALL-9/N0CALL-10/MEDIC1"},
      {"no callsign: the tactical names still", "", "none", "g/MEDIC1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(messageGroupFilter(units, c.mycall, c.login), c.groups) << c.fault;
  }
  // With no name left the result is empty, not a bare "g/".
  EXPECT_EQ(messageGroupFilter(Units{}, "N0CALL-7", "N0CALL-7"), "");
  // The group word is added even with following switched off, and it comes last.
  EXPECT_EQ(loginServerCommand(units, "filter r/45/-122/50", false, "g/N0CALL-9"), "filter r/45/-122/50 g/N0CALL-9");
  EXPECT_EQ(wholeFilter(units, "", true, "g/N0CALL-9"), "b/KF7ABC-9/KF7XYZ-7/W1AW g/N0CALL-9");
}

}  // namespace
}  // namespace pinplot
