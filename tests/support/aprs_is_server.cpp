/*
 * Plays a server on a loopback port from a thread of its own, so that a test can script what a
 * client meets. The loop in run() polls a wake pipe, the listener and the present client, then
 * accepts, reads lines and sends keepalives, while the test's thread calls the public methods.
 * Both sides share the sockets and records under mutex_, which is not recursive: helpers such as
 * closeClient() and takeCommands() take no lock and rely on the caller holding it, or on no
 * serving thread running.
 */
#include "support/aprs_is_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "support/program_run.h"

namespace pinplot::testing {

namespace {

// Steady time, so a change of the system clock neither hurries nor delays a keepalive.
long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string loginName(const std::string& line) {
  const std::size_t start = line.find("user ") == 0 ? 5 : std::string::npos;
  if (start == std::string::npos) return "";
  return line.substr(start, line.find(' ', start) - start);
}

// The word after " pass ": "user N0CALL pass 123 vers x" has it at 11, so the password starts at
// 17 and ends before the next space. A line without it gives "", which never counts as verified.
std::string passwordOf(const std::string& line) {
  const std::size_t pass = line.find(" pass ");
  if (pass == std::string::npos) return "";
  const std::size_t start = pass + 6;
  return line.substr(start, line.find(' ', start) - start);
}

}  // namespace

AprsIsServer::AprsIsServer(Options options) : options_(std::move(options)) {
  // When the pipe or the listener fails, no thread starts and port() stays 0.
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  if (!openListener()) return;
  thread_ = std::thread([this] { run(); });
}

AprsIsServer::~AprsIsServer() {
  // Set before the wake byte, so the loop sees it as soon as poll returns. The join comes before
  // the closes because the thread still uses these descriptors.
  stopping_ = true;
  [[maybe_unused]] const ssize_t n = ::write(wake_[1], "x", 1);
  if (thread_.joinable()) thread_.join();
  closeClient();
  closeUnanswered();
  if (listener_ >= 0) ::close(listener_);
  for (int fd : wake_) {
    if (fd >= 0) ::close(fd);
  }
}

int AprsIsServer::bindListener(int backlog) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The first call binds port 0 and the kernel picks one; getsockname below stores it in port_, so
  // every later call asks for the same port again.
  address.sin_port = htons(static_cast<uint16_t>(port_));
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, backlog) != 0) {
    ::close(fd);
    return -1;
  }
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  return fd;
}

bool AprsIsServer::openListener() {
  listener_ = bindListener(4);
  return listener_ >= 0;
}

void AprsIsServer::closeUnanswered() {
  for (int* fd : {&unansweredFiller_, &unansweredListener_}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

void AprsIsServer::run() {
  while (!stopping_) {
    pollfd fds[3];
    nfds_t count = 0;
    int listener = -1, client = -1;
    {
      // Copies the descriptors and lets go of the lock, so the test's calls need not wait while
      // poll sleeps.
      std::lock_guard<std::mutex> lock(mutex_);
      listener = listener_;
      client = client_;
    }
    fds[count++] = {wake_[0], POLLIN, 0};
    if (listener >= 0) fds[count++] = {listener, POLLIN, 0};
    if (client >= 0) fds[count++] = {client, POLLIN, 0};
    ::poll(fds, count, 20);
    char drain[64];
    // Both pipe ends are non-blocking, so this ends once the pipe is empty. A byte left in it
    // would make every later poll return at once.
    while (::read(wake_[0], drain, sizeof drain) > 0) {
    }
    if (stopping_) break;
    if (listener >= 0 && (fds[1].revents & POLLIN)) acceptOne();
    // The client, when there is one, is always the last entry: index 2 beside a listener, 1
    // without.
    if (client >= 0 && (fds[count - 1].revents & (POLLIN | POLLHUP | POLLERR))) readFromClient();
    sendKeepaliveIfDue();
  }
}

void AprsIsServer::acceptOne() {
  std::lock_guard<std::mutex> lock(mutex_);
  // refuse() or leaveUnanswered() may have closed the listener since run() copied it.
  if (listener_ < 0) return;
  const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  if (client_ >= 0) ::close(client_);
  client_ = fd;
  loggedIn_ = false;
  // Half a line from the replaced client must not become the start of the new client's login.
  pending_.clear();
  ++connections_;
  writeAll(client_, "# aprsc 2.1.14-g5e22b37 TEST\r\n");
  nextKeepaliveMs_ = nowMs() + options_.keepaliveMs;
}

void AprsIsServer::readFromClient() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (client_ < 0) return;
  char chunk[1024];
  // client_ may be a newer connection than the one poll reported, with nothing to read yet.
  // MSG_DONTWAIT then gives EAGAIN instead of blocking with the lock held.
  const ssize_t n = ::recv(client_, chunk, sizeof chunk, MSG_DONTWAIT);
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
    ::close(client_);
    client_ = -1;
    return;
  }
  if (n < 0) return;
  pending_.append(chunk, static_cast<std::size_t>(n));
  if (loggedIn_) {
    takeCommands();
    return;
  }
  // The first whole line is taken as the login, whatever it says; until its LF arrives the bytes
  // wait in pending_.
  const std::size_t end = pending_.find('\n');
  if (end == std::string::npos) return;
  const std::string login = pending_.substr(0, end + 1);
  pending_.erase(0, end + 1);
  logins_.push_back(login);
  loggedIn_ = true;
  const bool verified = !options_.verifiedPassword.empty() && passwordOf(login) == options_.verifiedPassword;
  writeAll(client_, "# logresp " + loginName(login) + (verified ? " verified" : " unverified") + ", server TEST\r\n");
  // Commands may have come in the same chunk as the login, and no further read would be due for
  // them.
  takeCommands();
}

