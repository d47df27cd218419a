// A world for the data file writer's tests: reports of stations in tracked slots, with their
// records built, handed to the writer as the decode pipeline hands them; every status text the
// writer shows is kept.
#pragma once

#include <string>
#include <vector>

#include <optional>

#include "common/datetime.h"
#include "common/numbers.h"
#include "common/text.h"
#include "decode/report.h"
#include "mapfiles/mapfiles.h"
#include "support/test_world.h"
#include "tracking/units.h"

namespace pinplot::testing {

// Every data file the writer may touch.
inline const std::vector<std::string> kDataFiles = {
    "pinplot.txf",       "pinplot.rxf",          "pinplot.mxf",          "pinplothistory.mxf",
    "pinplothistory.rxf", "pinplot.wpt",         "pinplotID1.plt",       "pinplotSA5.txt",
    "pinplotSA5now.txt", "pinplotNGTOPO.txt",    "pinplotNGTOPOnow.txt", "pinplotNGTOPOnowCall.txt",
    "pinplot.olt"};

struct Writer {
  Writer() {
    world.state.observe([this](const Field& field, Attr attr) {
      if (&field == &world.state.PGMmessage && attr == Attr::Text) statuses.push_back(field.text());
    });
  }

  // A decoded report of `station` in `slot` (placed there and tracked when not yet), with its
  // records built.
  void report(int slot, const std::string& station, const std::string& lat, const std::string& lon) {
    MainWindowState& s = world.state;
    if (!iequals(s.slots[slot].CallsignID.text(), station)) s.slots[slot].CallsignID.setText(station);
    s.slots[slot].callsigntrack.setValue(1);
    s.callsign.setText(station);
    s.trackname.setText(station);
    s.latitude.setText(lat);
    s.longitude.setText(lon);
    s.incomingdata.setText(station + ">APRS,WIDE2-1:!4530.00N/12230.00W>");
    current = Report{.station = station, .track = station};
    current.latitude = lat;
    current.longitude = lon;
    current.latitudeDegrees = strictNumber(lat);
    current.longitudeDegrees = strictNumber(lon);
    current.slot = slot;
    // As the last-heard step does: the report's time is the unit's.
    const ClockReading now = world.clock.now();
    unitsOf(world.ctx).setHeard(slot, minutesSinceEpoch(now.utcSeconds), generalDateTime(now.local), now.utcSeconds);
    records = makestrings(world.ctx, current);
  }

  void save() {
    statuses.clear();
    savefiles(world.ctx, current, records);
  }


  Report current;
  OutputRecords records;

  void reportAndSave(int slot, const std::string& station, const std::string& lat, const std::string& lon) {
    report(slot, station, lat, lon);
    save();
  }

  // Every stage's switch on.
  void everyStageOn() {
    MainWindowState& s = world.state;
    s.menucreatemaptechfiles.setChecked(true);
    s.menucreatestreetatlasfiles.setChecked(true);
    s.menucreatenatgeotopofiles.setChecked(true);
    s.menucreatenatgeotopoNowCallfile.setChecked(true);
    s.ODFcheckbox.setValue(1);
  }

  std::vector<std::string> lines(const std::string& name) const { return splitLines(world.file(name)); }

  // The error records of the writer, by error number, in order.
  std::vector<int> savefilesErrors() const {
    std::vector<int> numbers;
    for (const std::string& line : lines("pinplot.err")) {
      if (line.find(" in SUB SAVEFILES ") == std::string::npos || line.rfind("ERROR  ", 0) != 0) continue;
      numbers.push_back(std::stoi(line.substr(7)));
    }
    return numbers;
  }

  TestWorld world;
  std::vector<std::string> statuses;
};

}  // namespace pinplot::testing
