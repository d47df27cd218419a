/*
 * Gives report kinds and Mic-E message codes their display text, and marks a decoder's result as
 * rejected while keeping the position pieces it already holds.
 */
#include "decode/report.h"

#include <utility>

namespace pinplot {

const char* reportKindName(ReportKind kind) {
  switch (kind) {
    case ReportKind::None: return "";
    case ReportKind::MicE: return "Mic-E";
    case ReportKind::Gpgga: return "$GPGGA";
    case ReportKind::Moving: return "moving";
    case ReportKind::Fixed: return "fixed";
    case ReportKind::Gprmc: return "$GPRMC";
    case ReportKind::Gpwgt: return "$GPWGT";
    case ReportKind::Gpwpl: return "$GPWPL";
    case ReportKind::Object: return "object";
    case ReportKind::Item: return "item";
    case ReportKind::Tak: return "TAK";
  }
  return "";
}

const char* micEMessageName(MicEMessage message) {
  static constexpr const char* kNames[] = {
      "Off Duty", "En Route", "In Service", "Returning", "Committed", "Special", "Priority",
      "Custom-0", "Custom-1", "Custom-2", "Custom-3", "Custom-4", "Custom-5", "Custom-6",
      "Emergency", "Unknown"};
  // The enum value is the index, so names and enumerators must stay in the same order: Custom0 has
  // the value 7 and picks "Custom-0".
  return kNames[static_cast<int>(message)];
}

void rejectWith(Decoded& partial, int error) {
  partial.outcome = Decoded::Outcome::Rejected;
  partial.error = error;
}

Decoded rejectedWith(int error, Decoded partial) {
  rejectWith(partial, error);
  return partial;
}

// The error number stays as `partial` holds it, 0 by default, so a rejection can carry text alone.
Decoded rejectedSaying(std::string message, Decoded partial) {
  partial.outcome = Decoded::Outcome::Rejected;
  partial.message = std::move(message);
  return partial;
}

}  // namespace pinplot
