// Reads CoT events from outside: a datagram of the mesh or an event split from a TAK server's
// stream. What a peer sends is checked before and after the XML reader (platform/xml_reader.h):
//
//   - an event over 64 KB is dropped unread (a real one is under 1 KB);
//   - a DTD (<!DOCTYPE, <!ENTITY) or an entity reference other than &amp; &lt; &gt; &quot;
//     &apos; and &#...; refuses the event before any XML is parsed: nothing is ever expanded,
//     so a "billion laughs" or an external entity costs nothing;
//   - the root must be <event> with a uid, a type and times that read; the point's numbers
//     must read whole ("45.5x" does not) and lie on the earth (|lat| <= 90, |lon| <= 180).
//
// The stream of a TAK server carries events one after another, each beginning with the XML
// declaration and none ended by a newline: it is split after each </event>. At most 64 KB of an
// unfinished event is kept; an event that grows past that is skipped up to its end, so the
// reader never holds more than that (well under the 1 MB a stream may keep unread).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xml_reader.h"
#include "tak/cot_event.h"

namespace pinplot {

inline constexpr std::size_t kCotEventLimit = 64 * 1024;

enum class CotRefusal { None, TooLarge, Dtd, Entity, Malformed, TooDeep, NotAnEvent, BadNumber, OffTheEarth, BadTime };
const char* cotRefusalText(CotRefusal refusal);

struct CotReading {
  CotRefusal refusal = CotRefusal::None;
  CotEvent event;  // valid when refusal is None
};

// The markup the reader refuses outright (a DTD, a declared or external entity's reference).
CotRefusal unsafeMarkup(std::string_view document);
CotReading readCotEvent(std::string_view document, const XmlReader& xml);

// Splits a stream into events.
class CotStreamSplitter {
 public:
  using EventSink = std::function<void(std::string_view event)>;
  // Hands each complete event in `bytes` (with what was kept before them) to `sink`.
  void feed(std::string_view bytes, const EventSink& sink);
  // Events skipped for their size since the start.
  std::uint64_t oversized() const { return oversized_; }
  std::size_t kept() const { return pending_.size(); }
  void clear();

 private:
  std::string pending_;
  bool skipping_ = false;  // inside an event too large to keep, up to its </event>
  std::uint64_t oversized_ = 0;
};

}  // namespace pinplot
