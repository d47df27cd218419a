// Arbitrary bytes through every position decoder, its result shown as the dispatch shows it, on
// a fake platform in a temporary working directory. Beyond the sanitizers' findings it checks
// the decoders' contract after each run:
//   - rawgpsdata is the input unchanged (accepted) or "ERROR " and the input (rejected);
//   - an accepted report wrote no record, and its fields are what later steps rely on
//     (hemisphere letters, the latitude in four-decimal form); a value the decoder gives with a
//     text is exactly what the text reads as, since the pipeline uses it instead of the text;
//   - a rejected report left a record naming its decoder (with the note lines only after a
//     type mismatch), or a status message that says why, or it was the quiet compressed beacon.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/error_log.h"
#include "common/numbers.h"
#include "common/text.h"
#include "decode/decoders.h"
#include "decode/report.h"
#include "pipeline/show_report.h"
#include "support/test_world.h"
#include "compressed_objects_items_checks.h"

namespace {

using pinplot::MainWindowState;

enum class Checks { PositionAndHemispheres, MicE, CopiedFields };

struct Decoder {
  const char* name;
  const char* marker;
  pinplot::Decoded (*run)(std::string_view);
  Checks checks;
};

const Decoder kDecoders[] = {
    {"gpgga", " in SUB GPGGA ", pinplot::gpgga, Checks::PositionAndHemispheres},
    {"gprmc", " in SUB GPRMC ", pinplot::gprmc, Checks::PositionAndHemispheres},
    {"APRSfixed", " in SUB APRSfixed ", pinplot::APRSfixed, Checks::PositionAndHemispheres},
    {"APRSmoving", " in SUB APRSmoving", pinplot::APRSmoving, Checks::PositionAndHemispheres},
    {"micencoded", " in SUB MICENCODED ", pinplot::micencoded, Checks::MicE},
    {"gpwpl", " in SUB GPWPL ", pinplot::gpwpl, Checks::PositionAndHemispheres},
    {"gpwgt", " in SUB GPWGT ", pinplot::gpwgt, Checks::CopiedFields},
};

[[noreturn]] void broken(const Decoder& d, const char* what) {
  std::fprintf(stderr, "%s broke its contract: %s\n", d.name, what);
  std::abort();
}

bool isFourDecimal(const std::string& t) {
  std::size_t i = (!t.empty() && t[0] == '-') ? 1 : 0;
  const std::size_t digitsStart = i;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  if (i == digitsStart || i + 5 != t.size() || t[i] != '.') return false;
  for (++i; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
  }
  return true;
}

bool isOneOf(const std::string& t, const char* a, const char* b) { return pinplot::iequals(t, a) || pinplot::iequals(t, b); }

// A value given with a text is the strict reading of that text, bit for bit.
bool readsAs(const std::optional<std::string>& text, std::optional<double> value) {
  if (!value) return true;
  if (!text) return false;
  const pinplot::StrictReading reading = pinplot::readStrictChecked(*text);
  return reading.error == 0 && std::memcmp(&reading.value, &*value, sizeof reading.value) == 0;
}

void checkAccepted(const Decoder& d, const MainWindowState& s, const std::string& errors) {
  if (!errors.empty()) broken(d, "accepted a report but wrote to the error file");
  if (d.checks == Checks::CopiedFields) return;
  if (!isFourDecimal(s.latitude.text())) broken(d, "latitude not in four-decimal form");
  if (!isOneOf(s.eastwest.text(), "E", "W")) broken(d, "accepted a bad longitude hemisphere");
  if (d.checks == Checks::PositionAndHemispheres && !isOneOf(s.northsouth.text(), "N", "S")) {
    broken(d, "accepted a bad latitude hemisphere");
  }
}

void checkRejected(const Decoder& d, const MainWindowState& s, const std::string& input, const std::string& errors) {
  if (errors.empty()) {
    const std::string& why = s.PGMmessage.text();
    const bool explained = why == "Blank GPS String" || why == "BAD GPS DATA LINE (Lat)... skipping" ||
                           why == "BAD GPS DATA LINE (Long.)... skipping";
    const bool quietBeacon = d.run == pinplot::APRSfixed && pinplot::istartsWith(input, "=b4\\'");
    if (!explained && !quietBeacon) broken(d, "rejected a report without a record or a message");
    return;
  }
  if (errors.rfind("\r\nERROR  ", 0) != 0) broken(d, "error file does not start with a record");
  const std::size_t lineEnd = errors.find("\r\n", 2);
  const std::string record = errors.substr(2, lineEnd - 2);
  if (record.find(d.marker) == std::string::npos) broken(d, "record without the decoder's marker text");
  const bool note = errors.find("Non-Critical Pinplot error 13 in rawgpsdata string below...") != std::string::npos;
  if (note != (record.rfind("ERROR  13", 0) == 0)) broken(d, "note lines without a type mismatch, or missing");
}

// The error file's text, emptied afterwards so that each run starts without a record. The file
// stays, so the next record is appended to it by name at once, and it is read through one
// descriptor kept open for the whole run: the fuzzer runs this thousands of times a second,
// and a run without a record costs one read.
class ErrorFile {
 public:
  explicit ErrorFile(const std::filesystem::path& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ < 0) std::abort();
  }
  std::string take() {
    std::string text;
    for (ssize_t n; (n = ::pread(fd_, buffer_, sizeof buffer_, static_cast<off_t>(text.size()))) > 0;) {
      text.append(buffer_, static_cast<std::size_t>(n));
    }
    if (!text.empty() && ::ftruncate(fd_, 0) != 0) std::abort();
    return text;
  }

 private:
  int fd_;
  char buffer_[65536];
};

void runOne(pinplot::testing::TestWorld& world, ErrorFile& errorFile, const Decoder& d, const std::string& input) {
  MainWindowState& s = world.state;
  for (auto* field : {&s.latitude, &s.northsouth, &s.longitude, &s.eastwest, &s.PGMmessage}) field->setText("");
  s.incomingdata.setText(input);
  s.rawgpsdata.setText(input);
  pinplot::Report report;
  const pinplot::Decoded decoded = d.run(input);
  if (decoded.isPosition() && !(decoded.latitude && decoded.longitude && decoded.eastwest && decoded.error == 0)) {
    broken(d, "a position without its pieces, or with an error number");
  }
  if (!decoded.isPosition() && decoded.error == 0 && decoded.message.empty()) {
    broken(d, "a rejection with neither an error number nor a status line");
  }
  if (!readsAs(decoded.latitude, decoded.latitudeDegrees) || !readsAs(decoded.longitude, decoded.longitudeDegrees)) {
    broken(d, "a position value that differs from what its text reads as");
  }
  pinplot::showDecoded(world.ctx, report, decoded, d.marker);
  if (report.failed == decoded.isPosition()) broken(d, "the report's failure differs from the decoder's word");
  const std::string errors = errorFile.take();
  if (s.rawgpsdata.text() == input) {
    checkAccepted(d, s, errors);
  } else if (s.rawgpsdata.text() == "ERROR " + input) {
    checkRejected(d, s, input, errors);
  } else {
    broken(d, "rawgpsdata is neither the input nor the input with the failure mark");
  }
}

}  // namespace


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static pinplot::testing::TestWorld world;
  static ErrorFile errorFile(world.root / pinplot::kErrorFileName);
  const std::string input(reinterpret_cast<const char*>(data), size);
  for (const Decoder& d : kDecoders) runOne(world, errorFile, d, input);
  pure::fuzzCompressedObjectsItems(input);
  return 0;
}
