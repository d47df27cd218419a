// What a run without a window tells its standard error stream, so a service's journal shows
// what the program did: every change of the status line, of the telnet state and of the port
// label, and what was sent to the TNC and the server (a login's password masked), each as one
// line with the UTC time:
//
//   2026-12-15T07:30:05Z status: TelnetConnect
//   2026-12-15T07:30:05Z telnet: Attempting Telnet connection.....
//   2026-12-15T07:30:06Z sent telnet: user N0CALL pass **** vers Pinplot V2.21.0 filter r/45.5/-122.6/50
//   2026-12-15T07:30:06Z port: IN com port 1
#pragma once

#include <ostream>
#include <string>

namespace pinplot {

struct Context;

class HeadlessLog {
 public:
  HeadlessLog(Context& ctx, std::ostream& out);
  ~HeadlessLog();
  HeadlessLog(const HeadlessLog&) = delete;
  HeadlessLog& operator=(const HeadlessLog&) = delete;

 private:
  void write(const std::string& what, const std::string& text);

  Context& ctx_;
  std::ostream& out_;
  int observer_ = 0;
};

}  // namespace pinplot
