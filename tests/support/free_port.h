// A loopback port for a test's own server, free at the moment of asking.
#pragma once

#include <sys/socket.h>

namespace pinplot::testing {

// A port free for a TCP (SOCK_STREAM) or UDP (SOCK_DGRAM) socket; 0 when none was found.
int freePort(int type = SOCK_STREAM);

}  // namespace pinplot::testing
