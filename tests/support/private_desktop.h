// A desktop of the tests' own for the keystroke tests: a private Xvfb server with openbox (so
// windows of other tests on a shared display never take the focus away mid-sequence), recording
// windows standing in for the map programs, and a real mouse for clicking a program's window.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace pinplot::testing {

// Waits for `ready` to hold, at most `seconds` (a limit for a hung peer, not a measured time).
template <class Ready>
bool waitFor(Ready&& ready, int seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return ready();
}

// Starts a program (looked up on the PATH) on `display` ("" keeps no DISPLAY), with `extraEnvironment`
// ("NAME=value") added; 0 when it cannot start.
pid_t spawnOn(const std::vector<std::string>& argv, const std::string& display,
              const std::vector<std::string>& extraEnvironment = {});
// Ends a started program and waits for it (killing it after five seconds).
void stopProcess(pid_t pid);

using Lines = std::vector<std::string>;

// The lines of a text file (none when it is absent).
Lines linesOf(const std::filesystem::path& file);
// What the key recorder writes for a path typed into it: each letter on a line of its own, in
// UTF-8. The path is UTF-8; a byte of it that is no UTF-8 stands for its Latin-1 letter.
Lines typedLines(const std::string& text);
Lines joinLines(std::initializer_list<Lines> parts);

class PrivateDesktop {
 public:
  // The one desktop of the test program, started on first use; `display` is empty when Xvfb or
  // openbox could not be started.
  static PrivateDesktop& shared();
  ~PrivateDesktop();
  PrivateDesktop(const PrivateDesktop&) = delete;
  PrivateDesktop& operator=(const PrivateDesktop&) = delete;

  struct Window {
    std::uint64_t id = 0;
    std::string title;  // as the window manager lists it, UTF-8
  };
  // The client windows, topmost first.
  std::vector<Window> windows() const;
  // The first listed window whose title begins with `prefix` (id 0 when none).
  Window find(const std::string& prefix) const;
  bool viewable(std::uint64_t id) const;
  struct Rectangle {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rectangle&) const = default;
  };
  // The window's inside on the screen (without the window manager's frame).
  Rectangle placeOf(std::uint64_t id) const;
  // What the window shows, written as a PPM (P6) image file; false when it cannot be read.
  bool screenshot(std::uint64_t id, const std::filesystem::path& file) const;
  // A text property of a window ("WM_CLASS", "_NET_WM_ICON_NAME") as its bytes; "" when unset.
  std::string textProperty(std::uint64_t id, const std::string& name) const;
  // The active window (0 when none).
  std::uint64_t active() const;
  // Makes the window active through the window manager and waits until it is.
  bool activate(std::uint64_t id) const;
  // Asks the window manager to close the window, as its title bar's close button does
  // (_NET_CLOSE_WINDOW; the window gets WM_DELETE_WINDOW).
  void closeWindow(std::uint64_t id) const;
  // Presses and releases a key ("Return", "alt+F") in the active window.
  void pressKey(const std::string& sequence) const;
  // Moves the window (its frame's top left) to x, y of the screen, as the operator drags it.
  void moveWindow(std::uint64_t id, int x, int y) const;
  // Types `text` (UTF-8) into the active window, as a person types it.
  void typeText(const std::string& text) const;
  // Presses the keys of `sequence` ("alt") and leaves them down, or lets them up again.
  void holdKeys(const std::string& sequence, bool down) const;
  // Moves the pointer to a place of the screen and clicks the left button there.
  void click(int x, int y) const;

  std::string display;

 private:
  PrivateDesktop();
  bool settled();
  pid_t server_ = 0;
  pid_t windowManager_ = 0;
};

// A recording window (build/bin/pinplot_key_recorder) titled `title`, logging to `log`; started
// on the shared desktop and returned once it is mapped and listed (0 when it never was).
pid_t startKeyRecorder(const std::string& title, const std::filesystem::path& log);

}  // namespace pinplot::testing
