/*
 * Turns the raw list of serial devices into numbered ones. withStableNames attaches link names and
 * adds devices that only a link reveals; numberSerialDevices then sorts, drops repeated paths and
 * numbers the rest. The numbers depend on which devices are present, while a stable name does not.
 */
#include "platform/serial_settings.h"

#include <algorithm>
#include <cctype>

#include "common/text.h"

namespace pinplot {

namespace {

// Compares paths with each run of digits read as a number: /dev/ttyUSB2 before /dev/ttyUSB10.
bool naturallyBefore(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const bool digitA = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
    const bool digitB = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
    if (!digitA || !digitB) {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i, ++j;
      continue;
    }
    std::size_t endA = i, endB = j;
    while (endA < a.size() && std::isdigit(static_cast<unsigned char>(a[endA]))) ++endA;
    while (endB < b.size() && std::isdigit(static_cast<unsigned char>(b[endB]))) ++endB;
    const std::string numA = a.substr(i, endA - i), numB = b.substr(j, endB - j);
    // Leading zeros are dropped so that the longer run is the larger number, with no conversion
    // that could overflow: "007" becomes "7", which is shorter than "10" and sorts first. A run of
    // zeros becomes "".
    const std::size_t zerosA = numA.find_first_not_of('0'), zerosB = numB.find_first_not_of('0');
    const std::string valueA = zerosA == std::string::npos ? "" : numA.substr(zerosA);
    const std::string valueB = zerosB == std::string::npos ? "" : numB.substr(zerosB);
    if (valueA.size() != valueB.size()) return valueA.size() < valueB.size();
    if (valueA != valueB) return valueA < valueB;
    i = endA, j = endB;
  }
  // One path has run out, so the one with less left goes first; equal remainders give false, as
  // std::sort requires of equivalent items.
  return a.size() - i < b.size() - j;
}

}  // namespace

std::vector<SerialDevice> numberSerialDevices(std::vector<SerialDeviceFound> found) {
  std::sort(found.begin(), found.end(), [](const SerialDeviceFound& a, const SerialDeviceFound& b) {
    // This also decides duplicates: a path found both as USB and as not USB keeps its USB entry,
    // which comes first.
    if (a.usb != b.usb) return a.usb;
    return naturallyBefore(a.path, b.path);
  });
  std::vector<SerialDevice> numbered;
  for (SerialDeviceFound& device : found) {
    const bool listed = std::any_of(numbered.begin(), numbered.end(),
                                    [&](const SerialDevice& d) { return d.path == device.path; });
    if (listed) continue;
    // Numbering by the size of the result leaves no gap where a duplicate was skipped.
    numbered.push_back({static_cast<int>(numbered.size()) + 1, std::move(device.path), std::move(device.description),
                        std::move(device.stableName)});
  }
  return numbered;
}

std::vector<SerialDeviceFound> withStableNames(std::vector<SerialDeviceFound> found, std::vector<StableLink> links,
                                               std::string (*resolve)(const std::string&)) {
  std::sort(links.begin(), links.end(), [](const StableLink& a, const StableLink& b) { return a.name < b.name; });
  for (SerialDeviceFound& device : found) {
    // The device's path may itself be a link, so its resolved form is compared with the link's
    // target.
    const std::string resolved = resolve(device.path);
    for (const StableLink& link : links) {
      if (link.device != resolved) continue;
      device.stableName = link.name;
      break;
    }
  }
  for (const StableLink& link : links) {
    // The search includes devices this loop has added, so a second link to the same device finds
    // it there.
    const bool named = std::any_of(found.begin(), found.end(),
                                   [&](const SerialDeviceFound& d) { return resolve(d.path) == link.device; });
    if (!named) found.push_back({link.device, "", true, link.name});
  }
  return found;
}

}  // namespace pinplot
