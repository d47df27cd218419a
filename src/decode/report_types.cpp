/*
 * Classifies a line by walking a fixed table of tests and gives back the matching row, which
 * carries the decoder and its settings. The row then goes back into the two helpers below, which
 * tell whether the payload holds a position at all and which text the decoder gets. Nothing here
 * runs a decoder or checks a detection switch; the row only names them.
 */
#include "decode/report_types.h"

#include "common/procedure_markers.h"
#include "common/text.h"
#include "decode/aprs_objects.h"
#include "decode/decoders.h"

namespace pinplot {

namespace {

// The empty test must come first, as a line may end at its colon and leave no first character to
// read.
bool startsWithMicE(std::string_view p, std::string_view) { return !p.empty() && (p[0] == '\'' || p[0] == '`'); }
bool startsWithGpgga(std::string_view p, std::string_view) { return istartsWith(p, "$GPGGA"); }
bool startsWithMoving(std::string_view p, std::string_view) { return !p.empty() && (p[0] == '@' || p[0] == '/'); }
bool startsWithFixed(std::string_view p, std::string_view) { return !p.empty() && (p[0] == '=' || p[0] == '!'); }
bool startsWithGprmc(std::string_view p, std::string_view) { return istartsWith(p, "$GPRMC"); }
// Looks through the whole line, header included, so the sentence is found wherever it stands; the
// payload is ignored.
bool holdsGpwgt(std::string_view, std::string_view line) { return icontains(line, "$GPWGT"); }
bool holdsGpwpl(std::string_view, std::string_view line) { return icontains(line, "$GPWPL"); }
bool startsWithObject(std::string_view p, std::string_view) { return !p.empty() && p[0] == ';'; }
bool startsWithItem(std::string_view p, std::string_view) { return !p.empty() && p[0] == ')'; }

constexpr std::uint32_t kYellow = 0xFFFF00, kOrange = 0xFF8000, kGreen = 0x00FF00;
using D = Detection;

// Row order decides between tests that both match: a payload opening with "!" whose comment holds
// "$GPWGT" is Fixed, because that row comes first. The values are positional, so they must follow
// the field order of ReportType; the two adjacent bools would swap without a compile error.
const ReportType kReportTypes[] = {
    {ReportKind::MicE, startsWithMicE, D::Always, "Mic-E '` Detected", kYellow, true, false, D::MicE, micencoded,
     kMicEMarker, true},
    {ReportKind::Gpgga, startsWithGpgga, D::MicE, "$GPGGA Detected", kOrange, false, false, D::MicE, gpgga, kGpggaMarker,
     false},
    {ReportKind::Moving, startsWithMoving, D::Always, "@moving Detected", kGreen, false, false, D::Moving, APRSmoving,
     kAprsMovingMarker, false},
    {ReportKind::Fixed, startsWithFixed, D::Always, "!DIGI/=Fixed Detected", kGreen, false, true, D::Fixed, APRSfixed,
     kAprsFixedMarker, false},
    {ReportKind::Gprmc, startsWithGprmc, D::Always, "$GPRMC Detected", kOrange, false, true, D::Nmea, gprmc, kGprmcMarker,
     false},
    {ReportKind::Gpwgt, holdsGpwgt, D::MicE, "$GPWGT Detected", kOrange, true, true, D::MicE, gpwgt, kGpwgtMarker, false},
    {ReportKind::Gpwpl, holdsGpwpl, D::MicE, "$GPWPL Detected", kOrange, true, true, D::Nmea, gpwpl, kGpwplMarker, false},
    {ReportKind::Object, startsWithObject, D::Always, ";Object Detected", kGreen, false, false, D::Objects, decodeObject,
     kAprsObjectMarker, false},
    {ReportKind::Item, startsWithItem, D::Always, ")Item Detected", kGreen, false, false, D::Objects, decodeItem,
     kAprsItemMarker, false},
};

}  // namespace

const ReportType* reportTypeOf(std::string_view payload, std::string_view line) {
  for (const ReportType& type : kReportTypes) {
    if (type.matches(payload, line)) return &type;
  }
  return nullptr;
}

bool holdsNoPosition(const ReportType& type, std::string_view payload) {
  // The row is recognised by its decoder, so "!!" counts only where the fixed test matched.
  // "!4916.45N" and "=!" go on to the decoder.
  return type.decoder == APRSfixed && payload.starts_with("!!");
}

std::string decoderInput(const ReportType& type, std::string_view line, std::string_view payload) {
  return type.readsWholeLine ? std::string(line) : left(payload, 80);
}

}  // namespace pinplot
