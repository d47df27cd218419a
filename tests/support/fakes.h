// Fakes of the platform ports, for tests: a fixed clock, recorded dialogs and beeps, an event
// pump that runs posted work on demand, and serial and telnet devices fed by the test.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/error.h"
#include "platform/base_map_file.h"
#include "platform/clock.h"
#include "platform/device_listener.h"
#include "platform/dialogs.h"
#include "platform/event_pump.h"
#include "platform/kiss_socket.h"
#include "platform/launcher.h"
#include "platform/notifier.h"
#include "platform/ozi_api.h"
#include "platform/platform.h"
#include "platform/secret_protector.h"
#include "platform/serial_port.h"
#include "platform/signature_verifier.h"
#include "platform/sound.h"
#include "platform/status_board_server.h"
#include "platform/form_printer.h"
#include "platform/tak_network.h"
#include "platform/xml_reader.h"
#include "platform/telnet_socket.h"
#include "platform/window_automation.h"
#include "unitplot/web_mercator.h"

namespace pinplot::testing {

// Converts a wall-clock time given as UTC into a reading; local time equals UTC unless a
// test sets an offset (hours east of UTC).
ClockReading readingFor(const LocalTime& utc, int offsetMinutes = 0);

class FakeClock : public Clock {
 public:
  FakeClock();
  ClockReading now() override { return reading; }
  // Each reading of the steady clock moves it on by `steadyStep` (a pause waits on it).
  double steadySeconds() override {
    const double t = steady;
    steady += steadyStep;
    return t;
  }
  void set(const LocalTime& utc, int offsetMinutes = 0) { reading = readingFor(utc, offsetMinutes); }
  void advanceSeconds(std::int64_t seconds, int offsetMinutes = 0);
  ClockReading reading;
  double steady = 0;
  double steadyStep = 0;
};

class FakeDialogs : public Dialogs {
 public:
  MessageAnswer message(const MessageBox& box) override;
  std::string input(const std::string& prompt, const std::string& title, const std::string& defaultText) override;
  bool windowShown() const override { return window; }
  bool window = true;  // false: a run without a window
  std::vector<MessageBox> shown;
  std::deque<MessageAnswer> answers;  // answered in order; the box's default once empty
  std::deque<std::string> inputAnswers;
  std::vector<std::string> inputPrompts;
  std::vector<std::string> inputTitles;
  std::vector<std::string> inputDefaults;
};

class FakeSound : public Sound {
 public:
  void beep() override { ++beeps; }
  int beeps = 0;
};

class FakeEventPump : public EventPump {
 public:
  void yield() override;
  // Yields until `done` holds; a wait that never ends is a test's fault and throws.
  void waitUntil(const std::function<bool()>& done) override;
  void post(std::function<void()> work) override { posted.push_back(std::move(work)); }
  // Runs posted work (and what it posts) until none is left.
  void runPending();
  void quit() override { ++quits; }
  int quits = 0;
  int yields = 0;
  std::function<void()> onYield;  // what "other events" do when the pump yields
  std::deque<std::function<void()>> posted;
};

// A serial port fed by the test. `deliver` and `vanish` tell the listener as the real port
// does; `feed` only puts bytes in the port.
class FakeSerialPort : public SerialPort {
 public:
  void setListener(DeviceListener* l) override { listener = l; }
  void open(int portNumber, const std::string& settings) override;
  // Opens the listed device of that stable name (kComPortNotFound when none is listed).
  void openByStableName(const std::string& stableName, const std::string& settings) override;
  std::string openStableName() const override { return isOpen_ ? openedStableName : ""; }
  void close() override {
    isOpen_ = false;
    received.clear();
  }
  bool isOpen() const override { return isOpen_; }
  std::size_t bytesWaiting() const override { return received.size(); }
  char readChar() override;
  void write(const std::string& text) override {
    if (isOpen_) written += text;
  }
  std::vector<SerialDevice> devices() const override { return deviceList; }
  void feed(const std::string& bytes) { received.insert(received.end(), bytes.begin(), bytes.end()); }
  // Bytes arrive and the receive event is raised.
  void deliver(const std::string& bytes);
  // The device goes away while open; what it had received stays to be read.
  void vanish(const std::string& description = "Input/output error");
  std::deque<char> received;
  std::string written;
  int openedPort = 0;
  int opens = 0;
  std::string openedSettings;
  std::string openedStableName;
  std::optional<PinplotError> openError;  // what the next opens throw
  std::vector<SerialDevice> deviceList = {{1, "/dev/ttyUSB0", "FT232R USB UART"}, {2, "/dev/ttyS0", ""}};
  DeviceListener* listener = nullptr;

