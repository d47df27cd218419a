#include "support/private_desktop.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <fstream>

extern "C" {
#include <xdo.h>
}

// After the standard headers: X11's None, Bool and Status are macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace pinplot::testing {

namespace {

// Whether any X server listens for the number, also one whose files live in another /tmp (the
// abstract socket is shared by every process of the machine).
bool serverListens(int number) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  for (bool abstract : {true, false}) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
    const bool listening = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
    close(fd);
    if (listening) return true;
  }
  return false;
}

// The process that holds display `number`, as its lock file says; 0 when none does.
pid_t lockHolder(int number) {
  std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
  long pid = 0;
  return lock >> pid ? static_cast<pid_t>(pid) : 0;
}

bool serverUp(const std::string& display) {
  ::Display* d = XOpenDisplay(display.c_str());
  if (d) XCloseDisplay(d);
  return d != nullptr;
}

// One connection to the desktop for each question, so the harness never shares a connection
// with the program under test nor keeps one open while the server ends.
class Connection {
 public:
  explicit Connection(const std::string& display) : d(XOpenDisplay(display.c_str())) {}
  ~Connection() {
    if (d) XCloseDisplay(d);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  std::vector<unsigned char> property(::Window window, const char* name, Atom type) const {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned char> bytes;
    if (XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, 1 << 16, False, type, &actual, &format, &count,
                           &after, &data) == Success &&
        data) {
      const std::size_t size = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
      bytes.assign(data, data + count * size);
    }
    if (data) XFree(data);
    return bytes;
  }

  ::Display* d;
};

int ignoreXErrors(::Display*, XErrorEvent*) { return 0; }

}  // namespace

pid_t spawnOn(const std::vector<std::string>& argv, const std::string& display,
              const std::vector<std::string>& extraEnvironment) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.push_back(*e);
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) return 0;
  return pid;
}

// Asked to end first; a process still there after five seconds is killed: openbox now and then
// takes the signal and sleeps on in its event loop, and the test program would wait for ever.
void stopProcess(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  if (waitFor([pid] { return waitpid(pid, nullptr, WNOHANG) != 0; }, 5)) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

Lines linesOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  Lines lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

namespace {

// The bytes of the UTF-8 letter that starts at `at` (lead byte and continuation bytes); 0 when
// none starts there.
std::size_t utf8LetterLength(const std::string& text, std::size_t at) {
  const unsigned lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  return length;
}

std::string latin1Letter(unsigned char byte) {
  if (byte < 0x80) return std::string(1, static_cast<char>(byte));
  return {static_cast<char>(0xC0 | (byte >> 6)), static_cast<char>(0x80 | (byte & 0x3F))};
}

}  // namespace

Lines typedLines(const std::string& text) {
  Lines lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = utf8LetterLength(text, at);
    lines.push_back(length ? text.substr(at, length) : latin1Letter(static_cast<unsigned char>(text[at])));
    at += length ? length : 1;
  }
  return lines;
}

