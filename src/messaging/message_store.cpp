// pinplotmessages.txt, written and read; the layout is in message_store.h.
#include "messaging/message_store.h"

#include <charconv>
#include <cstdio>

#include "common/text.h"
#include "intake/line_intake.h"

namespace pinplot {

namespace {

constexpr char kSeparator = '\t';

// A TAB or line break left in a field would end it early, and the backslash is doubled so that
// unescaped can tell a typed "\x09" from an escaped TAB. Bytes above 127 pass unchanged.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (byte < 32 || byte == 127) {
      // Room for the backslash, the x, two hex digits and the closing zero.
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes escaped strictly: a backslash followed by neither a second one nor an x and two hex
// digits gives none, and the whole record is then passed over.
std::optional<std::string> unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (i + 3 < text.size() && text[i + 1] == 'x' && hexDigit(text[i + 2]) >= 0 && hexDigit(text[i + 3]) >= 0) {
      // "\x0D" gives 0 * 16 + 13, a CR; the step of 3 and the loop's own 1 pass all four
      // characters.
      out += static_cast<char>(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
      i += 3;
    } else {
      return std::nullopt;
    }
  }
  return out;
}

// Gives at least one field, an empty one for an empty line, so f[0] can be read for each line. The
// views point into the line's text and last no longer than it does.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= line.size(); ++i) {
    // The end of the line closes the last field as a separator would, so a trailing TAB yields an
    // empty last field.
    if (i == line.size() || line[i] == kSeparator) {
      fields.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  return fields;
}

template <class Number>
bool readNumber(std::string_view text, Number& value) {
  // The whole field must be the number: an empty field, "12x", a leading blank or a value too
  // large for the type fails.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

std::optional<OutState> outStateNamed(std::string_view name) {
  // Compares with the very words outRecord writes, so a changed word in outStateName makes older
  // records with that state unreadable.
  for (OutState state : {OutState::Queued, OutState::Sent, OutState::SentToAprsIs, OutState::Acknowledged,
                         OutState::Rejected, OutState::TimedOut, OutState::Cancelled}) {
    if (name == outStateName(state)) return state;
  }
  return std::nullopt;
}

std::optional<LineSource> sourceNamed(std::string_view word) {
  for (LineSource source : {LineSource::Serial, LineSource::Kiss, LineSource::Telnet, LineSource::Import, LineSource::Shown}) {
    if (word == lineSourceWord(source)) return source;
  }
  return std::nullopt;
}

// The first field must not be empty, as the TAB is left out while the line is empty; the record's
// letter sees to that. Later empty fields still get their TAB.
std::string joined(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& f : fields) {
    if (!line.empty()) line += kSeparator;
    line += f;
  }
  return line + "\r\n";
}

std::string outRecord(const OutMessage& m) {
  // The order of the fields is fixed by the indexes readOut uses, 13 with the letter. The id is
  // not written, as restore gives new ones.
  return joined({"O", escaped(m.to), escaped(m.number), outStateName(m.state), escaped(m.via),
                 std::to_string(m.queuedUtc), std::to_string(m.firstSentUtc), std::to_string(m.nextTryUtc),
                 std::to_string(m.sends), std::to_string(m.slot), m.toAllUnits ? "1" : "0", std::to_string(m.order),
                 escaped(m.text)});
}

std::string inRecord(const InMessage& m) {
  return joined({"I", std::to_string(m.utc), escaped(m.from), escaped(m.to), escaped(m.number),
                 std::string(lineSourceWord(m.source)), std::to_string(m.slot), m.bulletin ? "1" : "0",
                 std::to_string(m.order), escaped(m.text)});
}

bool validSlot(int slot) { return slot >= 0 && slot <= kSlotCount; }

std::optional<OutMessage> readOut(const std::vector<std::string_view>& f) {
  if (f.size() != 13) return std::nullopt;
  OutMessage m;
  const auto to = unescaped(f[1]), number = unescaped(f[2]), via = unescaped(f[4]), text = unescaped(f[12]);
  const auto state = outStateNamed(f[3]);
  // One field that fails drops the record as a whole, so no half-read message reaches the book.
  if (!to || !number || !via || !text || !state || !readNumber(f[5], m.queuedUtc) || !readNumber(f[6], m.firstSentUtc) ||
      !readNumber(f[7], m.nextTryUtc) || !readNumber(f[8], m.sends) || !readNumber(f[9], m.slot) ||
      !readNumber(f[11], m.order) || !validSlot(m.slot)) {
    return std::nullopt;
  }
  m.to = *to;
  m.number = *number;
  m.state = *state;
  m.via = *via;
  // Any other word reads as no and does not drop the record.
  m.toAllUnits = f[10] == "1";
  m.text = *text;
  return m;
}

std::optional<InMessage> readIn(const std::vector<std::string_view>& f) {
  if (f.size() != 10) return std::nullopt;
  InMessage m;
  const auto from = unescaped(f[2]), to = unescaped(f[3]), number = unescaped(f[4]), text = unescaped(f[9]);
  const auto source = sourceNamed(f[5]);
  if (!from || !to || !number || !text || !source || !readNumber(f[1], m.utc) || !readNumber(f[6], m.slot) ||
      !readNumber(f[8], m.order) || !validSlot(m.slot)) {
    return std::nullopt;
  }
  m.from = *from;
  m.to = *to;
  m.number = *number;
  m.source = *source;
  m.bulletin = f[7] == "1";
  m.text = *text;
  return m;
}

void readUnread(const std::vector<std::string_view>& f, StoredMessages& stored) {
  if (f.size() != kSlotCount + 2) return;
  for (int n = 0; n <= kSlotCount; ++n) {
    int count = 0;
    // A count that does not read or is negative stays 0, and the others are still taken.
    if (readNumber(f[n + 1], count) && count >= 0) stored.unread[n] = count;
  }
}

}  // namespace

std::string writeStoredMessages(const StoredMessages& stored) {
  std::vector<std::string> unread = {"U"};
  for (int count : stored.unread) unread.push_back(std::to_string(count));
  std::string text = joined(unread);
  for (const OutMessage& m : stored.outbox) text += outRecord(m);
  for (const InMessage& m : stored.inbox) text += inRecord(m);
  return text;
}

StoredMessages readStoredMessages(std::string_view text) {
  StoredMessages stored;
  forEachLine(text, [&](std::string_view line) {
    const std::vector<std::string_view> f = fieldsOf(line);
    if (f[0] == "U") readUnread(f, stored);
    if (f[0] == "O") {
      if (std::optional<OutMessage> m = readOut(f)) stored.outbox.push_back(std::move(*m));
    }
    if (f[0] == "I") {
      if (std::optional<InMessage> m = readIn(f)) stored.inbox.push_back(std::move(*m));
    }
  });
  return stored;
}

}  // namespace pinplot
