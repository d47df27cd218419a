// One run of pinfetch: fetch the instructions file and its signature, check the signature, store
// the file, and (in full mode, for a version above the running one) follow its lines, fetching
// every file it names before any is put in place, then finish. The network, the window and the
// message boxes are ports, so a run works the same in the window, headless and under test.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/file_store.h"
#include "common/pins.h"

namespace pinplot {
class PinplotError;
class WorkDir;
}

namespace pinfetch {

using pinplot::Pins;

inline constexpr const char* kWindowCaption = "PINFETCHVer1.3b";
// The window's label while the instructions are looked for; it ends "(timeout in N seconds)" with
// the run's deadline, the real bound on the wait.
std::string lookingLabel(double deadlineSeconds);
inline constexpr const char* kQuestionTitle = "PINFETCH Message";
inline constexpr const char* kFinishedTitle = "PINFETCH FINISHED";
inline constexpr const char* kFinishedText = "Your download is complete";
inline constexpr const char* kCancelledTitle = "PINFETCH CANCELLED";
inline constexpr const char* kCancelledText =
    "Your download was cancelled: nothing after the question was downloaded";
inline constexpr const char* kFailedTitle = "PINFETCH FAILED";

// The most an answer may hold: the instructions and their signature are small texts; a file is
// streamed to disk, but an endless answer must still end.
inline constexpr std::uint64_t kMostInstructionsBytes = std::uint64_t{1} << 20;
inline constexpr std::uint64_t kMostFileBytes = std::uint64_t{1} << 30;

// A size as the messages give it ("1 MB", "1 GB", or bytes).
std::string sizeText(std::uint64_t bytes);

// Where a download's bytes go, a piece at a time as they arrive. It may throw to end the download;
// the fetcher then passes the exception on.
using BodySink = std::function<void(std::string_view)>;

class Fetcher {
 public:
  virtual ~Fetcher() = default;
  // One GET of the URL exactly as given, its bytes handed to `sink` as they arrive. Ends with the
  // answer, at once when the answer would pass `mostBytes`, or at the time limits. Returns why it
  // failed, or "" when it succeeded.
  virtual std::string fetch(const std::string& url, std::uint64_t mostBytes, const BodySink& sink) = 0;
};

enum class Answer { Ok, Cancel };

class Screen {
 public:
  virtual ~Screen() = default;
  virtual void setLabel(const std::string& text) = 0;
  // A message box with OK (the default) and Cancel.
  virtual Answer ask(const std::string& prompt, const std::string& title) = 0;
  // A message box with OK.
  virtual void tell(const std::string& prompt, const std::string& title) = 0;
  virtual void beep() = 0;
};

// The steps of a run, for --debug. Never given a key or a URL's credentials.
class DebugLog {
 public:
  explicit DebugLog(std::ostream* out = nullptr) : out_(out) {}
  void note(const std::string& text) const;

 private:
  std::ostream* out_;
};

// What ends a run early; its text is the message shown.
class UpdateFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct UpdaterSettings {
  std::string instructionsUrl;
  std::string publicKey;  // base64
  bool checkOnly = false;
  // Full mode follows only instructions that post a version above this one.
  double runningVersion = 0;
  double deadlineSeconds = 0;  // for the label; the fetcher keeps to it
};

class Updater {
 public:
  Updater(UpdaterSettings settings, const pinplot::WorkDir& dir, Fetcher& fetcher, Screen& screen,
          const DebugLog& debug);

  // The whole run. Returns the exit status: 0 when it ran to its end (a question answered with
  // Cancel included), 1 when a failure ended it after its message.
  int run();

  // Follows the lines of verified instructions until their end or a Cancel, each file fetched
  // into a temporary and checked against its pin, then puts all the files in place. Throws
  // UpdateFailure when a line cannot be carried out or a file cannot be put in place; then no
  // file is. False when a question was answered Cancel (the files before it are put in place).
  bool followAndInstall(std::string_view instructions);

 private:
  void fetchOrFail(const std::string& url, std::uint64_t mostBytes, const BodySink& sink);
  std::string fetchText(const std::string& url);
  std::string fetchSignedInstructions();
  void refuseUnlessNewer(std::string_view instructions) const;
  bool follow(std::string_view instructions);
  bool followLine(const std::string& line, const Pins& pins);  // false: stop here
  void downloadFile(const std::string& name, const Pins& pins);
  std::string downloadInto(pinplot::TemporaryFile& file, const std::string& name);
  pinplot::TemporaryFile& stagedFile(const std::string& name);
  void stageNewUpdaterPin(const std::string& digest);
  void installStaged();
  static UpdateFailure writeFailure(const std::string& name, const pinplot::PinplotError& error);
  void store(const std::string& name, std::string_view bytes);
  void finish(bool completed);

  UpdaterSettings settings_;
  const pinplot::WorkDir& dir_;
  Fetcher& fetcher_;
  Screen& screen_;
  const DebugLog& debug_;
  std::string currentUrl_;
  pinplot::StagedFiles staged_;
};

}  // namespace pinfetch
