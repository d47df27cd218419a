/*
 * Turns bytes from a peer into a CotEvent or one reason for refusing them. CotStreamSplitter cuts
 * a stream into events and hands them to a sink; readCotEvent takes one event through the size
 * limit, a scan of its raw markup, the XML reader and then readElements, which fills the fields
 * from the flat element list by name and depth. The first check that fails ends the reading. The
 * splitter keeps its unfinished bytes and its skipping state between calls.
 */
#include "tak/cot_reader.h"

#include <charconv>
#include <cmath>

#include "tak/cot_time.h"

namespace pinplot {

namespace {

constexpr std::string_view kEventEnd = "</event>";
constexpr std::size_t kUidLimit = 256;
constexpr std::size_t kTextLimit = 4096;

bool isPredefinedEntity(std::string_view name) {
  return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
}

bool isCharacterReference(std::string_view name) {
  // `name` is the text between & and ;, so #65 and #x1F600 pass, while # and #x have no digits and
  // fail.
  if (name.size() < 2 || name[0] != '#') return false;
  const bool hex = name[1] == 'x';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 8) return false;
  for (const char c : digits) {
    const bool digit = c >= '0' && c <= '9';
    const bool hexLetter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!digit && !(hex && hexLetter)) return false;
  }
  return true;
}

