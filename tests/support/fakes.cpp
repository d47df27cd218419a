/*
 * Plays the devices and services behind the platform ports in memory, so a test decides what
 * happens and when. A test sets public fields (queued answers, listed devices, a failure to
 * throw), runs the program against the ports, then reads back what the fakes recorded. Device
 * events run the other way: the test calls a method such as deliver or fail, which changes the
 * fake's state first and then calls the listener directly, before returning. No threads or real
 * time are involved, so posted work and waits move only when something drives the pump.
 */
#include "support/fakes.h"

#include <ctime>
#include <stdexcept>

#include "common/numbers.h"
#include "common/pins.h"

namespace pinplot::testing {

// Local time is the UTC second count shifted by the offset in minutes and split with gmtime_r, so
// the time zone of the machine running the tests has no effect. With 14:30:05 and -480, utcSeconds
// stays at 14:30:05 and local becomes 06:30:05.
ClockReading readingFor(const LocalTime& utc, int offsetMinutes) {
  std::tm tm{};
  tm.tm_year = utc.year - 1900;
  tm.tm_mon = utc.month - 1;
  tm.tm_mday = utc.day;
  tm.tm_hour = utc.hour;
  tm.tm_min = utc.minute;
  tm.tm_sec = utc.second;
  ClockReading reading;
  reading.utcSeconds = static_cast<std::int64_t>(timegm(&tm));
  const std::time_t localSeconds = static_cast<std::time_t>(reading.utcSeconds + offsetMinutes * 60);
  std::tm local{};
  gmtime_r(&localSeconds, &local);
  reading.local = LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                            local.tm_hour, local.tm_min, local.tm_sec};
  return reading;
}

FakeClock::FakeClock() { set(LocalTime{2026, 12, 15, 14, 30, 5}); }

