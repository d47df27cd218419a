// The window stays responsive while lines arrive: a loopback APRS-IS server sends the real 2014
// sample, looped, at 1,000 lines a second into the running program (telnet start, window shown),
// and a 10 ms timer measures how late the event loop serves it. The second benchmark repaints
// the whole slot table (every field of the eight rows changed, then painted at once).
//   xvfb-run -a build/bin/pinplot_window_responsiveness_bench
// Counters: late_p50_ms, late_p99_ms, late_max_ms (how late the 10 ms timer fired), lines_s
// (lines the program took per second).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QStyleFactory>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/environment.h"
#include "app/program.h"
#include "app/qt_platform.h"
#include "platform/headless_dialogs.h"
#include "platform/qt/timer_driver.h"
#include "platform/silent_sound.h"
#include "window/view/main_window_view.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLinesPerSecond = 1000;
constexpr int kBurstMs = 10;
constexpr int kRunSeconds = 10;

std::vector<std::string> sampleLines() {
  std::ifstream in(std::string(PINPLOT_DEMO_DIR) + "/aprs-is-sample-2014.txt", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line + "\r\n");
  }
  return lines;
}

// A loopback server on its own thread: it takes one connection, reads the login line, and sends
// the sample in bursts of 10 lines every 10 ms until stopped.
class LoopbackFeed {
 public:
  LoopbackFeed() : lines_(sampleLines()) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 1);
    socklen_t size = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackFeed() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  int port() const { return port_; }

 private:
  void serve() {
    const int peer = ::accept(listener_, nullptr, nullptr);
    if (peer < 0) return;
    const std::string banner = "# aprsc 2.1.4 loopback\r\n";
    ::send(peer, banner.data(), banner.size(), MSG_NOSIGNAL);
    std::size_t next = 0;
    auto due = Clock::now();
    while (!stop_) {
      std::string burst;
      for (int i = 0; i < kLinesPerSecond * kBurstMs / 1000; ++i) burst += lines_[next++ % lines_.size()];
      if (::send(peer, burst.data(), burst.size(), MSG_NOSIGNAL) < 0) break;
      due += std::chrono::milliseconds(kBurstMs);
      std::this_thread::sleep_until(due);
    }
    ::close(peer);
  }

  std::vector<std::string> lines_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

QApplication& application() {
  static int argc = 1;
  static char name[] = "pinplot_window_responsiveness_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* created = new QApplication(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    return created;
  }();
  return *app;
}

// The program as the window runs it, in a fresh working directory.
struct RunningProgram {
  explicit RunningProgram(int port)
      : dir(fs::temp_directory_path() / ("pinplot-bench-" + std::to_string(::getpid()))),
        made(fs::create_directories(dir)),
        devices(dialogs, sound),
        program(devices.platform, dir),
        timers(program.state),
        view(program.state) {
    const std::string server = "127.0.0.1:" + std::to_string(port);
    pinplot::applyEnvironment(program.ctx, [&server](const char* name) -> const char* {
      const std::string n = name;
      if (n == "PINPLOT_TELNET_SERVER") return server.c_str();
      if (n == "PINPLOT_TELNET_LOGIN") return "N0CALL";
      if (n == "PINPLOT_TELNET_PASSWORD") return "-1";
      return nullptr;
    });
    view.resize(1600, 1000);
    view.show();
  }
  ~RunningProgram() {
    program.stop();
    fs::remove_all(dir);
  }

  fs::path dir;
  bool made;
  std::ostringstream boxes;
  pinplot::HeadlessDialogs dialogs{boxes};
  pinplot::SilentSound sound;
  pinplot::QtPlatform devices;
  pinplot::Program program;
  pinplot::TimerDriver timers;
  pinplot::MainWindowView view;
};

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

void BM_EventLoopLatencyAt1000LinesPerSecond(benchmark::State& state) {
  QApplication& app = application();
  for (auto _ : state) {
    LoopbackFeed feed;
    RunningProgram running(feed.port());
    long lines = 0;
    running.program.state.observe([&lines, &running](const pinplot::Field& f, pinplot::Attr attr) {
      if (&f == &running.program.state.incomingdata && attr == pinplot::Attr::Text) ++lines;
    });
    QTimer::singleShot(0, &app, [&] { running.program.start("t"); });
    std::vector<double> late;
    QElapsedTimer since;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(kBurstMs);
    QObject::connect(&probe, &QTimer::timeout, &app, [&] {
      if (since.isValid()) late.push_back(std::max(0.0, static_cast<double>(since.nsecsElapsed()) / 1e6 - kBurstMs));
      since.restart();
    });
    probe.start();
    QTimer::singleShot(kRunSeconds * 1000, &app, [] { QCoreApplication::exit(0); });
    app.exec();
    state.counters["late_p50_ms"] = percentile(late, 0.50);
    state.counters["late_p99_ms"] = percentile(late, 0.99);
    state.counters["late_max_ms"] = percentile(late, 1.0);
    state.counters["lines_s"] = static_cast<double>(lines) / kRunSeconds;
  }
}
BENCHMARK(BM_EventLoopLatencyAt1000LinesPerSecond)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every field of the eight rows changed, then the binder's repaint and the form's paint, as
// one pass of the event loop after a burst of reports does it.
void BM_RepaintWholeSlotTable(benchmark::State& state) {
  application();
  pinplot::MainWindowState window;
  pinplot::MainWindowView view(window);
  view.resize(1600, 1000);
  view.show();
  QCoreApplication::processEvents();
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (int n = 1; n <= pinplot::kSlotCount; ++n) {
      pinplot::StationSlot& slot = window.slots[n];
      slot.CallsignID.setText("KF7ABC-" + std::to_string(round % 16));
      slot.callsignlocation.setText("45." + std::to_string(1000 + round % 9000) + ", -122.6678");
      slot.CallIDLastHeard.setCaption("12/15/2026 2:30:" + std::to_string(10 + round % 50) + " PM");
      slot.CallIDLastHeard.setBackColor(round % 2 ? 0x80FF80 : 0xFF0000);
      slot.Teamname.setText("Team " + std::to_string(round % 100));
      slot.LabelCallidLetter.setToolTip("line " + std::to_string(round));
    }
    view.binder().repaint();
    view.form()->repaint();
  }
}
BENCHMARK(BM_RepaintWholeSlotTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
