/*
 * Runs a small line-based relay on a loopback socket, with one background thread serving every
 * connection. That thread polls the listener and the clients, cuts the received bytes into lines,
 * takes the first "user" line as the login and passes later packets on to the other logged-in
 * clients. Test threads query the recorded packets and logins under a mutex shared with it. They
 * ask for a disconnect through a queue and a wake pipe, so sockets are closed by the serving
 * thread, or by the destructor once it has joined.
 */
#include "support/aprs_is_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>

namespace pinplot::testing {

namespace {

std::string word(const std::string& line, std::size_t index) {
  std::size_t at = 0;
  for (std::size_t i = 0;; ++i) {
    while (at < line.size() && line[at] == ' ') ++at;
    const std::size_t end = std::min(line.find(' ', at), line.size());
    if (i == index) return line.substr(at, end - at);
    if (end >= line.size()) return "";
    at = end;
  }
}

std::string upperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Folds the upper-cased call into the seed two characters at a time, first into the high byte,
// then the low; an odd last character touches the high byte only. N0CALL goes 0x73e2, 0x3dd2,
// 0x7e93, 0x32df, which gives 13023.
int aprsIsPasscode(const std::string& callsign) {
  const std::string call = upperCase(callsign.substr(0, callsign.find('-')));
  int hash = 0x73e2;
  for (std::size_t i = 0; i < call.size(); i += 2) {
    hash ^= static_cast<unsigned char>(call[i]) << 8;
    if (i + 1 < call.size()) hash ^= static_cast<unsigned char>(call[i + 1]);
  }
  return hash & 0x7fff;
}

AprsIsRelay::AprsIsRelay() {
  // Non-blocking, so that the drain loop in run() ends once the pipe is empty.
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // The port stays 0, so the kernel picks a free one and getsockname reads it back. On any failure
  // port() remains 0 and no thread starts.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 8) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { run(); });
}

AprsIsRelay::~AprsIsRelay() {
  // Set before the wake byte, so the woken loop sees it. The join must come before the closes, as
  // run() still uses these descriptors.
  stopping_ = true;
  [[maybe_unused]] const ssize_t n = ::write(wake_[1], "x", 1);
  if (thread_.joinable()) thread_.join();
  for (Client& c : clients_) ::close(c.fd);
  for (int fd : {listener_, wake_[0], wake_[1]}) {
    if (fd >= 0) ::close(fd);
  }
}

void AprsIsRelay::writeAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the test program.
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

void AprsIsRelay::run() {
  while (!stopping_) {
    std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    // Read without the lock because this thread alone changes clients_ while it runs. Client i
    // sits at fds[i + 2], after the pipe and the listener.
    for (const Client& c : clients_) fds.push_back({c.fd, POLLIN, 0});
    ::poll(fds.data(), fds.size(), 100);
    char drain[16];
    while (::read(wake_[0], drain, sizeof drain) > 0) {
    }
    // Must precede the lock below: accept() takes the same non-recursive mutex.
    if (fds[1].revents & POLLIN) accept();
    const std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < clients_.size(); ++i) {
      // A client accepted in this round has no pollfd yet and waits for the next one.
      if (i + 2 < fds.size() && (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR))) read(clients_[i]);
    }
    for (Client& c : clients_) {
      if (std::find(toDrop_.begin(), toDrop_.end(), c.call) == toDrop_.end()) continue;
      ::close(c.fd);
      c.fd = -1;
    }
    toDrop_.clear();
    // Erased only here, so indexes and references hold during the loops above; this also removes
    // clients that read() closed.
    std::erase_if(clients_, [](const Client& c) { return c.fd < 0; });
  }
}

void AprsIsRelay::accept() {
  const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  writeAll(fd, "# aprsc-relay 2.1 test\r\n");
  const std::lock_guard lock(mutex_);
  clients_.push_back({fd});
}

void AprsIsRelay::read(Client& client) {
  char buffer[4096];
  const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
  if (n <= 0) {
    ::close(client.fd);
    client.fd = -1;
    return;
  }
  client.pending.append(buffer, static_cast<std::size_t>(n));
  // A chunk may hold several lines or part of one; the unfinished rest stays in pending.
  for (std::size_t end; (end = client.pending.find('\n')) != std::string::npos;) {
    std::string line = client.pending.substr(0, end);
    client.pending.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    takeLine(client, line);
  }
}

void AprsIsRelay::takeLine(Client& client, const std::string& line) {
  if (client.call.empty()) {
    if (upperCase(word(line, 0)) != "USER") return;
    client.call = upperCase(word(line, 1));
    // In "user N0CALL pass 13023" word 3 is the code; a missing one reads as "" and stays
    // unverified.
    client.verified = word(line, 3) == std::to_string(aprsIsPasscode(client.call));
    ++logins_[client.call];
    writeAll(client.fd, "# logresp " + client.call + (client.verified ? " verified" : " unverified") +
                            ", server RELAY\r\n");
    return;
  }
  if (line.empty() || line[0] == '#') return;
  // Recorded before the check, so packetsFrom() also shows what an unverified client sent.
  packets_[client.call].push_back(line);
  if (client.verified) pass(client, line);
}

void AprsIsRelay::pass(const Client& from, const std::string& line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string::npos) return;
  // "N0CALL>APRS:hi" becomes "N0CALL>APRS,qAC,RELAY:hi"; the first colon ends the path, later ones
  // belong to the text.
  const std::string relayed = line.substr(0, colon) + ",qAC,RELAY" + line.substr(colon) + "\r\n";
  for (const Client& c : clients_) {
    if (c.fd != from.fd && !c.call.empty()) writeAll(c.fd, relayed);
  }
}

std::vector<std::string> AprsIsRelay::packetsFrom(const std::string& call) const {
  const std::lock_guard lock(mutex_);
  const auto found = packets_.find(upperCase(call));
  return found == packets_.end() ? std::vector<std::string>{} : found->second;
}

int AprsIsRelay::loginsOf(const std::string& call) const {
  const std::lock_guard lock(mutex_);
  const auto found = logins_.find(upperCase(call));
  return found == logins_.end() ? 0 : found->second;
}

bool AprsIsRelay::connected(const std::string& call) const {
  const std::lock_guard lock(mutex_);
  return std::any_of(clients_.begin(), clients_.end(), [&](const Client& c) { return c.call == upperCase(call); });
}

void AprsIsRelay::drop(const std::string& call) {
  {
    const std::lock_guard lock(mutex_);
    // Only queued here: the connection may still be open when drop() returns.
    toDrop_.push_back(upperCase(call));
  }
  [[maybe_unused]] const ssize_t n = ::write(wake_[1], "x", 1);
}

bool AprsIsRelay::waitFor(const std::function<bool()>& done) const {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < limit) {
    // Called without the mutex held, so the condition may use connected(), loginsOf() and
    // packetsFrom().
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return done();
}

}  // namespace pinplot::testing