// Goes through the second count, so dates carry: 34200 seconds after 14:30:05 on 15 December is
// 00:00:05 on the 16th. The offset is not remembered from earlier calls; leaving it out puts local
// time back to UTC.
void FakeClock::advanceSeconds(std::int64_t seconds, int offsetMinutes) {
  const std::time_t t = static_cast<std::time_t>(reading.utcSeconds + seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  set(LocalTime{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec},
      offsetMinutes);
  // set() leaves the steady clock alone, so only this method moves both clocks by the same amount.
  steady += static_cast<double>(seconds);
}

// The box is recorded before an answer is looked for, so boxes that got their default answer are
// in `shown` too.
MessageAnswer FakeDialogs::message(const MessageBox& box) {
  shown.push_back(box);
  if (answers.empty()) return defaultAnswer(box);
  const MessageAnswer answer = answers.front();
  answers.pop_front();
  return answer;
}

// The three lists grow together, so the same index in each belongs to the same prompt.
std::string FakeDialogs::input(const std::string& prompt, const std::string& title, const std::string& defaultText) {
  inputPrompts.push_back(prompt);
  inputTitles.push_back(title);
  inputDefaults.push_back(defaultText);
  if (inputAnswers.empty()) return defaultText;
  std::string answer = inputAnswers.front();
  inputAnswers.pop_front();
  return answer;
}

// Counts before calling the hook, so onYield sees 1 during the first yield.
void FakeEventPump::yield() {
  ++yields;
  if (onYield) onYield();
}

void FakeEventPump::runPending() {
  while (!posted.empty()) {
    // Taken off the queue before it runs: work that throws or calls runPending itself is not run a
    // second time. Work that keeps posting itself again would keep this loop going.
    auto work = std::move(posted.front());
    posted.pop_front();
    work();
  }
}

// Asks `done` before the first yield, so a condition that already holds costs none. Posted work is
// not run here; a wait that depends on it needs an onYield that calls runPending.
void FakeEventPump::waitUntil(const std::function<bool()>& done) {
  for (int turns = 0; !done(); ++turns) {
    if (turns == 100000) throw std::logic_error("a wait that never ends");
    yield();
  }
}

// Failed opens are counted too, and openError stays set until the test clears it. A number that is
// not in deviceList still opens, with an empty stable name.
void FakeSerialPort::open(int portNumber, const std::string& settings) {
  ++opens;
  if (openError) throw *openError;
  openedPort = portNumber;
  openedSettings = settings;
  openedStableName.clear();
  for (const SerialDevice& device : deviceList) {
    if (device.number == portNumber) openedStableName = device.stableName;
  }
  isOpen_ = true;
}

void FakeSerialPort::openByStableName(const std::string& stableName, const std::string& settings) {
  ++opens;
  if (openError) throw *openError;
  for (const SerialDevice& device : deviceList) {
    // An empty name matches nothing, so a device listed without a stable name cannot be opened
    // this way.
    if (stableName.empty() || device.stableName != stableName) continue;
    openedPort = device.number;
    openedSettings = settings;
    openedStableName = stableName;
    isOpen_ = true;
    return;
  }
  throw PinplotError(kComPortNotFound, stableName + " is not connected");
}

// The bytes go in before the event, so the listener can read them while handling it.
void FakeSerialPort::deliver(const std::string& bytes) {
  feed(bytes);
  if (listener) listener->serialEvent(2);
}

void FakeSerialPort::vanish(const std::string& description) {
  isOpen_ = false;
  if (listener) listener->serialFailed({8002, description});
}

char FakeSerialPort::readChar() {
  if (received.empty()) throw PinplotError(kInputPastEnd);
  const char c = received.front();
  received.pop_front();
  return c;
}

// Drops any earlier connection and its unread bytes first, then leaves the attempt pending; the
// listener hears nothing until accept, closeByPeer or fail.
void FakeTelnetSocket::connect(const std::string& h, int p) {
  close();
  host = h;
  port = p;
  ++attempts;
  attempting_ = true;
}

void FakeTelnetSocket::close() {
  // Closing an idle socket is not counted, so `closes` tells how often a connection or attempt was
  // really given up by the program.
  if (connected_ || attempting_) ++closes;
  connected_ = attempting_ = false;
  // What the connection brought and was not read goes with it, as a real socket's buffer does.
  received.clear();
}

char FakeTelnetSocket::readChar() {
  // Bytes given back come before newer ones: with "cd" received and "ab" put back, reads give a,
  // b, c, d.
  std::deque<char>& from = givenBack.empty() ? received : givenBack;
  if (from.empty()) throw PinplotError(kInputPastEnd);
  const char c = from.front();
  from.pop_front();
  return c;
}

// Connected before the listener is told, because send() drops text while unconnected and a
// listener may send at once.
void FakeTelnetSocket::accept() {
  attempting_ = false;
  connected_ = true;
  if (listener) listener->telnetConnected();
}

void FakeTelnetSocket::deliver(const std::string& bytes) {
  feed(bytes);
  if (listener) listener->telnetDataArrived();
}

// Unlike close(), keeps the unread bytes and leaves `closes` unchanged.
void FakeTelnetSocket::closeByPeer() {
  connected_ = attempting_ = false;
  if (listener) listener->telnetClosedByPeer();
}

void FakeTelnetSocket::fail(int number, const std::string& description) {
  connected_ = attempting_ = false;
  if (listener) listener->telnetFailed({number, description});
}

// Reverses the secret behind the marker: "abc" becomes "sealed:cba".
std::string FakeSecretProtector::protect(const std::string& secret) {
  std::string out = "sealed:";
  for (auto it = secret.rbegin(); it != secret.rend(); ++it) out.push_back(*it);
  return out;
}

void FakeKissSocket::connect(const std::string& h, int p) {
  close();
  host = h;
  port = p;
  ++attempts;
  attempting_ = true;
}

void FakeKissSocket::close() {
  connected_ = attempting_ = false;
  received.clear();
}

void FakeKissSocket::accept() {
  attempting_ = false;
  connected_ = true;
  if (listener) listener->kissConnected();
}

// With `tell` false the bytes wait unannounced, so a test can pile up several pieces and announce
// them with one event.
void FakeKissSocket::deliver(const std::string& bytes, bool tell) {
  received += bytes;
  if (tell && listener) listener->kissDataArrived();
}

void FakeKissSocket::closeByPeer() {
  connected_ = attempting_ = false;
  if (listener) listener->kissClosedByPeer();
}

void FakeKissSocket::fail(int number, const std::string& description) {
  connected_ = attempting_ = false;
  if (listener) listener->kissFailed({number, description});
}

std::optional<std::string> FakeSecretProtector::unprotect(const std::string& stored) {
  if (stored.rfind("sealed:", 0) != 0) return std::nullopt;
  // Reading backwards and stopping 7 characters short leaves out the marker, whose length is 7:
  // "sealed:cba" gives "abc". Change the marker and this number together.
  return std::string(stored.rbegin(), stored.rend() - 7);
}

namespace {

std::string argumentText(double value) { return numberText(value); }

}  // namespace

// Each call is noted before the failure is thrown, so `calls` also shows the attempts that failed.
std::int32_t FakeOziApi::record(std::string call) {
  calls.push_back(std::move(call));
  if (fail) throw PinplotError(53, "File not found: oziapi");
  return 0;
}

std::int32_t FakeOziApi::oziDeleteWpByName(const std::string& name) { return record("oziDeleteWpByName " + name); }

std::int32_t FakeOziApi::oziCreateTrackPoint(std::int32_t trackNumber, std::int32_t code, double latitude,
                                             double longitude, double altitude, double date) {
  return record("oziCreateTrackPoint " + std::to_string(trackNumber) + " " + std::to_string(code) + " " +
                argumentText(latitude) + " " + argumentText(longitude) + " " + argumentText(altitude) + " " +
                argumentText(date));
}

std::int32_t FakeOziApi::oziCreateWP(const OziWaypoint& w) {
  std::string call = "oziCreateWP " + w.name;
  // An initializer list needs a single type, hence the casts to double; the order here fixes the
  // order in the recorded text.
  for (const double value : {double(w.symbol), w.latitude, w.longitude, w.altitude, w.date,
                             double(w.mapDisplayFormat), double(w.pointerDirection), double(w.garminDisplayFormat),
                             double(w.foreColour), double(w.backColour), double(w.proximityDistance)}) {
    call += " " + argumentText(value);
  }
  // The brackets keep a description that is empty or has spaces apart from the numbers around it.
  call += " [" + w.description + "]";
  for (const std::int32_t value : {w.fontSize, w.fontStyle, w.symbolSize}) call += " " + std::to_string(value);
  return record(std::move(call));
}

std::int32_t FakeOziApi::oziRefreshMap() { return record("oziRefreshMap"); }

std::int32_t FakeOziApi::oziSaveWPfile(const std::string& fileName) { return record("oziSaveWPfile " + fileName); }

int RecordingListener::count(const std::string& event) const {
  int n = 0;
  // Compares the whole line: "telnet failed" does not count "telnet failed 10061 Connection
  // refused".
  for (const std::string& e : events) n += e == event ? 1 : 0;
  return n;
}

// The request is recorded whatever the outcome. A missing window throws, while activationProblem
// is returned as text; in both cases `active` keeps its old value, so later keys are still
// recorded against the earlier window.
std::string FakeWindowAutomation::activate(std::uint64_t id) {
  activations.push_back(id);
  bool there = false;
  for (const TopLevelWindow& w : windows) there = there || w.id == id;
  if (!there || id == vanishes) throw PinplotError(kInvalidCall);
  if (!activationProblem.empty()) return activationProblem;
  active = id;
  return "";
}

std::vector<std::string> FakeWindowAutomation::keysTo(std::uint64_t window) const {
  std::vector<std::string> texts;
  for (const Sent& s : sent) {
    if (s.window != window) continue;
    for (const KeyEvent& k : s.keys) texts.push_back(keyText(k));
  }
  return texts;
}

std::string keyText(const KeyEvent& key) {
  // Indexed by the value of NamedKey, so the order must follow that enum; a key inserted there
  // shifts the names here.
  static const char* const names[] = {"",     "ENTER", "TAB",   "SPACE", "BACKSPACE", "DELETE", "INSERT",
                                      "ESC",  "HOME",  "END",   "PGUP",  "PGDN",      "LEFT",   "RIGHT",
                                      "UP",   "DOWN",  "F1",    "F2",    "F3",        "F4",     "F5",
                                      "F6",   "F7",    "F8",    "F9",    "F10",       "F11",    "F12"};
  std::string text;
  if (key.modifiers & kShift) text += "shift+";
  if (key.modifiers & kCtrl) text += "ctrl+";
  if (key.modifiers & kAlt) text += "alt+";
  if (key.key != NamedKey::None) return text + names[static_cast<int>(key.key)];
  if (key.character < 0x80) return text + static_cast<char>(key.character);
  // The code is written in decimal: é, character 233, gives "U+233".
  return text + "U+" + std::to_string(static_cast<unsigned>(key.character));
}

LaunchResult FakeLauncher::start(const std::string& program, const std::vector<std::string>& arguments,
                                 const std::string& directory) {
  starts.push_back({program, arguments, directory});
  if (!reason.empty()) return {false, reason};
  return {true, ""};
}

LaunchResult FakeLauncher::startFed(const std::string& program, const std::vector<std::string>& arguments,
                                    const std::string& directory, const std::string& input) {
  LaunchResult result = start(program, arguments, directory);
  // start() has just added the entry, even for a refused start, so back() is this call's own.
  starts.back().input = input;
  // Plain starts count as well: one start() followed by a startFed() gives id 102.
  if (result.started) result.processId = 100 + static_cast<int>(starts.size());
  return result;
}

bool FakeLauncher::onPath(const std::string& program) {
  for (const std::string& p : programsOnPath)
    if (p == program) return true;
  return false;
}

// "AB" gives 4142 followed by 60 zeros. Contents that agree in their first 32 bytes get the same
// digest.
std::string FakeSignatureVerifier::sha256Hex(std::string_view bytes) {
  std::string first(bytes.substr(0, 32));
  first.resize(32, '\0');
  return hexDigits(first);
}

namespace {

// Shares the map with the test instead of copying it, so a tile, a failure or a change set after
// opening shows in the next call.
class FakeBaseMapFile : public BaseMapFile {
 public:
  explicit FakeBaseMapFile(std::shared_ptr<FakeBaseMap> map) : map_(std::move(map)) {}
  const BaseMapMetadata& metadata() const override { return map_->metadata; }
  std::optional<std::string> tile(int z, int x, int y) override {
    if (!map_->readFailure.empty()) throw BaseMapError(map_->readFailure);
    const auto found = map_->tiles.find(TileKey{z, x, y});
    if (found == map_->tiles.end()) return std::nullopt;
    return found->second;
  }
  bool changedSinceOpened() override { return map_->changed; }

 private:
  std::shared_ptr<FakeBaseMap> map_;
};

}  // namespace

std::unique_ptr<BaseMapFile> FakeBaseMapFiles::open(const std::string& path) {
  opened.push_back(path);
  const auto found = maps.find(path);
  if (found == maps.end()) throw BaseMapError("The base map " + path + " is not an MBTiles file.");
  return std::make_unique<FakeBaseMapFile>(found->second);
}

// A refused start still counts, and leaves the host, port and router of the previous start in
// place.
std::string FakeStatusBoardServer::start(const std::string& newHost, int newPort, BoardRouter newRouter) {
  ++starts;
  serving = refuse.empty();
  if (!serving) return refuse;
  host = newHost;
  port = newPort;
  router = std::move(newRouter);
  return {};
}

RouteKind FakeStatusBoardServer::pageWith(const std::string& query) const {
  // Asked by the board's own address (a board on every network by this computer's).
  const std::string named = (host == "0.0.0.0" ? std::string("127.0.0.1") : host) + ":" + std::to_string(port);
  return router ? router({"GET", "/", query, "", named, ""}).kind : RouteKind::NotFound;
}

// `platform` is the last member, so the fakes exist before it is wired here and are destroyed
// after it.
FakePorts::FakePorts() {
  platform.use(clock).use(dialogs).use(sound).use(pump).use(serial).use(telnet).use(secrets).use(ozi).use(windows).use(launcher);
  platform.use(signatures).use(kiss).use(notifier).use(baseMaps).use(board).use(forms).use(tak).use(xml);
}

}  // namespace pinplot::testing