 private:
  bool isOpen_ = false;
};

// A telnet socket played by the test: an attempt stays under way until the test accepts,
// refuses or fails it; the server's data, its end and errors reach the listener as the real
// socket tells them.
class FakeTelnetSocket : public TelnetSocket {
 public:
  void setListener(DeviceListener* l) override { listener = l; }
  void connect(const std::string& host, int port) override;
  void close() override;
  bool isConnected() const override { return connected_; }
  std::size_t bytesAvailable() const override { return givenBack.size() + received.size(); }
  char readChar() override;
  void putBack(const std::string& bytes) override { givenBack.insert(givenBack.begin(), bytes.begin(), bytes.end()); }
  void send(const std::string& text) override {
    if (connected_) sent += text;
  }
  std::string localAddress() const override { return "192.0.2.7"; }
  void feed(const std::string& bytes) { received.insert(received.end(), bytes.begin(), bytes.end()); }

  bool attempting() const { return attempting_; }
  // The attempt under way succeeds.
  void accept();
  // Bytes arrive from the server.
  void deliver(const std::string& bytes);
  // The server ends the connection.
  void closeByPeer();
  // The attempt or the connection fails with a socket error.
  void fail(int number, const std::string& description);

  std::deque<char> received;   // from the live connection; gone when it ends
  std::deque<char> givenBack;  // given back by the program; kept until read
  std::string sent;
  std::string host;
  int port = 0;
  int attempts = 0;
  int closes = 0;
  DeviceListener* listener = nullptr;

 private:
  bool connected_ = false;
  bool attempting_ = false;
};

// The connection to a KISS TNC played by the test, as the telnet socket above: an attempt stays
// under way until the test accepts, refuses or fails it.
class FakeKissSocket : public KissSocket {
 public:
  void setListener(DeviceListener* l) override { listener = l; }
  void connect(const std::string& host, int port) override;
  void close() override;
  bool isConnected() const override { return connected_; }
  bool hasData() const override { return !received.empty(); }
  std::string readAll() override { return std::exchange(received, {}); }
  void write(const std::string& bytes) override {
    if (connected_) written.push_back(bytes);
  }

  bool attempting() const { return attempting_; }
  void accept();
  // Bytes arrive from the TNC (tell: the listener hears of them).
  void deliver(const std::string& bytes, bool tell = true);
  void closeByPeer();
  void fail(int number, const std::string& description);

  std::string received;
  std::vector<std::string> written;  // each write, as one piece
  std::string host;
  int port = 0;
  int attempts = 0;
  DeviceListener* listener = nullptr;

 private:
  bool connected_ = false;
  bool attempting_ = false;
};

// Protects by a reversible marker, so tests can see that the clear text is never stored.
class FakeSecretProtector : public SecretProtector {
 public:
  std::string protect(const std::string& secret) override;
  std::optional<std::string> unprotect(const std::string& stored) override;
};

// Records every call with its arguments as text, e.g.
//   "oziCreateTrackPoint 2 0 45.5 -122.5 -777 -1"; `fail` makes every call throw as a missing
// library does.
class FakeOziApi : public OziApi {
 public:
  std::int32_t oziDeleteWpByName(const std::string& name) override;
  std::int32_t oziCreateTrackPoint(std::int32_t trackNumber, std::int32_t code, double latitude, double longitude,
                                   double altitude, double date) override;
  std::int32_t oziCreateWP(const OziWaypoint& waypoint) override;
  std::int32_t oziRefreshMap() override;
  std::int32_t oziSaveWPfile(const std::string& fileName) override;
  std::vector<std::string> calls;
  bool fail = false;

