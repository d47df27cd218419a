// Any bytes as the texts of the eight units (callsign, tactical name, last-heard time as shown)
// and as the points of their tracks, through the status board's picture. Beyond the sanitizers'
// findings it checks after each run:
//   - the picture is well-formed JSON: a page's JSON.parse takes it whatever the air brought;
//   - a text read back from its JSON string is the text, byte for byte (as Latin-1 characters),
//     so no byte of it can end the string early or turn into markup or an escape of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "statusboard/board_snapshot.h"
#include "support/test_world.h"
#include "tracking/units.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

// A recursive-descent reader of JSON (RFC 8259) that only says whether the text is well-formed.
class JsonChecker {
 public:
  explicit JsonChecker(std::string_view text) : text_(text) {}
  bool wholeValue() {
    if (!value(0)) return false;
    blanks();
    return at_ == text_.size();
  }
  // The bytes of a JSON string at the start, each \uXXXX below 256 as its byte; false otherwise.
  bool stringBytes(std::string& bytes) {
    bytes.clear();
    if (!take('"')) return false;
    while (at_ < text_.size() && text_[at_] != '"') {
      const unsigned char c = static_cast<unsigned char>(text_[at_++]);
      if (c < 0x20) return false;
      if (c != '\\') {
        bytes += static_cast<char>(c);
        continue;
      }
      if (at_ >= text_.size()) return false;
      const char e = text_[at_++];
      const std::string_view simple = "\"\\/bfnrt";
      const std::string_view meant = "\"\\/\b\f\n\r\t";
      if (const std::size_t i = simple.find(e); i != std::string_view::npos) {
        bytes += meant[i];
        continue;
      }
      if (e != 'u' || at_ + 4 > text_.size()) return false;
      unsigned code = 0;
      for (int k = 0; k < 4; ++k) {
        const char h = text_[at_++];
        const int digit = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
        if (digit < 0) return false;
        code = code * 16 + static_cast<unsigned>(digit);
      }
      if (code > 0xFF) return false;
      bytes += static_cast<char>(code);
    }
    return take('"');
  }

 private:
  void blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) ++at_;
  }
  bool take(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  bool number() {
    const std::size_t start = at_;
    take('-');
    const std::size_t digits = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    if (at_ == digits) return false;
    if (take('.')) {
      const std::size_t fraction = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      if (at_ == fraction) return false;
    }
    return at_ > start;
  }
  bool value(int depth) {
    if (depth > 16) return false;
    blanks();
    if (at_ >= text_.size()) return false;
    std::string ignored;
    switch (text_[at_]) {
      case '{': return members(depth);
      case '[': return elements(depth);
      case '"': return stringBytes(ignored);
      case 't': return word("true");
      case 'f': return word("false");
      case 'n': return word("null");
      default: return number();
    }
  }
  bool members(int depth) {
    take('{');
    blanks();
    if (take('}')) return true;
    do {
      blanks();
      std::string name;
      if (!stringBytes(name)) return false;
      blanks();
      if (!take(':') || !value(depth + 1)) return false;
      blanks();
    } while (take(','));
    return take('}');
  }
  bool elements(int depth) {
    take('[');
    blanks();
    if (take(']')) return true;
    do {
      if (!value(depth + 1)) return false;
      blanks();
    } while (take(','));
    return take(']');
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

struct Run {
  pinplot::testing::TestWorld world;
};

// The input in pieces: three texts per slot, split at NUL bytes, then the bytes left as points.
std::string_view nextPiece(std::string_view& bytes) {
  const std::size_t end = bytes.find('\0');
  const std::string_view piece = bytes.substr(0, end);
  bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
  return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Run run;
  pinplot::Context& ctx = run.world.ctx;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string whole(bytes);
  std::string back;
  const std::string json = pinplot::jsonText(whole);
  JsonChecker text(json);
  check(text.stringBytes(back) && back == whole);

  pinplot::Units& units = pinplot::unitsOf(ctx);
  for (int n = 1; n <= pinplot::kSlotCount; ++n) {
    units.setCallsign(n, std::string(nextPiece(bytes)));
    units.setTactical(n, std::string(nextPiece(bytes)));
    units.setHeard(n, 0, std::string(nextPiece(bytes)), 0);
    units.clearTrack(n);
  }
  for (std::size_t i = 0; i + 3 <= bytes.size(); i += 3) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[i + k]); };
    units.addTrackPoint(1 + byte(0) % pinplot::kSlotCount,
                        {{byte(1) / 255.0 * 180 - 90, byte(2) / 255.0 * 360 - 180}, 0});
  }
  const std::string snapshot = pinplot::boardSnapshot(ctx);
  check(JsonChecker(snapshot).wholeValue());
  return 0;
}
