#include "common/error_log.h"

#include "common/datetime.h"
#include "common/files.h"

namespace pinplot {

std::string errorRecord(const PinplotError& error, std::string_view marker, std::string_view when) {
  std::string record = "\r\nERROR  ";
  record += std::to_string(error.number());
  record += error.description();
  record += marker;
  record += when;
  record += "\r\n";
  return record;
}

void ErrorLog::append(const PinplotError& error, std::string_view marker) noexcept {
  try {
    dir_.appendText(kErrorFileName, errorRecord(error, marker, generalDateTime(clock_.now().local)));
  } catch (...) {
    // An error inside the error handler's own writing is not handled further.
  }
}

}  // namespace pinplot
