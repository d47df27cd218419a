/*
 * Runs chromium in two ways: as a live child process driven by JSON messages over two pipes, and
 * as one-shot runs that leave a DOM dump or a PNG and touch no object state. For the live browser,
 * open() must come before evaluate(), emulateScreen() and waitForValue(), since it stores the
 * session id that command() then puts in each message. command() writes one message and draws on
 * readMessage() until the answer with its id arrives; bytes read beyond one message wait in
 * pending_. JSON is read by plain text search, which relies on the browser writing it without
 * spaces.
 */
#include "support/headless_chromium.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "support/program_run.h"

namespace pinplot::testing {

namespace {

constexpr int kAnswerMs = 20000;
constexpr const char* kChromium = "/usr/bin/chromium";

std::vector<std::string> browserFlags() {
  // No sandbox: the tests run as root in containers, where chromium's sandbox cannot start.
  return {kChromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-extensions",
          "--disable-background-networking", "--disable-component-update", "--disable-sync"};
}

std::string jsonQuoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// Runs in the forked child and does not return. `args` is a copy that lives until the exec, so the
// pointers in argv stay valid.
void execBrowser(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(kChromium, argv.data());
  // Reached only when the exec fails; _Exit skips the exit handlers and stdio buffers copied from
  // the test process.
  std::_Exit(127);
}

// Taken from the steady clock, so a change of the system time cannot move a deadline.
long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

std::string jsonUnescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char e = text[++i];
    if (e == 'n') out += '\n';
    else if (e == 't') out += '\t';
    else if (e == 'r') out += '\r';
    else if (e == 'u' && i + 4 < text.size()) {
      const unsigned code = static_cast<unsigned>(std::stoul(std::string(text.substr(i + 1, 4)), nullptr, 16));
      if (code < 0x80) out += static_cast<char>(code);
      else if (code < 0x800) out += {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
      else out += '?';
      i += 4;
    } else out += e;
  }
  return out;
}

// Takes the first match anywhere in the text, at whatever depth. A value that is not a string, as
// in "value":2, does not match and gives nothing.
std::optional<std::string> jsonStringField(const std::string& json, const std::string& key) {
  const std::string start = "\"" + key + "\":\"";
  const std::size_t at = json.find(start);
  if (at == std::string::npos) return std::nullopt;
  // Steps over a backslash together with the character after it, so an escaped quote does not end
  // the value.
  std::size_t end = at + start.size();
  while (end < json.size() && json[end] != '"') end += json[end] == '\\' ? 2 : 1;
  return jsonUnescape(std::string_view(json).substr(at + start.size(), end - at - start.size()));
}

HeadlessChromium::HeadlessChromium(const std::filesystem::path& scratch, const std::vector<std::string>& flags) {
  int commands[2], answers[2];
  // On failure pid_ stays -1, so started() is false and open() gives up at once.
  if (::pipe(commands) != 0 || ::pipe(answers) != 0) return;
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(commands[0], 3);
    ::dup2(answers[1], 4);
    // Descriptors 3 and 4 must stay open for the browser, even where pipe() had already handed out
    // those numbers.
    for (int fd : {commands[0], commands[1], answers[0], answers[1]}) {
      if (fd > 4) ::close(fd);
    }
    std::freopen((scratch / "chromium.log").c_str(), "w", stderr);
    std::vector<std::string> args = browserFlags();
    args.push_back("--remote-debugging-pipe");
    args.push_back("--user-data-dir=" + (scratch / "profile").string());
    args.push_back("--window-size=1200,900");
    args.insert(args.end(), flags.begin(), flags.end());
    execBrowser(args);
  }
  ::close(commands[0]);
  ::close(answers[1]);
  // Set even when fork() failed, which is why started() checks pid_ as well. Close-on-exec keeps
  // programs started later from inheriting these ends.
  toBrowser_ = commands[1];
  fromBrowser_ = answers[0];
  ::fcntl(toBrowser_, F_SETFD, FD_CLOEXEC);
  ::fcntl(fromBrowser_, F_SETFD, FD_CLOEXEC);
}

