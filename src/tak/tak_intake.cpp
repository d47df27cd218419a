/*
 * Turns one CoT event that has been read into a position report for the common pipeline, or into
 * an emergency raised or cleared on a unit's slot. takeInCotEvent picks the path by the event's
 * type, and false means the event was put to no use. The position path notes which callsign each
 * uid gave, and the alert path falls back on that note when the alert's own text names no slot.
 * Both paths hold the session's feeding flag set while they change units, so the unit subscriber
 * in tak_links.cpp can tell TAK's changes from the radio's.
 */
#include "tak/tak_intake.h"

#include <cmath>
#include <map>

#include "common/numbers.h"
#include "common/procedure_markers.h"
#include "decode/line_classifier.h"
#include "decode/report.h"
#include "intake/line_intake.h"
#include "pipeline/report_pipeline.h"
#include "pipeline/show_report.h"
#include "platform/notifier.h"
#include "platform/sound.h"
#include "tak/tak_session.h"
#include "tracking/tracking.h"
#include "tracking/units.h"
#include "window/context.h"
#include "window/journal.h"

namespace pinplot {

namespace {

constexpr std::size_t kCallsignLimit = 20;
constexpr std::size_t kKnownUidLimit = 1000;

bool keptInCallsign(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
         c == '_' || c == '.' || c == '/';
}

// The callsign each sender's uid last gave, for alerts that name the unit by its uid.
struct KnownUids {
  std::map<std::string, std::string> callsigns;
};

// A known uid just gets its newest callsign. A new uid that finds 1000 entries empties the whole
// map first, so until the other senders report again, alerts can't find them by uid.
void rememberUid(Context& ctx, const std::string& uid, const std::string& callsign) {
  auto& known = ctx.memos.of<KnownUids>().callsigns;
  if (known.size() >= kKnownUidLimit && !known.contains(uid)) known.clear();
  known[uid] = callsign;
}

// The slot's name for a TAK unit: "TAK:<callsign>" where a slot holds that, else the callsign.
std::string trackOf(Context& ctx, const std::string& callsign) {
  // Units::find gives 0 for no slot. The prefixed name wins when both forms have a slot; when
  // neither has, the plain callsign goes on to the pipeline.
  const std::string prefixed = kTakSlotPrefix + callsign;
  return unitsOf(ctx).find(prefixed) != 0 ? prefixed : callsign;
}

// The sign moves into the hemisphere letter and the number stays positive: lon -122.1 becomes
// 122.1 with "W". Zero counts as N and E.
Decoded decodedPosition(const CotEvent& e) {
  Decoded d;
  d.latitudeDegrees = std::fabs(e.lat);
  d.longitudeDegrees = std::fabs(e.lon);
  d.latitude = numberText(*d.latitudeDegrees);
  d.northsouth = e.lat < 0 ? "S" : "N";
  d.longitude = numberText(*d.longitudeDegrees);
  d.eastwest = e.lon < 0 ? "W" : "E";
  return d;
}

// A TAK device's height is above the ellipsoid: kept as the unit's altitude, as near as the
// geoid's few tens of metres allow.
void takeMotion(Decoded& d, const CotEvent& e) {
  if (e.course) d.courseDegrees = *e.course;
  // CoT speed is in metres per second and a knot is 0.514444 of that, so 1.5 m/s becomes about 2.9
  // knots.
  if (e.speed) d.speedKnots = *e.speed / 0.514444;
  // The unknown marker must not pass as a height. The range test also keeps out NaN, which fails
  // every comparison.
  if (e.hae != kCotUnknown && std::fabs(e.hae) < 100000) d.altitudeMetres = e.hae;
  d.comment = e.remarks.substr(0, 200);
}

// The position comes from the event's own numbers; `line` is only shown and logged, never parsed
// back. The station is read back from the callsign field, so that field must be set first.
Report runPositionReport(Context& ctx, const CotEvent& e, const std::string& callsign, const std::string& line) {
  MainWindowState& s = ctx.state;
  Report report{.source = LineSource::Tak, .line = line, .kind = ReportKind::Tak, .input = line};
  s.PGMmessage.setText("InspectingDataLine");
  s.callsign.setText(trackOf(ctx, callsign));
  report.station = s.callsign.text();
  report.track = trackName(report.station);
  s.PGMmessage.setText("STATION ID MARKER FOUND (TAK)");
  s.miclabel.setVisible(true);
  s.miclabel.setCaption("TAK PLI Detected");
  s.miclabel.setBackColor(0x00FFFF);
  s.rawgpsdata.setText(line);
  Decoded decoded = decodedPosition(e);
  takeMotion(decoded, e);
  showDecoded(ctx, report, std::move(decoded), kInspectDataLineMarker);
  runPostDecodePipeline(ctx, report);
  return report;
}

bool takePosition(Context& ctx, const CotEvent& e) {
  const std::string callsign = takCallsign(e.callsign);
  // Refused before anything is remembered or shown, so an event without a usable callsign leaves
  // no trace here.
  if (callsign.empty()) return false;
  rememberUid(ctx, e.uid, callsign);
  TakSession& tak = takSession(ctx);
  const std::string line = readableCotLine(e, callsign);
  // While this is set, the unit subscriber marks the slot as TAK's and doesn't send it back out.
  // It must be cleared afterwards, or the next radio report would be marked the same way. The
  // callback below holds locals by reference, so it has to run before handOverReport returns.
  tak.feeding = true;
  handOverReport(ctx, line, LineSource::Tak,
                 [&](Context& c) { return runPositionReport(c, e, callsign, line); });
  tak.feeding = false;
  ++tak.counts.reports;
  return true;
}

// The slot of the unit an alert is about: by the callsign in its text, else by the uid it links.
int alertSlot(Context& ctx, const CotEvent& e) {
  std::string callsign = takCallsign(e.emergencyText);
  if (callsign.empty() || unitsOf(ctx).find(trackOf(ctx, callsign)) == 0) {
    const auto& known = ctx.memos.of<KnownUids>().callsigns;
    // The linked uid goes first because the alert's own uid may name the alert and not the unit.
    // When neither is known, a callsign from the text stays and the last lookup gives 0 again.
    const auto found = known.find(e.linkUid.empty() ? e.uid : e.linkUid);
    if (found != known.end()) callsign = found->second;
  }
  if (callsign.empty()) return 0;
  return unitsOf(ctx).find(trackOf(ctx, callsign));
}

// `already`: the unit's emergency was raised before this alert, so the operator is not called
// again.
void raiseAlert(Context& ctx, int n, const std::string& what, bool already) {
  MainWindowState& s = ctx.state;
  const StationSlot& slot = s.slots[n];
  const std::string callsign = unitsOf(ctx)[n].callsign;
  const std::string line = "EMERGENCY: " + callsign + " (" + slot.letter + ") by TAK " + what;
  ctx.errors.step(kEmergencyMarker, [&] { s.PGMmessage.setText(line); });
  ctx.errors.step(kEmergencyMarker, [&] { journalEvent(ctx, "alert", line); });
  // A repeated alert still reaches the status line and the journal; just the beep and the
  // notification are left out.
  if (already) return;
  ctx.errors.step(kEmergencyMarker, [&] {
    ctx.platform.sound().beep();
    ctx.platform.notifier().notify({.summary = "EMERGENCY: " + callsign,
                                    .body = std::string("Unit ") + slot.letter + " asks for help (TAK " + what + ")",
                                    .urgency = Urgency::Critical});
  });
}

bool takeAlert(Context& ctx, const CotEvent& e) {
  const int n = alertSlot(ctx, e);
  if (n == 0) return false;
  // An event of the alert type that carries the cancel flag clears the emergency, just as the
  // cancel type does.
  const bool raised = e.type == kCotAlertType && !e.emergencyCancel;
  // Read before the raise, which would otherwise hide whether the emergency is new.
  const bool already = unitsOf(ctx)[n].emergency;
  TakSession& tak = takSession(ctx);
  tak.feeding = true;
  if (raised) raiseEmergency(ctx, n);
  else clearEmergency(ctx, n);
  tak.feeding = false;
  if (raised) {
    raiseAlert(ctx, n, e.emergencyType.empty() ? "alert" : e.emergencyType, already);
  } else {
    journalEvent(ctx, "alert", "EMERGENCY cancelled by TAK: " + unitsOf(ctx)[n].callsign);
  }
  return true;
}

}  // namespace

// Filters first and trims after, so leading blanks count towards the 20: "  BRAVO\"7 " gives
// "BRAVO7". The result is empty when nothing but blanks or refused characters came in. The
// readable line passes the type and uid through here too, so a long uid is cut there, while the
// uid map keeps it whole.
std::string takCallsign(const std::string& contact) {
  std::string callsign;
  for (const char c : contact) {
    if (keptInCallsign(c) && callsign.size() < kCallsignLimit) callsign += c;
  }
  const std::size_t first = callsign.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return callsign.substr(first, callsign.find_last_not_of(' ') - first + 1);
}

std::string readableCotLine(const CotEvent& e, const std::string& callsign) {
  std::string line = kTakSlotPrefix + callsign + " " + takCallsign(e.type) + " " + numberText(e.lat) + " " +
                     numberText(e.lon) + " uid " + takCallsign(e.uid);
  if (e.course) line += " course " + numberText(std::round(*e.course));
  if (e.speed) line += " speed " + numberText(std::round(*e.speed * 10) / 10) + " m/s";
  if (!e.remarks.empty()) {
    std::string remarks;
    // Control characters, line breaks among them, become blanks so the event stays on one line in
    // the log.
    for (const char c : e.remarks.substr(0, 80)) remarks += static_cast<unsigned char>(c) >= 32 ? c : ' ';
    line += " \"" + remarks + "\"";
  }
  return line;
}

bool takeInCotEvent(Context& ctx, const CotEvent& e) {
  if (e.type == kCotAlertType || e.type == kCotCancelType) return takeAlert(ctx, e);
  if (isFriendlyGroundType(e.type)) return takePosition(ctx, e);
  return false;
}

}  // namespace pinplot
