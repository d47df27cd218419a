// Dire Wolf, the software TNC (Debian's direwolf package), run by a test as an operator runs it
// beside a radio on a sound card: the test makes AFSK audio of monitor lines with Dire Wolf's
// gen_packets, sends the samples to the running direwolf over UDP as a sound card would deliver
// them, and direwolf demodulates them and serves the frames over KISS: on a TCP port and, when
// asked, on a pseudo-terminal (direwolf -p), as a serial KISS TNC.
//
//   DirewolfTnc tnc;                                  // ports chosen, nothing started
//   ASSERT_TRUE(tnc.start()) << tnc.log();
//   KissLink link = KissLink::tcp(tnc.kissPort());   // connect before the audio is sent
//   ASSERT_TRUE(tnc.transmit({"N0CALL>APRS:!hi"}));
//   link.receive(...);                               // c0 00 82 a0 ... c0
//   tnc.stop(); tnc.start();                         // the same ports again
//
// Each TNC has a temporary directory of its own (configuration, log, audio), so tests may run
// side by side.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pinplot::testing {

class DirewolfTnc {
 public:
  struct Options {
    bool pseudoTerminal = false;  // also serve KISS on a pseudo-terminal (direwolf -p)
  };
  DirewolfTnc();
  explicit DirewolfTnc(Options options);
  ~DirewolfTnc();
  DirewolfTnc(const DirewolfTnc&) = delete;
  DirewolfTnc& operator=(const DirewolfTnc&) = delete;

  // "" when direwolf and gen_packets can be run; otherwise which of them is not installed.
  static std::string missingPrograms();

  // Starts direwolf and waits until it serves KISS (and, with the option, its pseudo-terminal
  // is made); false when it does not (its output, in log(), says why).
  bool start();
  // Ends direwolf as an operator's Ctrl-C does, closing its KISS clients; start() serves the
  // same TCP port again.
  void stop();
  bool running() const { return pid_ > 0; }

  int kissPort() const { return kissPort_; }
  // The pseudo-terminal's device (/dev/pts/N) while direwolf runs with the option, else "".
  // Dire Wolf also points /tmp/kisstnc at it, but another run may move that link.
  const std::string& pseudoTerminal() const { return pseudoTerminal_; }

  // Sends the AFSK audio of these monitor lines, a short pause after each, at twice the speed
  // of a real sound card; false when gen_packets failed on a line or direwolf is not running.
  bool transmit(const std::vector<std::string>& lines);

  // What direwolf has printed in all its runs.
  std::string log() const;
  const std::string& directory() const { return directory_; }

 private:
  bool writeConfiguration() const;
  bool waitUntilServing();
  bool makeAudio(const std::string& line, std::size_t index, std::string& samples) const;
  bool sendAudio(const std::string& samples) const;

  Options options_;
  std::string directory_;
  int kissPort_ = 0;
  int audioPort_ = 0;
  pid_t pid_ = -1;
  std::string pseudoTerminal_;
};

// The test's end of a KISS link: a TCP connection to a KISS port on this machine, or the device
// side of a pseudo-terminal in raw mode.
class KissLink {
 public:
  static KissLink tcp(int port);
  static KissLink serial(const std::string& device);
  KissLink(KissLink&& other) noexcept;
  KissLink& operator=(KissLink&&) = delete;
  ~KissLink();

  bool isOpen() const { return fd_ >= 0; }
  // Hands each piece read to `take` until it returns true (true), or until the far end closes
  // or `patience` passes (false).
  bool receive(const std::function<bool(std::string_view)>& take,
               std::chrono::milliseconds patience = std::chrono::seconds(30)) const;
  // True when the far end has closed (for a TCP link: end of stream within `patience`); bytes
  // still arriving before the close are read and dropped.
  bool closedByFarEnd(std::chrono::milliseconds patience = std::chrono::seconds(10)) const;

 private:
  explicit KissLink(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The monitor lines of the first `count` UI frames read from the link (fewer when it closes or
// `patience` passes first); frames that give no line are not counted.
std::vector<std::string> receiveMonitorLines(const KissLink& link, std::size_t count,
                                             std::chrono::milliseconds patience = std::chrono::seconds(30));

}  // namespace pinplot::testing
