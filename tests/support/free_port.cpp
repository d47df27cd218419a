#include "support/free_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstdint>
#include <random>

namespace pinplot::testing {

namespace {

bool canBind(int type, int port) {
  const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

}  // namespace

// A port free at the moment of asking, for a TCP or a UDP socket. Dire Wolf 1.6 takes ports
// 1024 to 49151 only (a higher KISSPORT falls back to 8001), and the system hands out ports from
// 32768 up for connections of its own: so a port is picked between the two, from a random start,
// as tests run side by side.
int freePort(int type) {
  constexpr int kFirst = 20000;
  constexpr int kCount = 12000;
  std::mt19937 random(std::random_device{}());
  const int start = std::uniform_int_distribution<int>(0, kCount - 1)(random);
  for (int i = 0; i < kCount; ++i) {
    const int port = kFirst + (start + i) % kCount;
    if (canBind(type, port)) return port;
  }
  return 0;
}

}  // namespace pinplot::testing