Lines joinLines(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

PrivateDesktop& PrivateDesktop::shared() {
  static PrivateDesktop instance;
  return instance;
}

PrivateDesktop::PrivateDesktop() {
  XSetErrorHandler(ignoreXErrors);
  // A display number no other server holds (its lock file is absent).
  for (int number = 90 + getpid() % 50; number < 200 && display.empty(); ++number) {
    const std::string n = std::to_string(number);
    if (std::filesystem::exists("/tmp/.X" + n + "-lock") || serverListens(number)) continue;
    const std::string name = ":" + n;
    // -noreset: the server would reset when the harness's probe connection closes, and refuse
    // openbox meanwhile. Room for the program's maximised window at its design size.
    server_ = spawnOn({"Xvfb", name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}, "");
    // Up, and ours: another run's server may have taken the number meanwhile, and ours, failing,
    // may not have ended yet. The lock file names the server that holds the number.
    if (waitFor([&] { return serverUp(name) && lockHolder(number) != 0; }) && lockHolder(number) == server_ &&
        waitpid(server_, nullptr, WNOHANG) == 0) {
      display = name;
    } else {
      stopProcess(server_);
    }
  }
  if (display.empty()) return;
  windowManager_ = spawnOn({"openbox", "--sm-disable"}, display);
  const auto managed = [&] {
    const Connection c(display);
    return c.d && !c.property(DefaultRootWindow(c.d), "_NET_SUPPORTING_WM_CHECK", AnyPropertyType).empty();
  };
  if (!waitFor(managed) || !settled()) display.clear();
}

PrivateDesktop::~PrivateDesktop() {
  stopProcess(windowManager_);
  stopProcess(server_);
}

// A window mapped while openbox is still starting may stay unmapped; the desktop has settled once
// a probe window shows.
bool PrivateDesktop::settled() {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const pid_t probe = spawnOn({PINPLOT_BIN_DIR "/pinplot_key_recorder", "probe", "/dev/null"}, display);
    const bool shown = waitFor([&] { return viewable(find("probe").id); }, 3);
    stopProcess(probe);
    if (shown) return true;
  }
  return false;
}