HeadlessChromium::~HeadlessChromium() {
  if (toBrowser_ >= 0) ::close(toBrowser_);
  if (fromBrowser_ >= 0) ::close(fromBrowser_);
  // The guard matters: kill() with -1 would signal every process it may reach. waitpid() then
  // reaps the child, so no zombie stays behind.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

std::optional<std::string> HeadlessChromium::readMessage(int timeoutMs) {
  const long long deadline = nowMs() + timeoutMs;
  for (;;) {
    // Looks in pending_ before reading, as one read may bring several messages: with "A\0B" held,
    // A is returned and B stays for the next call.
    const std::size_t end = pending_.find('\0');
    if (end != std::string::npos) {
      std::string message = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return message;
    }
    const long long left = deadline - nowMs();
    if (left <= 0) return std::nullopt;
    pollfd ready{fromBrowser_, POLLIN, 0};
    // A timeout and an interrupted poll both go back to the deadline check above.
    if (::poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[65536];
    const ssize_t got = ::read(fromBrowser_, buffer, sizeof buffer);
    if (got <= 0) return std::nullopt;
    pending_.append(buffer, static_cast<std::size_t>(got));
  }
}

// Sends a command (to the attached page once there is one) and waits for its answer, passing
// over the events that come meanwhile.
std::optional<std::string> HeadlessChromium::command(const std::string& method, const std::string& params) {
  const int id = nextId_++;
  std::string message = "{\"id\":" + std::to_string(id);
  if (!sessionId_.empty()) message += ",\"sessionId\":" + jsonQuoted(sessionId_);
  // `params` goes in as it is, so it must already be a JSON object.
  message += ",\"method\":" + jsonQuoted(method) + ",\"params\":" + params + "}";
  message.push_back('\0');
  if (::write(toBrowser_, message.data(), message.size()) != static_cast<ssize_t>(message.size())) return std::nullopt;
  // The closing comma keeps id 1 from matching id 12. Events do not start with an id, and a late
  // answer to an earlier command has a lower one, so both are dropped.
  const std::string marker = "{\"id\":" + std::to_string(id) + ",";
  for (;;) {
    // The time limit starts anew for each message, events included.
    std::optional<std::string> answer = readMessage(kAnswerMs);
    if (!answer) return std::nullopt;
    if (answer->rfind(marker, 0) == 0) return answer;
  }
}

bool HeadlessChromium::open(const std::string& url) {
  if (!started()) return false;
  const std::optional<std::string> target = command("Target.createTarget", "{\"url\":" + jsonQuoted(url) + "}");
  const std::optional<std::string> targetId = target ? jsonStringField(*target, "targetId") : std::nullopt;
  if (!targetId) return false;
  const std::optional<std::string> attached =
      command("Target.attachToTarget", "{\"targetId\":" + jsonQuoted(*targetId) + ",\"flatten\":true}");
  const std::optional<std::string> session = attached ? jsonStringField(*attached, "sessionId") : std::nullopt;
  if (!session) return false;
  sessionId_ = *session;
  return true;
}

std::optional<std::string> HeadlessChromium::evaluate(const std::string& expression) {
  // String() makes the result a JSON string, the only kind jsonStringField() finds: 1+1 comes back
  // as "2". As an argument of that call, `expression` cannot be a statement.
  const std::optional<std::string> answer =
      command("Runtime.evaluate", "{\"expression\":" + jsonQuoted("String(" + expression + ")") + ",\"returnByValue\":true}");
  if (!answer || answer->find("\"exceptionDetails\"") != std::string::npos) return std::nullopt;
  return jsonStringField(*answer, "value");
}

bool HeadlessChromium::emulateScreen(int width, int height, bool mobile) {
  return command("Emulation.setDeviceMetricsOverride",
                 "{\"width\":" + std::to_string(width) + ",\"height\":" + std::to_string(height) +
                     ",\"deviceScaleFactor\":1,\"mobile\":" + (mobile ? "true" : "false") + "}")
      .has_value();
}

std::string HeadlessChromium::waitForValue(const std::string& expression, const std::string& expected) {
  std::string last;
  waitFor([&] {
    // The placeholder tells a failed evaluation from an empty string in the value returned to the
    // test.
    last = evaluate(expression).value_or("(no value)");
    if (last == expected) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return false;
  });
  return last;
}

std::string HeadlessChromium::dumpDom(const std::string& url, int budgetMs) {
  // Process id and time in the name keep test processes running side by side from sharing a
  // profile.
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() /
                                        ("pinplot-dom-" + std::to_string(::getpid()) + "-" + std::to_string(nowMs()));
  std::vector<std::string> args = browserFlags();
  args.insert(args.end(), {"--dump-dom", "--virtual-time-budget=" + std::to_string(budgetMs),
                           "--user-data-dir=" + (scratch / "profile").string(), url});
  const Outcome outcome = runProgram(args, scratch.string() + "-run", {.limitSeconds = 60});
  std::filesystem::remove_all(scratch);
  std::filesystem::remove(scratch.string() + "-run.out");
  std::filesystem::remove(scratch.string() + "-run.err");
  return outcome.status == 0 ? outcome.out : "";
}

bool HeadlessChromium::screenshot(const std::string& url, const std::filesystem::path& png, int width, int height,
                                  int budgetMs) {
  const std::filesystem::path scratch = png.string() + "-profile";
  std::vector<std::string> args = browserFlags();
  args.insert(args.end(), {"--screenshot=" + png.string(), "--hide-scrollbars",
                           "--window-size=" + std::to_string(width) + "," + std::to_string(height),
                           "--virtual-time-budget=" + std::to_string(budgetMs),
                           "--user-data-dir=" + scratch.string(), url});
  const Outcome outcome = runProgram(args, scratch.string() + "-run", {.limitSeconds = 60});
  std::filesystem::remove_all(scratch);
  // Exit status 0 is not enough: the file must also begin with the PNG signature.
  return outcome.status == 0 && slurp(png).rfind("\x89PNG", 0) == 0;
}

}  // namespace pinplot::testing
