// A small operation played through the units and the messages as the pipeline and messaging
// publish them: three units assigned, tracks every 10 s, a message in and one out with its
// acknowledgement, one to all units, an emergency raised and cleared, an overdue unit that comes
// back. The record it leaves is what the logs, the tracks and the replay are made from.
#pragma once

#include <string>

#include "messaging/message_events.h"
#include "operation/operation.h"
#include "operation/operation_log.h"
#include "support/test_world.h"
#include "tracking/units.h"

namespace pinplot::testing {

// 2026-12-15 14:00:00 UTC
inline constexpr std::int64_t kOperationStart = 1797343200;

class OperationTest : public WorldTest {
 protected:
  OperationTest() {
    installOperationRecorder(ctx);
    state.operationname = "Cedar Ridge search";
    state.operationperiodstart = "2026-12-15 14:00";
    state.netname = "Search net";
    state.operatorname = "Jane Doe";
    state.operatorcall = "KF7XYZ";
    state.icsposition = "COML";
    state.homeagency = "County ARES";
    at(kOperationStart);
  }

  void at(std::int64_t utc) {
    world.clock.set({2026, 12, 15, 0, 0, 0});
    world.clock.advanceSeconds(utc - world.clock.reading.utcSeconds);
  }

  Units& units() { return unitsOf(ctx); }

  void assign(int slot, const std::string& callsign, const std::string& tactical) {
    Units::Batch batch(units());
    units().setCallsign(slot, callsign);
    units().setTactical(slot, tactical);
    units().setTracked(slot, true);
  }

  // A report of the unit in `slot` at `utc`: heard, placed, its track one point longer.
  void report(int slot, std::int64_t utc, double latitude, double longitude) {
    at(utc);
    Units::Batch batch(units());
    units().setHeard(slot, utc / 60, "", utc);
    units().setPosition(slot, GeoPoint{latitude, longitude}, "");
    units().addTrackPoint(slot, TrackPoint{{latitude, longitude}, utc});
  }

  void message(MessageEventKind kind, std::int64_t utc, const std::string& from, const std::string& to,
               const std::string& number, const std::string& text, int slot, bool toAll = false) {
    at(utc);
    MessageEvent event;
    event.kind = kind;
    event.utc = utc;
    event.from = from;
    event.to = to;
    event.number = number;
    event.text = text;
    event.slot = slot;
    event.toAllUnits = toAll;
    publishMessage(ctx, event);
  }

  // The operation of the header: 30 minutes, three units.
  void playOperation() {
    const std::int64_t t0 = kOperationStart;
    assign(1, "KF7ABC-9", "Team 1");
    assign(2, "W7GPS-1", "Team 2");
    assign(3, "N0CALL-7", "Engine 3");
    for (int i = 0; i <= 180; ++i) {
      const std::int64_t t = t0 + 10 * i;
      report(1, t, 45.50 + 0.0002 * i, -122.70 + 0.0001 * i);
      if (i <= 60 || i >= 120) report(2, t + 3, 45.45 - 0.0001 * i, -122.60);
      if (i % 3 == 0) report(3, t + 5, 45.48, -122.65 + 0.0002 * i);
      if (i == 30) message(MessageEventKind::Received, t + 1, "KF7ABC-9", "KF7XYZ", "12", "Need water at the trailhead", 1);
      if (i == 32) message(MessageEventKind::Sent, t + 2, "KF7XYZ", "KF7ABC-9", "7", "Water on the way", 1);
      if (i == 33) message(MessageEventKind::Acknowledged, t + 2, "KF7ABC-9", "KF7ABC-9", "7", "", 1);
      if (i == 40) {
        for (int n = 1; n <= 3; ++n) {
          message(MessageEventKind::Sent, t + 4, "KF7XYZ", units()[n].callsign, std::to_string(7 + n),
                  "All units report status", n, true);
        }
      }
      if (i == 90) units().setOverdue(2, true);
      if (i == 120) units().setOverdue(2, false);
      if (i == 100) units().setEmergency(1, true);
      if (i == 150) units().setEmergency(1, false);
    }
  }
};

}  // namespace pinplot::testing
