// Where the status board listens, as the operator gives it ([ADDRESS:]PORT) and as the record
// STATUSBOARD keeps it:
//
//   "8073"                    -> 127.0.0.1:8073 (only this computer)
//   "0.0.0.0:8073"            -> every network of this computer; a token is then required
//   "[::1]:8080"              -> host ::1, port 8080
//   "0.0.0.0:8073 cp.local,cp-laptop"  -> the names the page may also be opened by (a board on
//                                         a network only: its Host must name it)
//   record "192.168.1.20:8073 9f86d081884c7d659a2feaa0c55ad015 cp.local"
//           `-- address ----' `-- access token (none on a   `-- names, comma-separated
//                                 loopback address)
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pinplot {

inline constexpr const char* kDefaultBoardHost = "127.0.0.1";
inline constexpr int kDefaultBoardPort = 8073;

struct BoardAddress {
  std::string host = kDefaultBoardHost;
  int port = kDefaultBoardPort;
};

// [ADDRESS:]PORT, an IPv6 address in brackets; nothing for a port that is not a whole number
// from 1 to 65535 or an empty address.
std::optional<BoardAddress> parseBoardAddress(std::string_view text);
// "host:port" ("[::1]:8073" for an IPv6 host).
std::string boardAddressText(const BoardAddress& address);
// Whether only this computer reaches the address (127.x.x.x, ::1, localhost).
bool isLoopbackHost(std::string_view host);
// The URL an operator opens: "http://host:port/", with "?token=..." when a token is required.
std::string boardUrl(const BoardAddress& address, std::string_view token);

// The URLs others open: for an address that stands for every network of this machine (0.0.0.0,
// ::), one for each of its own addresses (`own`, IPv4 first; an IPv6 one only under ::); for any
// other address its one URL.
//   0.0.0.0:8073, own 192.168.1.20 10.0.0.5  ->  http://192.168.1.20:8073/?token=..  http://10.0.0.5:8073/?token=..
std::vector<std::string> boardUrls(const BoardAddress& address, std::string_view token,
                                   const std::vector<std::string>& own);

// What the operator types: [ADDRESS:]PORT and, for a board on a network, the names it answers to.
struct BoardChoice {
  BoardAddress address;
  std::vector<std::string> names;
};
std::optional<BoardChoice> parseBoardChoice(std::string_view text);

// The record's value: the address, a blank and the token when there is one, then the names.
struct BoardSetting {
  BoardAddress address;
  std::string token;
  std::vector<std::string> names;
};
std::string boardSettingText(const BoardSetting& setting);
// Nothing for "" (no board) or a text that is no address.
std::optional<BoardSetting> parseBoardSetting(std::string_view text);

}  // namespace pinplot
