// Pins: comment lines of the update instructions file that give the SHA-256 of each file it
// downloads. Older updaters skip them as comments. pinfetch checks every download against them,
// and pinplot checks a new updater against its pin before putting it in place.
//
//   ;SHA256 2c26b46b68ffc68ff99b453c1d30413413422d706483bfa0f98a5e886266e7ae pinplot
//   |       |                                                                `- the file line, exactly
//   |       `- 64 hex digits, either case
//   `- ";SHA256 " (letter case kept), then one blank between the fields
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pinplot {

inline constexpr const char* kPinPrefix = ";SHA256 ";

struct Pin {
  std::string digest;  // lower-case hex
  std::string name;
};

// The pin a line holds, or nothing for any other line (a malformed pin is just a comment).
std::optional<Pin> readPin(std::string_view line);
std::string pinLine(const Pin& pin);

// A digest's bytes as lower-case hex digits, the form pins compare.
std::string hexDigits(std::string_view bytes);

enum class PinCheck { Matches, Differs, Unpinned };

class Pins {
 public:
  // Collects the pins of every line of the file, wherever they stand.
  explicit Pins(const std::vector<std::string>& lines);
  // Checks the file `name` by its SHA-256 (hex digits, either case). Two pins of one name with
  // different digests pin nothing the file could match.
  PinCheck check(const std::string& name, std::string_view sha256Hex) const;

 private:
  std::map<std::string, std::optional<std::string>> digests_;  // empty: conflicting pins
};

}  // namespace pinplot
