// A loopback server that speaks as an APRS-IS server does, for tests of the telnet client and of
// the running program. It listens on 127.0.0.1, greets each connection with its banner, reads
// the login line, answers "# logresp CALL unverified, server TEST" (or "verified" for the
// password it is given), and sends a "# " comment line every keepalive interval. The test sends
// the server's lines, ends a connection (also in the middle of a line), stalls it, or refuses or
// leaves unanswered the attempts to connect. One connection at a time: a new one replaces the old.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pinplot::testing {

class AprsIsServer {
 public:
  struct Options {
    int keepaliveMs = 20000;
    std::string verifiedPassword;  // this password logs in "verified"; "" for none
  };
  explicit AprsIsServer(Options options);
  ~AprsIsServer();
  AprsIsServer(const AprsIsServer&) = delete;
  AprsIsServer& operator=(const AprsIsServer&) = delete;

  int port() const { return port_; }
  // Login lines as received (with their LF), one per connection that logged in.
  std::vector<std::string> logins() const;
  // Lines the client sent after its login ("#filter ..."), as received, of every connection.
  std::vector<std::string> commands() const;
  int connections() const;
  bool connected() const;
  // Sends to the logged-in connection; false when there is none.
  bool send(const std::string& bytes);
  // Ends the present connection (after sending `last`, which may be half a line).
  void drop(const std::string& last = {});
  // While stalled, the connection stays open but nothing at all is sent (no keepalives).
  void stall(bool stalled);
  // Stops listening: attempts are refused until listen() is called again (on the same port).
  void refuse();
  // Stops answering: attempts get no answer at all, as from a host that drops them, until
  // listen() is called again. False when that cannot be arranged.
  bool leaveUnanswered();
  void listen();

  // Waits (up to a limit far beyond what the tests expect) until `done` holds.
  bool waitFor(const std::function<bool()>& done) const;

 private:
  void run();
  void acceptOne();
  void readFromClient();
  void sendKeepaliveIfDue();
  bool writeAll(int fd, const std::string& bytes);
  void closeClient();
  void takeCommands();
  bool openListener();
  int bindListener(int backlog);  // on port_ (any free port while it is 0); -1 on failure
  void closeUnanswered();

  Options options_;
  int port_ = 0;
  int listener_ = -1;
  int unansweredListener_ = -1;
  int unansweredFiller_ = -1;  // the connection that fills its queue
  int client_ = -1;
  int wake_[2] = {-1, -1};
  bool loggedIn_ = false;
  std::string pending_;  // from the client, not yet a whole line
  std::vector<std::string> logins_;
  std::vector<std::string> commands_;
  int connections_ = 0;
  bool stalled_ = false;
  long long nextKeepaliveMs_ = 0;
  mutable std::mutex mutex_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace pinplot::testing