 private:
  std::int32_t record(std::string call);
};

// Writes down every device event as a line ("serial event 2", "telnet failed 10061 Connection
// refused"); `also` runs after each, for a test that acts on an event.
class RecordingListener : public DeviceListener {
 public:
  void serialEvent(int eventCode) override { note("serial event " + std::to_string(eventCode)); }
  void serialFailed(const DeviceFailure& f) override {
    note("serial failed " + std::to_string(f.number) + " " + f.description);
  }
  void telnetConnected() override { note("telnet connected"); }
  void telnetDataArrived() override { note("telnet data"); }
  void telnetClosedByPeer() override { note("telnet closed"); }
  void telnetFailed(const DeviceFailure& f) override {
    note("telnet failed " + std::to_string(f.number) + " " + f.description);
  }
  void kissConnected() override { note("kiss connected"); }
  void kissDataArrived() override { note("kiss data"); }
  void kissClosedByPeer() override { note("kiss closed"); }
  void kissFailed(const DeviceFailure& f) override {
    note("kiss failed " + std::to_string(f.number) + " " + f.description);
  }
  int count(const std::string& event) const;
  std::vector<std::string> events;
  std::function<void(const std::string&)> also;

 private:
  void note(std::string event) {
    events.push_back(event);
    if (also) also(events.back());
  }
};

// Windows held by the test, topmost first. Keys go to the active window and are recorded with
// it; `vanishes` names a window that is gone by the time it is activated.
class FakeWindowAutomation : public WindowAutomation {
 public:
  struct Sent {
    std::uint64_t window;  // 0: no window was active
    std::vector<KeyEvent> keys;
    bool wait;
  };
  std::string unavailableReason() override { return unavailable; }
  std::vector<TopLevelWindow> topLevelWindows() override { return windows; }
  std::string activate(std::uint64_t id) override;
  void sendKeys(const std::vector<KeyEvent>& keys, bool wait) override { sent.push_back({active, keys, wait}); }
  // Every key sent to `window`, one text per key ("alt+F", "ctrl+shift+TAB", "a").
  std::vector<std::string> keysTo(std::uint64_t window) const;

  std::vector<TopLevelWindow> windows;
  std::uint64_t active = 0;
  std::uint64_t vanishes = 0;
  std::string activationProblem;  // what activate answers for a window that is there
  std::string unavailable;
  std::vector<std::uint64_t> activations;
  std::vector<Sent> sent;
};

// One key as text: the held modifiers, then the key's name or its character ("shift+alt+T").
std::string keyText(const KeyEvent& key);

// Records every start; `reason` makes each start fail with it.
class FakeLauncher : public Launcher {
 public:
  struct Start {
    std::string program;
    std::vector<std::string> arguments;
    std::string directory;
    std::string input;  // what startFed gave it on standard input
  };
  LaunchResult start(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& directory) override;
  // Started programs get process ids 101, 102 ...; end() records the ids it ends.
  LaunchResult startFed(const std::string& program, const std::vector<std::string>& arguments,
                        const std::string& directory, const std::string& input) override;
  void end(int processId) override { ended.push_back(processId); }
  bool onPath(const std::string& program) override;
  std::string programFolder() override { return folder; }
  std::vector<Start> starts;
  std::vector<int> ended;
  std::string folder = "/home/operator/pinplot";
  std::string reason;
  std::vector<std::string> programsOnPath;
};

// A stand-in digest that a test can foresee: not a hash, but the first 32 bytes themselves
// (padded with zero bytes) in hex, so files that differ early have different digests.
class FakeSignatureVerifier : public SignatureVerifier {
 public:
  std::string sha256Hex(std::string_view bytes) override;
};

// Notes the desktop would show, in order; a desktop without the service refuses them.
class FakeNotifier : public Notifier {
 public:
  void notify(const Notification& note) override {
    if (serviceRuns) shown.push_back(note);
  }
  void withdraw(const std::string& tag) override { withdrawn.push_back(tag); }
  bool serviceRuns = true;
  std::vector<Notification> shown;
  std::vector<std::string> withdrawn;
};

// Base maps held in memory by path; a path with none is refused as no base map. A test marks a
// map changed, or makes its reading fail, while it is open.
struct FakeBaseMap {
  BaseMapMetadata metadata;
  std::map<TileKey, std::string> tiles;  // by XYZ numbering
  bool changed = false;
  std::string readFailure;  // thrown by each tile read when set
};

class FakeBaseMapFiles : public BaseMapFiles {
 public:
  std::unique_ptr<BaseMapFile> open(const std::string& path) override;
  std::map<std::string, std::shared_ptr<FakeBaseMap>> maps;
  std::vector<std::string> opened;
};

// Serves nothing: records what was asked. `refuse` makes start give that reason; tokens are
// "token1", "token2" ...
class FakeStatusBoardServer : public StatusBoardServer {
 public:
  std::string start(const std::string& host, int port, BoardRouter router) override;
  void stop() override { serving = false; }
  bool isServing() const override { return serving; }
  void publish(const std::string& board) override { published.push_back(board); }
  std::string makeToken() override { return "token" + std::to_string(++tokensMade); }
  std::vector<std::string> ownAddresses() const override { return addresses; }
  // What the router of the board being served gives a GET of the page with this query.
  RouteKind pageWith(const std::string& query) const;

