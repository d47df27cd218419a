// Arbitrary bytes from a TAK peer through the CoT reader as it runs in the program: the stream
// splitter, the refusal of DTDs and entities, the XML reader over Qt's QXmlStreamReader (this
// target links Qt Core, unlike the core-only others) and the event's checks. Beyond the
// sanitizers' findings it checks after each run:
//   - the stream gives the same events whether it arrives whole or in reads of any size (the
//     first byte chooses the size), and never keeps more than one event's limit;
//   - an event read has a uid and a type, a position on the earth and its times;
//   - an event read contains no DTD and no entity reference but the predefined ones.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/qt_xml_reader.h"
#include "tak/cot_reader.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

std::vector<std::string> split(std::string_view bytes, std::size_t step) {
  pinplot::CotStreamSplitter splitter;
  std::vector<std::string> events;
  for (std::size_t at = 0; at < bytes.size(); at += step) {
    splitter.feed(bytes.substr(at, step), [&](std::string_view e) { events.emplace_back(e); });
    check(splitter.kept() <= pinplot::kCotEventLimit + 8);
  }
  return events;
}

void checkRead(const pinplot::CotReading& reading, std::string_view document) {
  if (reading.refusal != pinplot::CotRefusal::None) return;
  const pinplot::CotEvent& e = reading.event;
  check(!e.uid.empty() && !e.type.empty());
  check(std::fabs(e.lat) <= 90 && std::fabs(e.lon) <= 180);
  check(std::isfinite(e.hae) && std::isfinite(e.ce) && std::isfinite(e.le));
  check(pinplot::unsafeMarkup(document) == pinplot::CotRefusal::None);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  static const pinplot::QtXmlReader xml;
  checkRead(pinplot::readCotEvent(bytes, xml), bytes);
  const std::size_t step = size == 0 ? 1 : 1 + data[0] % 97;
  const std::vector<std::string> whole = split(bytes, bytes.size() + 1);
  check(split(bytes, step) == whole);
  for (const std::string& event : whole) checkRead(pinplot::readCotEvent(event, xml), event);
  return 0;
}