// from_chars takes no leading plus, so one is stepped over. It stops at the first character it
// cannot use, hence the test against `last`, and it reads "inf" and "nan", which isfinite turns
// away; a NaN would pass the range comparisons in readPoint.
std::optional<double> strictNumber(const std::string* text) {
  if (text == nullptr || text->empty()) return std::nullopt;
  double value = 0;
  const char* first = text->data();
  const char* last = first + text->size();
  if (*first == '+') ++first;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

// An optional number: absent is fine, present must read.
bool optionalNumber(const XmlElement& e, std::string_view name, std::optional<double>& out) {
  const std::string* text = e.attribute(name);
  if (text == nullptr || text->empty()) return true;
  out = strictNumber(text);
  return out.has_value();
}

// Long text is cut and the event kept, whereas an overlong uid or type refuses the event in
// readEventAttributes.
std::string bounded(std::string text) {
  if (text.size() > kTextLimit) text.resize(kTextLimit);
  return text;
}

CotRefusal refusalOf(XmlRefusal refusal) {
  switch (refusal) {
    case XmlRefusal::None: return CotRefusal::None;
    case XmlRefusal::Dtd: return CotRefusal::Dtd;
    case XmlRefusal::Entity: return CotRefusal::Entity;
    case XmlRefusal::TooDeep:
    case XmlRefusal::TooManyElements: return CotRefusal::TooDeep;
    case XmlRefusal::Malformed: return CotRefusal::Malformed;
  }
  return CotRefusal::Malformed;
}

CotRefusal readEventAttributes(const XmlElement& root, CotEvent& e) {
  if (root.name != "event") return CotRefusal::NotAnEvent;
  const std::string* uid = root.attribute("uid");
  const std::string* type = root.attribute("type");
  if (uid == nullptr || uid->empty() || uid->size() > kUidLimit || type == nullptr || type->empty() ||
      type->size() > kUidLimit) {
    return CotRefusal::NotAnEvent;
  }
  e.uid = *uid;
  e.type = *type;
  if (const std::string* how = root.attribute("how")) e.how = bounded(*how);
  const std::string* time = root.attribute("time");
  const std::string* start = root.attribute("start");
  const std::string* stale = root.attribute("stale");
  if (time == nullptr || stale == nullptr) return CotRefusal::BadTime;
  const auto timeMs = parseCotTime(*time);
  const auto staleMs = parseCotTime(*stale);
  // A missing start takes the event's time; one that is present but does not read refuses the
  // event.
  const auto startMs = start ? parseCotTime(*start) : timeMs;
  if (!timeMs || !staleMs || !startMs) return CotRefusal::BadTime;
  e.timeMs = *timeMs;
  e.startMs = *startMs;
  e.staleMs = *staleMs;
  return CotRefusal::None;
}

CotRefusal readPoint(const XmlElement& point, CotEvent& e) {
  const auto lat = strictNumber(point.attribute("lat"));
  const auto lon = strictNumber(point.attribute("lon"));
  if (!lat || !lon) return CotRefusal::BadNumber;
  if (std::fabs(*lat) > 90 || std::fabs(*lon) > 180) return CotRefusal::OffTheEarth;
  e.lat = *lat;
  e.lon = *lon;
  std::optional<double> hae, ce, le;
  if (!optionalNumber(point, "hae", hae) || !optionalNumber(point, "ce", ce) || !optionalNumber(point, "le", le)) {
    return CotRefusal::BadNumber;
  }
  e.hae = hae.value_or(kCotUnknown);
  e.ce = ce.value_or(kCotUnknown);
  e.le = le.value_or(kCotUnknown);
  return CotRefusal::None;
}

CotRefusal readTrack(const XmlElement& track, CotEvent& e) {
  if (!optionalNumber(track, "course", e.course) || !optionalNumber(track, "speed", e.speed)) {
    return CotRefusal::BadNumber;
  }
  // A course of 400 or a speed of -1 is a number, so that value alone is dropped; a course of
  // "abc" has already refused the event above.
  if (e.course && (*e.course < 0 || *e.course > 360)) e.course.reset();
  if (e.speed && *e.speed < 0) e.speed.reset();
  return CotRefusal::None;
}

void readEmergency(const XmlElement& emergency, CotEvent& e) {
  e.emergency = true;
  if (const std::string* type = emergency.attribute("type")) e.emergencyType = bounded(*type);
  const std::string* cancel = emergency.attribute("cancel");
  e.emergencyCancel = cancel != nullptr && *cancel == "true";
  e.emergencyText = bounded(emergency.text);
}

CotRefusal readDetail(const XmlElement& el, CotEvent& e) {
  if (el.name == "contact") {
    if (const std::string* callsign = el.attribute("callsign")) e.callsign = bounded(*callsign);
  } else if (el.name == "__group") {
    if (const std::string* name = el.attribute("name")) e.groupName = bounded(*name);
    if (const std::string* role = el.attribute("role")) e.groupRole = bounded(*role);
  } else if (el.name == "track") {
    return readTrack(el, e);
  } else if (el.name == "remarks") {
    e.remarks = bounded(el.text);
  } else if (el.name == "emergency") {
    readEmergency(el, e);
  } else if (el.name == "link") {
    // An overlong link uid is ignored rather than cut, since a shortened uid would no longer name
    // the same unit.
    if (const std::string* uid = el.attribute("uid"); uid && uid->size() <= kUidLimit) e.linkUid = *uid;
  }
  return CotRefusal::None;
}

// Relies on document order: the root comes first, and a depth-2 element belongs to the last
// depth-1 element before it, which inDetail remembers. A contact under point is therefore passed
// over. The first point is used and later ones are ignored; an event with no point is refused at
// the end.
CotRefusal readElements(const std::vector<XmlElement>& elements, CotEvent& e) {
  if (elements.empty()) return CotRefusal::Malformed;
  if (const CotRefusal r = readEventAttributes(elements[0], e); r != CotRefusal::None) return r;
  bool hasPoint = false;
  bool inDetail = false;
  for (std::size_t i = 1; i < elements.size(); ++i) {
    const XmlElement& el = elements[i];
    CotRefusal r = CotRefusal::None;
    if (el.depth == 1) {
      inDetail = el.name == "detail";
      if (el.name == "point" && !hasPoint) {
        hasPoint = true;
        r = readPoint(el, e);
      }
    } else if (el.depth == 2 && inDetail) {
      r = readDetail(el, e);
    }
    if (r != CotRefusal::None) return r;
  }
  return hasPoint ? CotRefusal::None : CotRefusal::NotAnEvent;
}

}  // namespace

const char* cotRefusalText(CotRefusal refusal) {
  switch (refusal) {
    case CotRefusal::None: return "read";
    case CotRefusal::TooLarge: return "over 64 KB";
    case CotRefusal::Dtd: return "a DTD";
    case CotRefusal::Entity: return "an entity reference";
    case CotRefusal::Malformed: return "not well-formed XML";
    case CotRefusal::TooDeep: return "nested too deep";
    case CotRefusal::NotAnEvent: return "not a CoT event";
    case CotRefusal::BadNumber: return "a number that does not read";
    case CotRefusal::OffTheEarth: return "a position off the earth";
    case CotRefusal::BadTime: return "a time that does not read";
  }
  return "?";
}