std::vector<PrivateDesktop::Window> PrivateDesktop::windows() const {
  const Connection c(display);
  if (!c.d) return {};
  const std::vector<unsigned char> listed =
      c.property(DefaultRootWindow(c.d), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
  std::vector<::Window> bottomFirst(listed.size() / sizeof(long));
  std::memcpy(bottomFirst.data(), listed.data(), bottomFirst.size() * sizeof(long));
  std::vector<Window> windows;
  for (auto it = bottomFirst.rbegin(); it != bottomFirst.rend(); ++it) {
    const std::vector<unsigned char> name = c.property(*it, "_NET_WM_NAME", XInternAtom(c.d, "UTF8_STRING", False));
    windows.push_back({*it, std::string(name.begin(), name.end())});
  }
  return windows;
}

PrivateDesktop::Window PrivateDesktop::find(const std::string& prefix) const {
  for (const Window& w : windows())
    if (w.title.rfind(prefix, 0) == 0) return w;
  return {};
}

bool PrivateDesktop::viewable(std::uint64_t id) const {
  const Connection c(display);
  XWindowAttributes attributes{};
  return id != 0 && c.d && XGetWindowAttributes(c.d, static_cast<::Window>(id), &attributes) &&
         attributes.map_state == IsViewable;
}

PrivateDesktop::Rectangle PrivateDesktop::placeOf(std::uint64_t id) const {
  const Connection c(display);
  XWindowAttributes attributes{};
  ::Window child = 0;
  Rectangle place;
  if (id == 0 || !c.d || !XGetWindowAttributes(c.d, static_cast<::Window>(id), &attributes)) return place;
  XTranslateCoordinates(c.d, static_cast<::Window>(id), DefaultRootWindow(c.d), 0, 0, &place.x, &place.y, &child);
  place.width = attributes.width;
  place.height = attributes.height;
  return place;
}

std::string PrivateDesktop::textProperty(std::uint64_t id, const std::string& name) const {
  const Connection c(display);
  if (id == 0 || !c.d) return {};
  const std::vector<unsigned char> bytes = c.property(static_cast<::Window>(id), name.c_str(), AnyPropertyType);
  return std::string(bytes.begin(), bytes.end());
}

std::uint64_t PrivateDesktop::active() const {
  const Connection c(display);
  if (!c.d) return 0;
  const std::vector<unsigned char> id = c.property(DefaultRootWindow(c.d), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  long window = 0;
  if (id.size() >= sizeof window) std::memcpy(&window, id.data(), sizeof window);
  return static_cast<std::uint64_t>(window);
}

// A window manager may pass over a request that comes while it still manages the window's
// mapping; the request is made again until the window is active.
bool PrivateDesktop::activate(std::uint64_t id) const {
  xdo_t* xdo = xdo_new(display.c_str());
  if (!xdo) return false;
  bool isActive = false;
  for (int attempt = 0; attempt < 20 && !isActive && id != 0; ++attempt) {
    xdo_activate_window(xdo, static_cast<::Window>(id));
    isActive = waitFor([&] { return active() == id; }, 1);
  }
  xdo_free(xdo);
  return isActive;
}

bool PrivateDesktop::screenshot(std::uint64_t id, const std::filesystem::path& file) const {
  const Connection c(display);
  XWindowAttributes attributes{};
  if (id == 0 || !c.d || !XGetWindowAttributes(c.d, static_cast<::Window>(id), &attributes)) return false;
  XImage* image = XGetImage(c.d, static_cast<::Window>(id), 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return false;
  std::ofstream out(file, std::ios::binary);
  out << "P6\n" << attributes.width << ' ' << attributes.height << "\n255\n";
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      const char rgb[3] = {static_cast<char>((pixel >> 16) & 0xFF), static_cast<char>((pixel >> 8) & 0xFF),
                           static_cast<char>(pixel & 0xFF)};
      out.write(rgb, 3);
    }
  }
  XDestroyImage(image);
  return static_cast<bool>(out);
}

void PrivateDesktop::moveWindow(std::uint64_t id, int x, int y) const {
  xdo_t* xdo = xdo_new(display.c_str());
  if (!xdo) return;
  xdo_move_window(xdo, static_cast<::Window>(id), x, y);
  xdo_free(xdo);
}

void PrivateDesktop::typeText(const std::string& text) const {
  xdo_t* xdo = xdo_new(display.c_str());
  if (!xdo) return;
  xdo_enter_text_window(xdo, CURRENTWINDOW, text.c_str(), 12000);
  xdo_free(xdo);
}

void PrivateDesktop::closeWindow(std::uint64_t id) const {
  const Connection c(display);
  if (id == 0 || !c.d) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = static_cast<::Window>(id);
  event.xclient.message_type = XInternAtom(c.d, "_NET_CLOSE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 2;  // source: a pager or task bar, acting for the operator
  XSendEvent(c.d, DefaultRootWindow(c.d), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(c.d);
}

void PrivateDesktop::pressKey(const std::string& sequence) const {
  xdo_t* xdo = xdo_new(display.c_str());
  if (!xdo) return;
  xdo_send_keysequence_window(xdo, CURRENTWINDOW, sequence.c_str(), 12000);
  xdo_free(xdo);
}

void PrivateDesktop::holdKeys(const std::string& sequence, bool down) const {
  xdo_t* xdo = xdo_new(display.c_str());
  if (!xdo) return;
  if (down) xdo_send_keysequence_window_down(xdo, CURRENTWINDOW, sequence.c_str(), 12000);
  else xdo_send_keysequence_window_up(xdo, CURRENTWINDOW, sequence.c_str(), 12000);
  xdo_free(xdo);
}

void PrivateDesktop::click(int x, int y) const {
  xdo_t* xdo = xdo_new(display.c_str());
  if (!xdo) return;
  xdo_move_mouse(xdo, x, y, 0);
  xdo_wait_for_mouse_move_to(xdo, x, y);
  xdo_click_window(xdo, CURRENTWINDOW, 1);
  xdo_free(xdo);
}

pid_t startKeyRecorder(const std::string& title, const std::filesystem::path& log) {
  const PrivateDesktop& desktop = PrivateDesktop::shared();
  const pid_t pid = spawnOn({PINPLOT_BIN_DIR "/pinplot_key_recorder", title, log.string()}, desktop.display);
  const bool shown = waitFor([&] {
    for (const PrivateDesktop::Window& w : desktop.windows())
      if (w.title == title) return desktop.viewable(w.id) && !linesOf(log).empty();
    return false;
  });
  if (shown) return pid;
  stopProcess(pid);
  return 0;
}

}  // namespace pinplot::testing