void AprsIsServer::takeCommands() {
  for (std::size_t end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
    commands_.push_back(pending_.substr(0, end + 1));
    pending_.erase(0, end + 1);
  }
}

std::vector<std::string> AprsIsServer::commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

void AprsIsServer::sendKeepaliveIfDue() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A client gets keepalives from its accept on, logged in or not. The poll timeout in run()
  // brings this check round about every 20 ms.
  if (client_ < 0 || stalled_ || nowMs() < nextKeepaliveMs_) return;
  writeAll(client_, "# aprsc 2.1.14-g5e22b37 15 Dec 2026 07:30:05 GMT TEST 127.0.0.1:14580\r\n");
  nextKeepaliveMs_ = nowMs() + options_.keepaliveMs;
}

bool AprsIsServer::writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that has
    // gone into a false return; SIGPIPE would end the test program.
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void AprsIsServer::closeClient() {
  if (client_ >= 0) ::close(client_);
  client_ = -1;
}

std::vector<std::string> AprsIsServer::logins() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return logins_;
}

int AprsIsServer::connections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connections_;
}

bool AprsIsServer::connected() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return client_ >= 0 && loggedIn_;
}

bool AprsIsServer::send(const std::string& bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (client_ < 0 || !loggedIn_) return false;
  return writeAll(client_, bytes);
}

void AprsIsServer::drop(const std::string& last) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (client_ < 0) return;
  writeAll(client_, last);
  closeClient();
}

void AprsIsServer::stall(bool stalled) {
  std::lock_guard<std::mutex> lock(mutex_);
  stalled_ = stalled;
  // Restarts the interval, so the end of a stall is followed by a full interval of quiet, not by
  // an overdue keepalive.
  nextKeepaliveMs_ = nowMs() + options_.keepaliveMs;
}

void AprsIsServer::refuse() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (listener_ >= 0) ::close(listener_);
  listener_ = -1;
}

// A listener no one accepts from, with room for one connection in its queue, taken by the server
// itself: the kernel then drops every new attempt's SYN, and the attempt waits unanswered.
bool AprsIsServer::leaveUnanswered() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (listener_ >= 0) ::close(listener_);
  listener_ = -1;
  closeUnanswered();
  // The port is free once the serving thread's poll has let go of the closed listener.
  [[maybe_unused]] const ssize_t n = ::write(wake_[1], "x", 1);
  // Up to 200 tries 5 ms apart, about a second. The lock stays held, which does not hinder the
  // serving thread in leaving its poll.
  for (int tries = 0; tries < 200 && unansweredListener_ < 0; ++tries) {
    unansweredListener_ = bindListener(0);
    if (unansweredListener_ < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (unansweredListener_ < 0) return false;
  unansweredFiller_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port_));
  return unansweredFiller_ >= 0 &&
         ::connect(unansweredFiller_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

void AprsIsServer::listen() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The unanswered listener holds the same port, so it must be closed before openListener() can
  // bind it.
  closeUnanswered();
  if (listener_ < 0) openListener();
  [[maybe_unused]] const ssize_t n = ::write(wake_[1], "x", 1);
}

// Takes no lock, so `done` may call logins(), connected() and the other locking methods.
bool AprsIsServer::waitFor(const std::function<bool()>& done) const {
  return pinplot::testing::waitFor(done, std::chrono::seconds(30));
}

}  // namespace pinplot::testing
