// Text from the network as messages, the headless output and the debug output show it: on one
// line, and without the credentials a URL may carry.
//
//   http://ham:hunter2@update.example:8080/u/pinplot?token=abc#top
//   ->  http://***@update.example:8080/u/pinplot?***#top
#pragma once

#include <string>
#include <string_view>

namespace pinfetch {

// The URL with its user information (name and password) and its query replaced by "***".
std::string displayUrl(std::string_view url);

// The text with each control character (line ends included) written as \xNN, so it stays on one
// line and shows what it holds.
std::string shownText(std::string_view text);

}  // namespace pinfetch
