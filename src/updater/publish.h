// The publisher's side of an update: the instructions file for a folder of release files.
//
//   ;PINPLOT VERSION:22200
//   MSG Pinplot 2.22.0 is being downloaded. Start Pinplot again when the download is complete.
//   ;SHA256 2c26b46b68ffc68ff99b453c1d30413413422d706483bfa0f98a5e886266e7ae pinfetchXX
//   ;SHA256 fcde2b2edba56bf408601fb721fe9b5c338d10ee429ea04fae5511b68fbf8fb9 pinplot
//   http://update.example/software/update/2.22.0/pinfetchXX
//   pinfetchXX
//   http://update.example/software/update/2.22.0/pinplot
//   pinplot
//
// Every line ends in CR LF. The pins come first, so the file is checked whole before any download.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pinfetch {

struct ReleaseFile {
  std::string name;
  std::string bytes;
};

struct Release {
  std::string version;       // "2.22.0", or the version number itself ("22200")
  std::string downloadBase;  // the URL of the folder the files are served from
  std::string message;       // the text after "MSG "; empty for the usual one
  std::vector<ReleaseFile> files;
};

// "2.22.0" as the version number major × 10000 + minor × 100 + revision ("22200"); a number of
// digits as it is. Nothing for any other text, for a minor or revision above 99, or for a number
// longer than the 10 characters pinplot reads.
std::optional<std::string> versionNumber(std::string_view version);

// The file's URL: the base, a "/" unless the base ends in one, and the name with every byte but
// letters, digits and "-._~" percent-encoded.
std::string downloadUrl(std::string_view base, std::string_view name);

// The instructions text. The release's version must be one versionNumber() reads.
std::string instructionsText(const Release& release);

}  // namespace pinfetch
