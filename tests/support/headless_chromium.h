// Debian's chromium, headless, driven over the DevTools protocol on a pipe (--remote-debugging-pipe:
// the browser reads commands from descriptor 3 and writes answers to descriptor 4, each message
// a JSON object ended by a NUL byte). A test opens a page, evaluates JavaScript in it as often as
// it likes while the page lives (so it sees what changes without a reload), and ends the browser.
//
//   -> {"id":3,"sessionId":"9A1F...","method":"Runtime.evaluate","params":{"expression":"1+1","returnByValue":true}}
//   <- {"id":3,"result":{"result":{"type":"number","value":2,"description":"2"}},"sessionId":"9A1F..."}
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pinplot::testing {

class HeadlessChromium {
 public:
  // Starts the browser with a profile of its own under `scratch`, and `flags` added to its
  // command line (--host-resolver-rules=... for a name of the test's own).
  explicit HeadlessChromium(const std::filesystem::path& scratch, const std::vector<std::string>& flags = {});
  ~HeadlessChromium();
  HeadlessChromium(const HeadlessChromium&) = delete;
  HeadlessChromium& operator=(const HeadlessChromium&) = delete;

  bool started() const { return pid_ > 0 && toBrowser_ >= 0; }
  // Opens `url` in a new page and attaches to it; false when the browser does not answer.
  bool open(const std::string& url);
  // The value of a JavaScript expression that gives a string (or a number, as text); nothing
  // when the evaluation fails or the browser does not answer.
  std::optional<std::string> evaluate(const std::string& expression);
  // The open page as a screen of width x height CSS pixels shows it (a phone: 390 x 844).
  bool emulateScreen(int width, int height, bool mobile);
  // Evaluates `expression` until it gives `expected` (or the wait runs out); the last value.
  std::string waitForValue(const std::string& expression, const std::string& expected);

  // The command line's own runs of the browser: the page's DOM after `budgetMs` of virtual time,
  // and a PNG of the page at width x height.
  static std::string dumpDom(const std::string& url, int budgetMs);
  static bool screenshot(const std::string& url, const std::filesystem::path& png, int width, int height,
                         int budgetMs);

 private:
  std::optional<std::string> command(const std::string& method, const std::string& params);
  std::optional<std::string> readMessage(int timeoutMs);

  pid_t pid_ = -1;
  int toBrowser_ = -1;
  int fromBrowser_ = -1;
  int nextId_ = 1;
  std::string sessionId_;
  std::string pending_;
};

// A JSON string's content with its escapes read (\" \\ \n \uXXXX below 0x80 ...).
std::string jsonUnescape(std::string_view text);
// The string value of "key": in a JSON text, unescaped; nothing when absent.
std::optional<std::string> jsonStringField(const std::string& json, const std::string& key);

}  // namespace pinplot::testing
