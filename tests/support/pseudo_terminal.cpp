/*
 * Opens a pseudo-terminal pair in raw mode and moves bytes through its controlling side, while the
 * program under test opens the other side by its path. Sending and receiving share controller_,
 * where -1 means that no pair was made or that the line was unplugged: a write then fails and a
 * read gives nothing. The device side stays open here until destruction, so a program closing its
 * own end does not hang up the line.
 */
#include "support/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace pinplot::testing {

namespace {

constexpr auto kPatience = std::chrono::seconds(30);

}  // namespace

PseudoTerminal::PseudoTerminal() {
  char name[256] = {};
  // On failure both descriptors stay -1 and the path stays empty, which the other methods and the
  // destructor allow for.
  if (::openpty(&controller_, &device_, name, nullptr, nullptr) != 0) return;
  devicePath_ = name;
  // A program the test starts must not hold the line too: unplugging would not reach it.
  ::fcntl(controller_, F_SETFD, FD_CLOEXEC);
  ::fcntl(device_, F_SETFD, FD_CLOEXEC);
  // Raw on both sides: no echo, no line editing, CR and LF passed as they are.
  termios raw{};
  ::tcgetattr(device_, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(device_, TCSANOW, &raw);
  ::tcgetattr(controller_, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(controller_, TCSANOW, &raw);
}

PseudoTerminal::~PseudoTerminal() {
  unplug();
  if (device_ >= 0) ::close(device_);
}

bool PseudoTerminal::send(const std::string& bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (controller_ < 0) return false;
    // A write may take only part of the bytes, so the loop goes on from `done`; a signal arriving
    // first just repeats the call.
    const ssize_t n = ::write(controller_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool PseudoTerminal::sendPaced(const std::string& bytes, int baud) const {
  // Ten bits a character: at 9600 baud 10,000,000 / 9600 gives 1041 microseconds. `baud` must not
  // be 0.
  const auto perCharacter = std::chrono::microseconds(10'000'000 / baud);
  for (char c : bytes) {
    if (!send(std::string(1, c))) return false;
    std::this_thread::sleep_for(perCharacter);
  }
  return true;
}

std::string PseudoTerminal::received() const {
  std::string bytes;
  if (controller_ < 0) return bytes;
  pollfd ready{controller_, POLLIN, 0};
  char chunk[4096];
  // The zero timeout makes this take only what is already waiting, in chunks of up to 4096 bytes.
  while (::poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) {
    const ssize_t n = ::read(controller_, chunk, sizeof chunk);
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::string PseudoTerminal::receiveUntil(const std::function<bool(const std::string&)>& done) const {
  std::string bytes;
  const auto limit = std::chrono::steady_clock::now() + kPatience;
  while (!done(bytes) && std::chrono::steady_clock::now() < limit) {
    pollfd ready{controller_, POLLIN, 0};
    // Waiting at most 50 ms at a time lets the loop look at `done` and the limit again.
    if (controller_ < 0 || ::poll(&ready, 1, 50) <= 0) continue;
    bytes += received();
  }
  return bytes;
}

void PseudoTerminal::unplug() {
  if (controller_ >= 0) ::close(controller_);
  // Forgetting the number makes a second call, such as the destructor's, harmless; it could by
  // then belong to another open file.
  controller_ = -1;
}

}  // namespace pinplot::testing
