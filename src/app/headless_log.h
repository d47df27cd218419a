// What a run without a window tells its standard error stream, so a service's journal shows
// what the program did: every change of the status line, of the telnet state, of the port label
// and of the KISS TNC connection's state, and what was sent to the TNC and the server (a login's
// password masked), each as one line with the UTC time:
//
//   2026-12-15T07:30:05Z status: TelnetConnect
//   2026-12-15T07:30:05Z telnet: Attempting Telnet connection.....
//   2026-12-15T07:30:06Z sent telnet: user N0CALL pass **** vers Pinplot V2.21.0 filter r/45.5/-122.6/50
//   2026-12-15T07:30:06Z port: IN com port 1
//   2026-12-15T07:30:06Z kiss: KISS ON @ localhost:8001
//   2026-12-15T07:31:12Z alert: EMERGENCY: KF7ABC-9 (A, Engine 3) at 45.5298 -122.6678
//
// A long import changes the status line several times for every line it reads, so the lines
// are not flushed one by one: the first line after a flush posts one to the event loop, which
// runs it at once when idle and every few milliseconds while an import runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace pinplot {

struct Context;

class HeadlessLog {
 public:
  HeadlessLog(Context& ctx, std::ostream& out);
  ~HeadlessLog();
  HeadlessLog(const HeadlessLog&) = delete;
  HeadlessLog& operator=(const HeadlessLog&) = delete;

 private:
  void writeAlert(std::string_view line);
  void write(std::string_view what, std::string_view text);
  void startLine(std::int64_t utcSeconds, std::string_view what);
  void flushSoon();
  const std::string& stampOf(std::int64_t utcSeconds);

  Context& ctx_;
  std::ostream& out_;
  int observer_ = 0;
  std::string line_;
  // The start of the line in `line_`: its length (0 before the first line), second and kind.
  std::size_t startLength_ = 0;
  std::int64_t startSeconds_ = 0;
  std::string startWhat_;
  std::optional<std::string> stamp_;
  std::int64_t stampSeconds_ = 0;
  // Set while a flush waits in the event loop; it outlives the log, so a flush that runs after
  // the log ended does nothing.
  std::shared_ptr<bool> flushPending_ = std::make_shared<bool>(false);
};

}  // namespace pinplot
