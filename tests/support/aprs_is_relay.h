// A loopback APRS-IS server for several clients at once, as a core server passes traffic between
// them: each connection is greeted, logs in with "user CALL pass CODE vers ...", and is answered
// "# logresp CALL verified, server RELAY" when CODE is the passcode of CALL (the APRS-IS hash of
// the callsign without its SSID), "unverified" otherwise. A packet line from a verified client is
// passed to every other client with ",qAC,RELAY" after its path; an unverified client's packets
// are dropped, as servers drop them. The test counts what each client sent and ends a client's
// connection when it likes.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pinplot::testing {

// The APRS-IS passcode of a callsign (its SSID ignored).
int aprsIsPasscode(const std::string& callsign);

class AprsIsRelay {
 public:
  AprsIsRelay();
  ~AprsIsRelay();
  AprsIsRelay(const AprsIsRelay&) = delete;
  AprsIsRelay& operator=(const AprsIsRelay&) = delete;

  int port() const { return port_; }
  // The packet lines (without their line end) the client logged in as `call` sent, over all its
  // connections, in order.
  std::vector<std::string> packetsFrom(const std::string& call) const;
  // How many times `call` logged in, and whether it is connected now.
  int loginsOf(const std::string& call) const;
  bool connected(const std::string& call) const;
  // Ends the connection of `call`.
  void drop(const std::string& call);
  // Waits (up to a limit far beyond what the tests expect) until `done` holds.
  bool waitFor(const std::function<bool()>& done) const;

 private:
  struct Client {
    int fd = -1;
    std::string call;
    bool verified = false;
    std::string pending;
  };
  void run();
  void accept();
  void read(Client& client);
  void takeLine(Client& client, const std::string& line);
  void pass(const Client& from, const std::string& line);
  static void writeAll(int fd, const std::string& bytes);

  int port_ = 0;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::vector<Client> clients_;
  std::map<std::string, std::vector<std::string>> packets_;
  std::map<std::string, int> logins_;
  std::vector<std::string> toDrop_;
  mutable std::mutex mutex_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace pinplot::testing
