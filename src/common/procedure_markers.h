// The marker text of each procedure's error records, exactly as pinplot.err shows it between the
// error's description and the date (see error_log.h): " in SUB " and the procedure's name, in the
// letter case the records carry. One constant a procedure, whichever files its steps live in.
#pragma once

#include <string_view>

namespace pinplot {

// Data intake.
inline constexpr std::string_view kMSComm1OnCommMarker = " in SUB MSCOMM1ONCOMM ";
inline constexpr std::string_view kWinsock1DataArrivalMarker = " in SUB WINSOCK1DATAARRIVAL ";
// A spoilt frame from a KISS TNC (on the com port or over TCP).
inline constexpr std::string_view kKissReceiveMarker = " in SUB KISSRECEIVE ";

// Report decoding.
inline constexpr std::string_view kInspectDataLineMarker = " in SUB INSPECTDATALINE ";
inline constexpr std::string_view kGpggaMarker = " in SUB GPGGA ";
inline constexpr std::string_view kGprmcMarker = " in SUB GPRMC ";
inline constexpr std::string_view kAprsFixedMarker = " in SUB APRSfixed ";
inline constexpr std::string_view kAprsMovingMarker = " in SUB APRSmoving";  // no trailing blank
inline constexpr std::string_view kMicEMarker = " in SUB MICENCODED ";
inline constexpr std::string_view kGpwplMarker = " in SUB GPWPL ";
inline constexpr std::string_view kGpwgtMarker = " in SUB GPWGT ";
inline constexpr std::string_view kAprsObjectMarker = " in SUB APRSOBJECT ";
inline constexpr std::string_view kAprsItemMarker = " in SUB APRSITEM ";

// Station tracking.
inline constexpr std::string_view kAutoassignMarker = " in SUB AUTOASSIGN ";
inline constexpr std::string_view kAssigncolorMarker = " in SUB ASSIGNCOLOR ";
inline constexpr std::string_view kAssigntimeMarker = " in SUB ASSIGNTIME ";
inline constexpr std::string_view kAssigncoordsMarker = " in SUB ASSIGNCOORDS ";
inline constexpr std::string_view kKeepUnitsMarker = " in SUB KEEPUNITS ";
inline constexpr std::string_view kCaptureAllCallsignsMarker = " in SUB CAPTUREALLCALLSIGNS ";
inline constexpr std::string_view kEmergencyMarker = " in SUB EMERGENCY ";

// Map data files.
inline constexpr std::string_view kMakeStringsMarker = " in SUB MAKESTRINGS ";
inline constexpr std::string_view kSaveFilesMarker = " in SUB SAVEFILES ";
inline constexpr std::string_view kExportArchiveMarker = " in SUB EXPORTARCHIVECLICK ";

// Map posting.
inline constexpr std::string_view kImportToMapNowMarker = " in SUB IMPORTTOMAPNOWCLICK ";

// Configuration and start-up.
inline constexpr std::string_view kSaveSettingsMarker = " in SUB SAVESETTINGS ";
inline constexpr std::string_view kGetSettingsMarker = " in SUB GETSETTINGS ";
inline constexpr std::string_view kFormLoadMarker = " in SUB FORMLOAD ";
inline constexpr std::string_view kErrorFileResizeMarker = " in SUB ERRORFILERESIZE ";

// Live sources.
inline constexpr std::string_view kOpenPortMarker = " in SUB OPENPORT ";
inline constexpr std::string_view kTelnetConnectMarker = " in SUB TELNETCONNECT ";

// Posting to the map programs.
inline constexpr std::string_view kCheckImportMarker = " in SUB CHECKIMPORTFILENAME ";

// The operation's record, its logs and its tracks.
inline constexpr std::string_view kOperationRecordMarker = " in SUB OPERATIONRECORD ";
inline constexpr std::string_view kOperationExportMarker = " in SUB OPERATIONEXPORT ";

}  // namespace pinplot
