// The operation: what the shift's paperwork is for (name, operational period, net, radio
// operator), its record, the ICS 309 and ICS 214 logs and the units' tracks, on the Configuration
// menu's Operation entries and from the command line.
#pragma once

#include <string>
#include <vector>

#include "platform/form_printer.h"

namespace pinplot {

struct Context;

enum class OperationExport { Ics309, Ics214, Tracks };
enum class TrackScope { CurrentPeriod, WholeOperation };

// The paper the PDF logs are laid on: OPERATIONPAPER "A4", or Letter.
Paper operationPaper(const Context& ctx);

// Writes the log (PDF, or CSV when `path` ends in ".csv") or, for Tracks, the GPX and KML files
// into the folder `path` (one per unit and one of all units); the files written. Each file is
// written whole or not at all. Throws PinplotError when one cannot be written.
std::vector<std::string> exportOperation(Context& ctx, OperationExport what, const std::string& path,
                                         TrackScope scope = TrackScope::CurrentPeriod);

// "New operational period": the period open so far ends now and the next begins; the record
// keeps all of both.
void newoperationperiod_Click(Context& ctx);

// The menu entries, and the recorder.
void installOperationHandlers(Context& ctx);

}  // namespace pinplot