  std::string refuse;
  bool serving = false;
  std::string host;
  int port = 0;
  BoardRouter router;
  int starts = 0;
  int tokensMade = 0;
  std::vector<std::string> published;
  std::vector<std::string> addresses = {"192.168.1.20"};
};

// Prints nothing: keeps the forms it was given, with their paper and path.
class FakeFormPrinter : public FormPrinter {
 public:
  void printPdf(const PrintedForm& form, Paper paper, const std::string& path) override {
    printed.push_back({form, paper, path});
  }
  struct Printed {
    PrintedForm form;
    Paper paper;
    std::string path;
  };
  std::vector<Printed> printed;
};

// The TAK links: records what was opened and sent; a test tells the listener what arrives.
class FakeTakNetwork : public TakNetwork {
 public:
  void setListener(TakListener* l) override { listener = l; }
  void openMesh(const TakMeshOptions& options) override {
    mesh = options;
    meshIsOpen = true;
    ++meshOpens;
  }
  void closeMesh() override { meshIsOpen = false; }
  bool meshOpen() const override { return meshIsOpen; }
  void sendMesh(const std::string& datagram) override { meshSent.push_back(datagram); }
  void connectStream(const TakStreamOptions& options) override {
    stream = options;
    ++streamAttempts;
    connected = false;
  }
  void closeStream() override {
    connected = false;
    received.clear();
  }
  bool streamConnected() const override { return connected; }
  std::string readStream(std::size_t limit) override {
    std::string bytes = received.substr(0, limit);
    received.erase(0, bytes.size());
    return bytes;
  }
  bool streamHasData() const override { return !received.empty(); }
  void sendStream(const std::string& bytes) override { streamSent.push_back(bytes); }

  TakListener* listener = nullptr;
  TakMeshOptions mesh;
  bool meshIsOpen = false;
  int meshOpens = 0;
  std::vector<std::string> meshSent;
  TakStreamOptions stream;
  int streamAttempts = 0;
  bool connected = false;
  std::string received;
  std::vector<std::string> streamSent;
};

// Reads no XML: every document is refused as malformed (the TAK tests that read events use
// the real reader over Qt).
class FakeXmlReader : public XmlReader {
 public:
  XmlDocument read(std::string_view, const std::vector<std::string_view>&) const override {
    return {.refusal = XmlRefusal::Malformed, .elements = {}};
  }
};

// A fake of every port, and the platform over them. Tests replace one port with
// `platform.use(port)`; the replacement must outlive the platform's use of it.
struct FakePorts {
  FakePorts();
  FakePorts(const FakePorts&) = delete;
  FakePorts& operator=(const FakePorts&) = delete;

  FakeClock clock;
  FakeDialogs dialogs;
  FakeSound sound;
  FakeEventPump pump;
  FakeSerialPort serial;
  FakeTelnetSocket telnet;
  FakeKissSocket kiss;
  FakeSecretProtector secrets;
  FakeOziApi ozi;
  FakeWindowAutomation windows;
  FakeLauncher launcher;
  FakeSignatureVerifier signatures;
  FakeNotifier notifier;
  FakeBaseMapFiles baseMaps;
  FakeStatusBoardServer board;
  FakeFormPrinter forms;
  FakeTakNetwork tak;
  FakeXmlReader xml;
  Platform platform;
};

}  // namespace pinplot::testing
