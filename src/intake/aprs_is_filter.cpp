/*
 * Builds the filter text for the APRS-IS server from the slots and the operator's own command.
 * Names are gathered from the slots, cleaned, made unique and joined into "b/", "o/" and "g/"
 * words. The login command and the later whole filter are assembled from the same parts in the
 * same order, so both ask the server for the same thing.
 */
#include "intake/aprs_is_filter.h"

#include <algorithm>
#include <vector>

#include "common/text.h"
#include "tracking/units.h"

namespace pinplot {

namespace {

// Whether the operator's command has a filter (a word holding "filter", as the server reads it),
// and what follows that word.
struct OperatorFilter {
  bool found = false;
  std::string afterWord;
};

// Walks the command word by word and stops at the first word holding "filter" in any letter case,
// so "#filter" counts too. "filter r/45/-122/50" gives found and "r/45/-122/50"; a bare "filter"
// gives found with an empty rest.
OperatorFilter operatorFilter(std::string_view command) {
  std::size_t at = 0;
  while (at < command.size()) {
    while (at < command.size() && isBlank(command[at])) ++at;
    std::size_t end = at;
    while (end < command.size() && !isBlank(command[end])) ++end;
    // Trailing blanks leave an empty last word, with `end` equal to `at`.
    if (end > at && icontains(command.substr(at, end - at), "filter")) {
      return {true, trimBlanks(command.substr(end))};
    }
    at = end;
  }
  return {};
}

// A filter word with its names after "b/" or "o/"; "" for none.
std::string filterWord(std::string_view kind, const std::vector<std::string>& names) {
  std::string word;
  // Each name brings its own slash, so "b" with A and B becomes "b/A/B", and no names leave no
  // bare "b".
  for (const std::string& name : names) word += "/" + name;
  return word.empty() ? word : std::string(kind) + word;
}

void addOnce(std::vector<std::string>& names, std::string name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
}

// A blank would end the filter word early, and the server would read the rest of the name as
// another filter.
bool writableInFilter(std::string_view name) {
  return !name.empty() && name.find_first_of(" \t") == std::string_view::npos;
}

std::string joined(std::string_view first, std::string_view second) {
  if (first.empty()) return std::string(second);
  if (second.empty()) return std::string(first);
  return std::string(first) + " " + std::string(second);
}

}  // namespace

std::string filterObjectName(std::string_view name) {
  std::string written(name);
  std::replace(written.begin(), written.end(), '/', '|');
  std::replace(written.begin(), written.end(), '*', '~');
  return written;
}

std::string followedUnitsFilter(const Units& units) {
  std::vector<std::string> stations, objects;
  for (int n = 1; n <= kSlotCount; ++n) {
    const Unit& unit = units[n];
    const std::string name = trimBlanks(unit.callsign);
    if (unit.isFree() || !writableInFilter(name)) continue;
    // Object names keep their letter case, while station calls are put in upper case. Duplicates
    // are sought after this rewriting, so "n0call" and "N0CALL" in two slots give one entry.
    if (unit.object) addOnce(objects, filterObjectName(name));
    // A station's call holds no "/"; a text that does is no station the server could name.
    else if (name.find('/') == std::string::npos) addOnce(stations, upper(name));
  }
  return joined(filterWord("b", stations), filterWord("o", objects));
}

std::string messageGroupFilter(const Units& units, std::string_view mycall, std::string_view login) {
  std::vector<std::string> names;
  for (std::string_view rest = mycall; !rest.empty();) {
    const std::size_t end = rest.find_first_of(" ,;");
    // Without a further separator `end` is npos and the rest is the last name. Two separators in a
    // row, as in "A, B", give an empty name, which the next test drops.
    const std::string name = upper(rest.substr(0, end));
    if (writableInFilter(name) && name.find('/') == std::string::npos && !iequals(name, login)) addOnce(names, name);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  for (int n = 1; n <= kSlotCount; ++n) {
    const std::string tactical = upper(trimBlanks(units[n].tactical));
    // "Tac1" ... "Tac8" stand in the boxes until the operator names a unit.
    const bool placeholder = tactical == "TAC" + std::to_string(n);
    if (units[n].isFree() || placeholder || !writableInFilter(tactical) || tactical.find('/') != std::string::npos) {
      continue;
    }
    addOnce(names, tactical);
  }
  return filterWord("g", names);
}

std::string loginServerCommand(const Units& units, const std::string& command, bool follow, std::string_view groups) {
  const std::string built = joined(follow ? followedUnitsFilter(units) : "", groups);
  // With nothing to add the command goes back untouched, trailing blanks included.
  if (built.empty()) return command;
  const std::string own = trimRightBlanks(command);
  // A second "filter" word would be read as part of the filter, so the built part just follows the
  // operator's: "filter r/45/-122/50" becomes "filter r/45/-122/50 b/KF7ABC-9".
  if (operatorFilter(own).found) return joined(own, built);
  return joined(own, "filter " + built);
}

std::string wholeFilter(const Units& units, const std::string& command, bool follow, std::string_view groups) {
  const std::string built = joined(follow ? followedUnitsFilter(units) : "", groups);
  // Words before the operator's filter word are dropped, and so is that word itself; the caller
  // gets the bare filter, "" when neither side has one.
  return joined(operatorFilter(command).afterWord, built);
}

}  // namespace pinplot
