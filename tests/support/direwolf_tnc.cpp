#include "support/direwolf_tnc.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "intake/kiss_line_reader.h"
#include "support/free_port.h"

namespace pinplot::testing {

namespace {

// gen_packets' audio as direwolf is told to expect it: 16-bit little-endian mono samples.
constexpr int kSampleRate = 22050;
constexpr int kBytesPerSecond = kSampleRate * 2;
// A quarter second of silence after each packet, as between two stations' transmissions.
constexpr std::size_t kPauseBytes = kSampleRate / 4 * 2;
// Dire Wolf reads at most 2,000 bytes a datagram from UDP.
constexpr std::size_t kDatagramBytes = 1024;
// Twice real time: soon done, yet well within what direwolf demodulates on a busy machine.
constexpr int kSpeedUp = 2;
constexpr auto kStartPatience = std::chrono::seconds(20);
constexpr auto kStopPatience = std::chrono::seconds(5);

bool isExecutableOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::string makeTemporaryDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/pinplot-direwolf-XXXXXX";
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Runs a program in `directory` with its output appended to `logPath`; returns the child's pid.
// Everything the child needs is made before the fork: between fork and exec only calls that are
// safe in a child of a threaded process run.
pid_t spawn(const std::vector<std::string>& arguments, const std::string& directory, const std::string& logPath) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  const int nothing = ::open("/dev/null", O_RDONLY);
  if (log < 0 || nothing < 0 || ::chdir(directory.c_str()) != 0) ::_exit(126);
  ::dup2(nothing, 0);
  ::dup2(log, 1);
  ::dup2(log, 2);
  // The test's own sockets and terminals stay with the test: a TNC holding a copy would keep a
  // connection open that the test closes.
  ::closefrom(3);
  ::execvp(argv[0], argv.data());
  ::_exit(127);
}

bool waitForExit(pid_t pid, std::chrono::milliseconds patience, int* status = nullptr) {
  const auto limit = std::chrono::steady_clock::now() + patience;
  int ignored = 0;
  do {
    const pid_t done = ::waitpid(pid, status ? status : &ignored, WNOHANG);
    if (done == pid || (done < 0 && errno == ECHILD)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < limit);
  return false;
}

bool runToCompletion(const std::vector<std::string>& arguments, const std::string& directory,
                     const std::string& logPath) {
  const pid_t pid = spawn(arguments, directory, logPath);
  int status = 0;
  return pid > 0 && waitForExit(pid, std::chrono::seconds(30), &status) && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

std::uint32_t littleEndian(const std::string& bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The samples of a RIFF WAVE file, when they are 16-bit mono at the rate direwolf expects.
bool wavSamples(const std::string& wav, std::string& samples) {
  if (wav.size() < 12 || wav.compare(0, 4, "RIFF") != 0 || wav.compare(8, 4, "WAVE") != 0) return false;
  bool formatMatches = false;
  for (std::size_t at = 12; at + 8 <= wav.size();) {
    const std::string id = wav.substr(at, 4);
    const std::size_t size = littleEndian(wav, at + 4, 4);
    if (at + 8 + size > wav.size()) return false;
    if (id == "fmt " && size >= 16) {
      formatMatches = littleEndian(wav, at + 8, 2) == 1 && littleEndian(wav, at + 10, 2) == 1 &&
                      littleEndian(wav, at + 12, 4) == kSampleRate && littleEndian(wav, at + 22, 2) == 16;
    } else if (id == "data") {
      samples.append(wav, at + 8, size);
      return formatMatches;
    }
    at += 8 + size + (size & 1);
  }
  return false;
}

}  // namespace

DirewolfTnc::DirewolfTnc() : DirewolfTnc(Options{}) {}

DirewolfTnc::DirewolfTnc(Options options)
    : options_(options),
      directory_(makeTemporaryDirectory()),
      kissPort_(freePort(SOCK_STREAM)),
      audioPort_(freePort(SOCK_DGRAM)) {}

DirewolfTnc::~DirewolfTnc() {
  stop();
  std::error_code ignored;
  if (!directory_.empty()) std::filesystem::remove_all(directory_, ignored);
}

std::string DirewolfTnc::missingPrograms() {
  std::string missing;
  for (const char* program : {"direwolf", "gen_packets"}) {
    if (!isExecutableOnPath(program)) missing += std::string(missing.empty() ? "" : " and ") + program;
  }
  return missing.empty() ? missing : missing + " not installed (Debian package direwolf)";
}

bool DirewolfTnc::writeConfiguration() const {
  std::ofstream out(directory_ + "/direwolf.conf");
  // Audio from the test over UDP and none sent anywhere; KISS over TCP; no AGW port. No call,
  // beacon or digipeater is set, so the TNC never transmits.
  out << "ADEVICE UDP:" << audioPort_ << " null\n"
      << "ARATE " << kSampleRate << "\n"
      << "ACHANNELS 1\n"
      << "MODEM 1200\n"
      << "KISSPORT " << kissPort_ << "\n"
      << "AGWPORT 0\n";
  return static_cast<bool>(out);
}

bool DirewolfTnc::start() {
  if (running()) return true;
  if (directory_.empty() || kissPort_ == 0 || audioPort_ == 0 || !writeConfiguration()) return false;
  std::vector<std::string> arguments{"direwolf", "-c", "direwolf.conf", "-t", "0"};
  if (options_.pseudoTerminal) arguments.push_back("-p");
  pid_ = spawn(arguments, directory_, directory_ + "/direwolf.log");
  if (pid_ > 0 && waitUntilServing()) return true;
  stop();
  return false;
}

// Dire Wolf says when each service is up; a direwolf that ends, or says nothing in time, failed.
bool DirewolfTnc::waitUntilServing() {
  const std::size_t from = log().size();  // the lines of this run only
  const std::string serving = "Ready to accept KISS TCP client application 0 on port " + std::to_string(kissPort_);
  const std::string terminal = "Virtual KISS TNC is available on ";
  const auto limit = std::chrono::steady_clock::now() + kStartPatience;
  while (std::chrono::steady_clock::now() < limit) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    const std::string said = log().substr(from);
    const std::size_t device = said.find(terminal);
    const bool terminalReady = !options_.pseudoTerminal || (device != std::string::npos &&
                                                            said.find('\n', device) != std::string::npos);
    if (said.find(serving) != std::string::npos && terminalReady) {
      if (options_.pseudoTerminal) {
        const std::size_t start = device + terminal.size();
        pseudoTerminal_ = said.substr(start, said.find('\n', start) - start);
      }
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void DirewolfTnc::stop() {
  pseudoTerminal_.clear();
  if (pid_ <= 0) return;
  ::kill(pid_, SIGINT);
  if (!waitForExit(pid_, kStopPatience)) {
    ::kill(pid_, SIGKILL);
    waitForExit(pid_, kStopPatience);
  }
  pid_ = -1;
}

std::string DirewolfTnc::log() const { return readFile(directory_ + "/direwolf.log"); }

// gen_packets reads a file of monitor lines, but keeps each line's end as part of the
// information field; a file holding one line without an end gives the packet exactly.
bool DirewolfTnc::makeAudio(const std::string& line, std::size_t index, std::string& samples) const {
  const std::string name = "packet" + std::to_string(index);
  std::ofstream(directory_ + "/" + name + ".txt", std::ios::binary) << line;
  if (!runToCompletion({"gen_packets", "-r", std::to_string(kSampleRate), "-o", name + ".wav", name + ".txt"},
                       directory_, directory_ + "/gen_packets.log")) {
    return false;
  }
  return wavSamples(readFile(directory_ + "/" + name + ".wav"), samples);
}

bool DirewolfTnc::transmit(const std::vector<std::string>& lines) {
  if (!running()) return false;
  std::string samples;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!makeAudio(lines[i], i, samples)) return false;
    samples.append(kPauseBytes, '\0');
  }
  return sendAudio(samples);
}

bool DirewolfTnc::sendAudio(const std::string& samples) const {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<std::uint16_t>(audioPort_));
  const auto interval = std::chrono::microseconds(1'000'000LL * kDatagramBytes / kBytesPerSecond / kSpeedUp);
  auto next = std::chrono::steady_clock::now();
  bool sent = true;
  for (std::size_t at = 0; at < samples.size() && sent; at += kDatagramBytes) {
    const std::size_t size = std::min(kDatagramBytes, samples.size() - at);
    sent = ::sendto(fd, samples.data() + at, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) ==
           static_cast<ssize_t>(size);
    next += interval;
    std::this_thread::sleep_until(next);
  }
  ::close(fd);
  return sent;
}

KissLink KissLink::tcp(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return KissLink(fd);
  if (fd >= 0) ::close(fd);
  return KissLink(-1);
}

KissLink KissLink::serial(const std::string& device) {
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return KissLink(-1);
  // Raw, as a serial KISS port is used: no echo back to the TNC, no line ends changed.
  termios raw{};
  ::tcgetattr(fd, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(fd, TCSANOW, &raw);
  return KissLink(fd);
}

KissLink::KissLink(KissLink&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

KissLink::~KissLink() {
  if (fd_ >= 0) ::close(fd_);
}

bool KissLink::receive(const std::function<bool(std::string_view)>& take, std::chrono::milliseconds patience) const {
  if (fd_ < 0) return false;
  const auto limit = std::chrono::steady_clock::now() + patience;
  char chunk[4096];
  for (auto now = std::chrono::steady_clock::now(); now < limit; now = std::chrono::steady_clock::now()) {
    pollfd ready{fd_, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - now).count();
    const int polled = ::poll(&ready, 1, static_cast<int>(left) + 1);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) break;
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;  // closed (a pseudo-terminal whose TNC ended reads EIO)
    if (take(std::string_view(chunk, static_cast<std::size_t>(n)))) return true;
  }
  return false;
}

bool KissLink::closedByFarEnd(std::chrono::milliseconds patience) const {
  if (fd_ < 0) return false;
  const auto limit = std::chrono::steady_clock::now() + patience;
  while (true) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= limit) return false;
    pollfd ready{fd_, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - now).count();
    if (::poll(&ready, 1, static_cast<int>(left) + 1) <= 0) continue;
    char chunk[4096];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return true;
  }
}

namespace {

class LineCollector final : public KissLineSink {
 public:
  std::vector<std::string> lines;
  void kissLine(int, std::string_view line) override { lines.emplace_back(line); }
  void kissFrameSkipped(int, Ax25Skip) override {}
  void kissOtherCommand(int, int) override {}
  void kissFrameDropped(KissDrop) override {}
};

}  // namespace

std::vector<std::string> receiveMonitorLines(const KissLink& link, std::size_t count,
                                             std::chrono::milliseconds patience) {
  KissLineReader reader;
  LineCollector collector;
  link.receive(
      [&](std::string_view bytes) {
        reader.feed(bytes, collector);
        return collector.lines.size() >= count;
      },
      patience);
  return collector.lines;
}

}  // namespace pinplot::testing
