// The APRS-IS filter that follows the units held in the eight slots: a budlist of their stations
// and an object filter of the object and item names among them, added after the operator's own
// server command. The server reads every word of the login line after the first word holding
// "filter" as one filter; a "#filter" line on an open connection replaces the whole filter.
//
//   user N0CALL pass -1 vers Pinplot V2.21.0 filter r/45/-122/50 b/KF7ABC-9/KF7XYZ-7 o/TEAM|1
//                                            `---- operator ----' `- stations ----' `- objects
//   #filter r/45/-122/50 b/KF7ABC-9/KF7XYZ-7 o/TEAM|1      (the same filter, on a change)
//
// An operator's command without the word "filter" ("" or another server command) is kept in
// front and the built part starts the filter: "... V2.21.0 filter b/KF7ABC-9".
// In object names the server reads "|" for "/" and "~" for "*"; a name with a blank cannot be
// written in a filter word and is left out.
#pragma once

#include <string>
#include <string_view>

namespace pinplot {

class MainWindowState;
class Units;

// "b/KF7ABC-9/KF7XYZ-7 o/TEAM1" for the units as they stand, in slot order; "" when no slot
// holds a station.
std::string followedUnitsFilter(const Units& units);
// "g/N0CALL-9/MEDIC1": a group filter of the addressees whose messages this station keeps beyond
// its login call, which servers pass without one: the other callsigns of MYCALL ("N0CALL-7
// N0CALL-9", blanks or commas between) and the tactical names of the slots holding a unit (not
// the "Tac1" ... "Tac8" that stand in for none); "" when there are none.
std::string messageGroupFilter(const Units& units, std::string_view mycall, std::string_view login);

// The server command of the login line: the operator's own `command`, then the built part when
// `follow` (the Ports menu asks for it).
// `groups` (messageGroupFilter) follows the built part whether or not the units are followed.
std::string loginServerCommand(const Units& units, const std::string& command, bool follow,
                               std::string_view groups = {});
// The filter the server holds after that login, as a "#filter" line gives it anew.
std::string wholeFilter(const Units& units, const std::string& command, bool follow, std::string_view groups = {});
// An object or item name as a filter word writes it.
std::string filterObjectName(std::string_view name);

}  // namespace pinplot
