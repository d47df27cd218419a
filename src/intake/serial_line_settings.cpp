// The reading of the serial port's line settings ("9600,n,8,1"), declared with the port in
// platform/serial_settings.h. It lives in the core, as the configuration checks a stored value
// with it before the serial adapter is ever asked to open anything.
#include <cctype>

#include "common/comma_fields.h"
#include "common/text.h"
#include "platform/serial_settings.h"

namespace pinplot {

namespace {

std::optional<int> wholeNumber(std::string_view text) {
  const std::string t = trimBlanks(text);
  if (t.empty() || t.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : t) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<Parity> parityOf(std::string_view text) {
  const std::string t = lower(trimBlanks(text));
  if (t == "n") return Parity::None;
  if (t == "e") return Parity::Even;
  if (t == "o") return Parity::Odd;
  if (t == "m") return Parity::Mark;
  if (t == "s") return Parity::Space;
  return std::nullopt;
}

std::optional<StopBits> stopBitsOf(std::string_view text) {
  const std::string t = trimBlanks(text);
  if (t == "1") return StopBits::One;
  if (t == "1.5") return StopBits::OneAndHalf;
  if (t == "2") return StopBits::Two;
  return std::nullopt;
}

}  // namespace

std::optional<SerialSettings> parseSerialSettings(std::string_view text) {
  const std::vector<std::string> parts = readCommaFields(text);
  if (parts.size() != 4) return std::nullopt;
  const auto baud = wholeNumber(parts[0]);
  const auto parity = parityOf(parts[1]);
  const auto dataBits = wholeNumber(parts[2]);
  const auto stopBits = stopBitsOf(parts[3]);
  if (!baud || *baud <= 0 || !parity || !dataBits || *dataBits < 5 || *dataBits > 8 || !stopBits) {
    return std::nullopt;
  }
  return SerialSettings{*baud, *parity, *dataBits, *stopBits};
}

}  // namespace pinplot
