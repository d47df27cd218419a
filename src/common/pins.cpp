/*
 * Builds a table from file name to digest out of the pin lines in a text, and tells whether a
 * given SHA-256 agrees with it. The constructor passes each line through the single-line reader,
 * which folds hex digits to lower case, so digests compare as plain strings. The table is filled
 * once and only read afterwards.
 */
#include "common/pins.h"

namespace pinplot {

namespace {

constexpr std::size_t kDigestLength = 64;

std::optional<std::string> lowerHex(std::string_view text) {
  std::string digest;
  for (const char c : text) {
    if (c >= '0' && c <= '9') digest += c;
    else if (c >= 'a' && c <= 'f') digest += c;
    else if (c >= 'A' && c <= 'F') digest += static_cast<char>(c - 'A' + 'a');
    else return std::nullopt;
  }
  return digest;
}

}  // namespace

std::optional<Pin> readPin(std::string_view line) {
  const std::string_view prefix = kPinPrefix;
  if (!line.starts_with(prefix)) return std::nullopt;
  line.remove_prefix(prefix.size());
  // The 2 stands for the blank and at least one character of name; the size is tested first, so
  // the index stays inside the line.
  if (line.size() < kDigestLength + 2 || line[kDigestLength] != ' ') return std::nullopt;
  std::optional<std::string> digest = lowerHex(line.substr(0, kDigestLength));
  if (!digest) return std::nullopt;
  return Pin{std::move(*digest), std::string(line.substr(kDigestLength + 1))};
}

std::string pinLine(const Pin& pin) { return kPinPrefix + pin.digest + " " + pin.name; }

std::string hexDigits(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

Pins::Pins(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    std::optional<Pin> pin = readPin(line);
    if (!pin) continue;
    auto [place, added] = digests_.try_emplace(pin->name, pin->digest);
    // An emptied entry stays empty: a third pin of that name differs from it too, whatever its
    // digest.
    if (!added && place->second != pin->digest) place->second.reset();
  }
}

PinCheck Pins::check(const std::string& name, std::string_view sha256Hex) const {
  const auto place = digests_.find(name);
  if (place == digests_.end()) return PinCheck::Unpinned;
  // The first test matters: a conflicting entry and an unreadable digest are both empty optionals
  // and would otherwise compare equal.
  return place->second && place->second == lowerHex(sha256Hex) ? PinCheck::Matches : PinCheck::Differs;
}

}  // namespace pinplot
