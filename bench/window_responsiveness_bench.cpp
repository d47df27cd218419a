// The window stays responsive while lines arrive: a loopback APRS-IS server sends the real 2014
// sample, looped, at 1,000 lines a second into the running program (telnet start, window shown),
// and a 10 ms timer measures how late the event loop serves it. The second benchmark repaints
// the whole slot table: every widget of the eight rows changed, painted, and the picture sent
// to the X server and taken by it.
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/pinplot_window_responsiveness_bench
// The first runs twice: alone (/0) and with the status board served to 20 open pages (/20), each
// a WebSocket read on a thread of its own as a browser would; board_bytes_s counts what the pages
// received a second.
// Counters of the first: late_p50_ms, late_p99_ms, late_max_ms (how late the 10 ms timer
// fired), offered_lines_s (lines the server sent a second), taken_lines_s (lines the program
// handed to its classifier a second, over the same time), behind_lines (lines sent but not yet
// handed over when the run ended: a program that keeps up is a burst or two behind). Of the
// second: widgets_painted (slot-table widgets that received a paint event in each repaint; 48
// is all of them).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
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
#include "platform/qt/qt_timers.h"
#include "platform/silent_sound.h"
#include "statusboard/status_board.h"
#include "support/free_port.h"
#include "window/timer_fields.h"
#include "window/view/field_style.h"
#include "window/view/main_window_view.h"

// Last: Xlib's macros clash with Qt's names.
#include <X11/Xlib.h>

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
  long linesSent() const { return sent_; }
  // Seconds since the first line was sent (0 before).
  double secondsSending() const {
    const long started = started_;
    if (started == 0) return 0;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count() -
           std::chrono::duration<double>(Clock::duration(started)).count();
  }

 private:
  void serve() {
    const int peer = ::accept(listener_, nullptr, nullptr);
    if (peer < 0) return;
    const std::string banner = "# aprsc 2.1.4 loopback\r\n";
    sent_ = 1;  // the banner is a line the program takes in too
    ::send(peer, banner.data(), banner.size(), MSG_NOSIGNAL);
    std::size_t next = 0;
    auto due = Clock::now();
    started_ = due.time_since_epoch().count();
    while (!stop_) {
      std::string burst;
      for (int i = 0; i < kLinesPerSecond * kBurstMs / 1000; ++i) burst += lines_[next++ % lines_.size()];
      // Counted before it goes: the program may take the burst before send returns.
      sent_ += kLinesPerSecond * kBurstMs / 1000;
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
  std::atomic<long> sent_{0};
  std::atomic<long> started_{0};  // steady clock ticks of the first send
  std::thread thread_;
};

using pinplot::testing::freePort;

// Pages open on the status board: each connects its WebSocket once the board listens, and all
// that arrives is read and counted on this thread, as browsers on other machines would.
class OpenPages {
 public:
  OpenPages(int count, int port) : count_(count), port_(port) {
    if (count_ > 0) thread_ = std::thread([this] { run(); });
  }
  ~OpenPages() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (const int fd : sockets_) ::close(fd);
  }
  long bytes() const { return bytes_; }
  int connected() const { return connected_; }

 private:
  int connectOne() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return -1;
    }
    const std::string upgrade = "GET /live HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    ::send(fd, upgrade.data(), upgrade.size(), MSG_NOSIGNAL);
    return fd;
  }
  void run() {
    while (!stop_ && static_cast<int>(sockets_.size()) < count_) {
      const int fd = connectOne();
      if (fd >= 0) sockets_.push_back(fd);
      else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    connected_ = static_cast<int>(sockets_.size());
    std::vector<pollfd> ready;
    for (const int fd : sockets_) ready.push_back({fd, POLLIN, 0});
    char buffer[65536];
    while (!stop_) {
      if (::poll(ready.data(), ready.size(), 50) <= 0) continue;
      for (pollfd& p : ready) {
        if (!(p.revents & POLLIN)) continue;
        const ssize_t n = ::recv(p.fd, buffer, sizeof buffer, 0);
        if (n > 0) bytes_ += n;
      }
    }
  }

  int count_;
  int port_;
  std::vector<int> sockets_;
  std::atomic<bool> stop_{false};
  std::atomic<long> bytes_{0};
  std::atomic<int> connected_{0};
  std::thread thread_;
};