// Scans the raw text without regard to context, so an & inside a comment or a CDATA section is
// held to the same rule as one in text.
CotRefusal unsafeMarkup(std::string_view doc) {
  for (std::size_t at = doc.find_first_of("<&"); at != std::string_view::npos; at = doc.find_first_of("<&", at + 1)) {
    if (doc[at] == '<') {
      if (at + 1 < doc.size() && doc[at + 1] == '!' && doc.substr(at, 4) != "<!--" && doc.substr(at, 9) != "<![CDATA[") {
        return CotRefusal::Dtd;
      }
      continue;
    }
    // The longest reference accepted is #x with eight digits, whose ; lies 11 places after the &.
    // A ; more than 12 places off cannot end one.
    const std::size_t end = doc.find(';', at + 1);
    if (end == std::string_view::npos || end - at > 12) return CotRefusal::Entity;
    const std::string_view name = doc.substr(at + 1, end - at - 1);
    if (!isPredefinedEntity(name) && !isCharacterReference(name)) return CotRefusal::Entity;
  }
  return CotRefusal::None;
}

CotReading readCotEvent(std::string_view document, const XmlReader& xml) {
  CotReading reading;
  if (document.size() > kCotEventLimit) {
    reading.refusal = CotRefusal::TooLarge;
    return reading;
  }
  reading.refusal = unsafeMarkup(document);
  if (reading.refusal != CotRefusal::None) return reading;
  static const std::vector<std::string_view> kWanted = {"event", "point", "detail", "contact", "__group",
                                                        "track", "remarks", "emergency", "link"};
  const XmlDocument parsed = xml.read(document, kWanted);
  reading.refusal = refusalOf(parsed.refusal);
  if (reading.refusal != CotRefusal::None) return reading;
  // The fields are written straight into reading.event, so a refusal can leave it half filled: a
  // bad lat comes after uid, type and times are set.
  reading.refusal = readElements(parsed.elements, reading.event);
  return reading;
}

// The view given to `sink` points into pending_, so it holds only during the call, and the sink
// must not call feed or clear on this splitter.
void CotStreamSplitter::feed(std::string_view bytes, const EventSink& sink) {
  while (!bytes.empty()) {
    // What may end the event begins in the kept bytes: the last few are searched again.
    const std::size_t searchFrom = pending_.size() >= kEventEnd.size() ? pending_.size() - kEventEnd.size() + 1 : 0;
    // At most 64 KB is kept between passes, so room is at least 8 bytes and the loop always
    // advances. With 65530 bytes kept, room is 65544 - 65530 = 14, which caps pending_ at 65544
    // bytes.
    const std::size_t room = kCotEventLimit + kEventEnd.size() - std::min(pending_.size(), kCotEventLimit);
    const std::size_t take = std::min(bytes.size(), room);
    pending_.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    std::size_t start = 0;
    // With 100 bytes kept the first search starts at 93, so an end tag cut between two calls is
    // found without scanning the older bytes again.
    for (std::size_t end = pending_.find(kEventEnd, searchFrom); end != std::string::npos;
         end = pending_.find(kEventEnd, start)) {
      const std::size_t after = end + kEventEnd.size();
      // This end tag closes the event being skipped, already counted when the skip began; what
      // follows it is read normally.
      if (skipping_) {
        skipping_ = false;
      } else {
        std::string_view event(pending_.data() + start, after - start);
        while (!event.empty() && (event[0] == ' ' || event[0] == '\n' || event[0] == '\r' || event[0] == '\t' || event[0] == '\0')) {
          event.remove_prefix(1);
        }
        // A complete event can still be too large, as pending_ may hold 8 bytes more than the
        // limit.
        if (event.size() > kCotEventLimit) {
          ++oversized_;
        } else {
          sink(event);
        }
      }
      start = after;
    }
    pending_.erase(0, start);
    if (pending_.size() > kCotEventLimit) {
      // Too large to be an event: skipped to its end; the tail is kept for a split "</event>".
      if (!skipping_) ++oversized_;
      skipping_ = true;
      // Seven bytes can hold the beginning of an end tag but not a whole one.
      pending_.erase(0, pending_.size() - (kEventEnd.size() - 1));
    }
  }
}

// Drops the unfinished event, so the next bytes start afresh; the oversized count runs on.
void CotStreamSplitter::clear() {
  pending_.clear();
  skipping_ = false;
}

}  // namespace pinplot
