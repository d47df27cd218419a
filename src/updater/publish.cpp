/*
 * Builds the instructions text for a release from its version, message and files. versionNumber
 * decides which versions can be published, and instructionsText puts its result in the version
 * line, then adds the message, the pins and the download lines.
 */
#include "updater/publish.h"

#include <algorithm>
#include <cstdio>

#include "updater/instructions.h"
#include "common/pins.h"
#include "updater/signature.h"

namespace pinfetch {

namespace {

// Ten digits also fit an unsigned long long, so stoull cannot overflow on a part that passed the
// length test.
constexpr std::size_t kVersionDigits = 10;

bool allDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The dot-separated parts of "2.22.0", each a number.
std::optional<std::vector<unsigned long long>> versionParts(std::string_view version) {
  std::vector<unsigned long long> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = std::min(version.find('.', start), version.size());
    const std::string_view part = version.substr(start, dot - start);
    // An empty part fails allDigits, so "2..0" and "2.22." are refused.
    if (!allDigits(part) || part.size() > kVersionDigits) return std::nullopt;
    parts.push_back(std::stoull(std::string(part)));
    if (dot == version.size()) return parts;
    start = dot + 1;
  }
}

bool unreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

std::string usualMessage(const std::string& version) {
  return "Pinplot " + version + " is being downloaded. Start Pinplot again when the download is complete.";
}

}  // namespace

std::optional<std::string> versionNumber(std::string_view version) {
  if (allDigits(version)) {
    if (version.size() > kVersionDigits) return std::nullopt;
    return std::string(version);
  }
  const std::optional<std::vector<unsigned long long>> parts = versionParts(version);
  // Two digits each for minor and revision keep versions apart: 2.100.0 would otherwise give
  // 30000, the same as 3.0.0.
  if (!parts || parts->size() != 3 || (*parts)[1] > 99 || (*parts)[2] > 99) return std::nullopt;
  // For "2.22.0" this is 20000 + 2200 + 0, so "22200".
  const std::string number = std::to_string((*parts)[0] * 10000 + (*parts)[1] * 100 + (*parts)[2]);
  if (number.size() > kVersionDigits) return std::nullopt;
  return number;
}

std::string downloadUrl(std::string_view base, std::string_view name) {
  std::string url(base);
  if (!url.ends_with('/')) url += '/';
  for (const char c : name) {
    if (unreserved(c)) {
      url += c;
      continue;
    }
    // Room for "%", two hex digits and the closing null. The cast keeps bytes above 127 from
    // turning negative and printing more digits; a blank becomes "%20".
    char escaped[4];
    std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
    url += escaped;
  }
  return url;
}

std::string instructionsText(const Release& release) {
  // A version that versionNumber refuses would leave the line without a number, so callers check
  // it first.
  std::vector<std::string> lines{kVersionPrefix + versionNumber(release.version).value_or(""),
                                 "MSG " + (release.message.empty() ? usualMessage(release.version) : release.message)};
  for (const ReleaseFile& file : release.files) lines.push_back(pinplot::pinLine({sha256Hex(file.bytes), file.name}));
  // A second pass over the files, so that all pins stand before the first URL.
  for (const ReleaseFile& file : release.files) {
    lines.push_back(downloadUrl(release.downloadBase, file.name));
    lines.push_back(file.name);
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace pinfetch