QApplication& application() {
  static int argc = 1;
  static char name[] = "pinplot_window_responsiveness_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    auto* created = new QApplication(argc, argv);
    QApplication::setStyle(pinplot::createWindowStyle());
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
        timerFields(program.state, timers),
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
  pinplot::QtTimers timers;
  pinplot::TimerFields timerFields;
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
    const int pages = static_cast<int>(state.range(0));
    const int boardPort = freePort();
    if (pages > 0) pinplot::chooseStatusBoardAtStart(running.program.ctx, "127.0.0.1:" + std::to_string(boardPort));
    OpenPages open(pages, boardPort);
    // A line is handed to the classifier between the telnet mark's "1" and its "0".
    long taken = 0;
    const pinplot::Field& mark = running.program.state.TelnetActiveLabel;
    running.program.state.observe([&taken, &mark](const pinplot::Field& f, pinplot::Attr attr) {
      if (&f == &mark && attr == pinplot::Attr::Tag && mark.tag() == "1") ++taken;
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
    long offered = 0, takenInTime = 0;
    double sending = 0;
    QTimer::singleShot(kRunSeconds * 1000, &app, [&] {
      offered = feed.linesSent();
      takenInTime = taken;
      sending = feed.secondsSending();
      QCoreApplication::exit(0);
    });
    app.exec();
    state.counters["late_p50_ms"] = percentile(late, 0.50);
    state.counters["late_p99_ms"] = percentile(late, 0.99);
    state.counters["late_max_ms"] = percentile(late, 1.0);
    state.counters["offered_lines_s"] = sending > 0 ? static_cast<double>(offered) / sending : 0;
    state.counters["taken_lines_s"] = sending > 0 ? static_cast<double>(takenInTime) / sending : 0;
    state.counters["behind_lines"] = static_cast<double>(offered - takenInTime);
    state.counters["pages"] = open.connected();
    state.counters["board_bytes_s"] = sending > 0 ? static_cast<double>(open.bytes()) / sending : 0;
  }
}
BENCHMARK(BM_EventLoopLatencyAt1000LinesPerSecond)->Arg(0)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Counts the paint events the slot table's widgets receive.
class PaintCount : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++painted;
    return false;
  }
  int painted = 0;
};

void changeEverySlotWidget(pinplot::MainWindowState& window, int round) {
  for (int n = 1; n <= pinplot::kSlotCount; ++n) {
    pinplot::StationSlot& slot = window.slots[n];
    slot.CallsignID.setText("KF7ABC-" + std::to_string(round % 16));
    slot.callsignlocation.setText("45." + std::to_string(1000 + round % 9000) + ", -122.6678");
    slot.CallIDLastHeard.setCaption("12/15/2026 2:30:" + std::to_string(10 + round % 50) + " PM");
    slot.CallIDLastHeard.setBackColor(round % 2 ? 0x80FF80 : 0xFF0000);
    slot.Teamname.setText("Team " + std::to_string(round % 100));
    slot.callsigntrack.setValue(round % 2);
    slot.LabelCallidLetter.setCaption(std::string(1, pinplot::slotLetter(n)) + (round % 2 ? "-" : "="));
    slot.LabelCallidLetter.setToolTip("line " + std::to_string(round));
  }
}

// The X server has taken every request sent so far (the painted picture too).
void waitForXServer() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11) XSync(x11->display(), False);
}

// Every widget of the eight rows changed, then painted as one pass of the event loop after a
// burst of reports paints it: the binder draws the fields into their widgets, Qt paints the
// widgets that changed into the window's picture and sends it to the X server. Its own function,
// so that a profiler can be pointed at it (valgrind --toggle-collect='*repaintSlotTable*').
[[gnu::noinline]] void repaintSlotTable(pinplot::MainWindowState& window, pinplot::MainWindowView& view, int round) {
  changeEverySlotWidget(window, round);
  view.binder().repaint();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
  waitForXServer();
}

void BM_RepaintWholeSlotTable(benchmark::State& state) {
  application();
  pinplot::MainWindowState window;
  pinplot::MainWindowView view(window);
  view.resize(1600, 1000);
  view.show();
  QCoreApplication::processEvents();
  PaintCount count;
  for (int n = 1; n <= pinplot::kSlotCount; ++n) {
    const pinplot::StationSlot& slot = window.slots[n];
    for (const pinplot::Field* f : {&slot.CallsignID, &slot.Teamname, &slot.callsignlocation, &slot.CallIDLastHeard,
                                    &slot.callsigntrack, &slot.LabelCallidLetter}) {
      view.widgetOf(f->name())->installEventFilter(&count);
    }
  }
  int round = 0;
  for (auto _ : state) {
    count.painted = 0;
    repaintSlotTable(window, view, ++round);
    state.counters["widgets_painted"] = count.painted;
  }
}
BENCHMARK(BM_RepaintWholeSlotTable)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
