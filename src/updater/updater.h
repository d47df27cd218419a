// One run of pinfetch: fetch the instructions file and its signature, check the signature, store
// the file, and (in full mode) follow its lines, then finish. The network, the window and the
// message boxes are ports, so a run works the same in the window, headless and under test.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/pins.h"

namespace pinplot {
class WorkDir;
}

namespace pinfetch {

using pinplot::Pins;

inline constexpr const char* kWindowCaption = "PINFETCHVer1.3b";
inline constexpr const char* kLookingLabel =
    "Looking on Internet for update instructions.  If this fails, contact the author or try again later. "
    "MAKE SURE YOU HAVE AN INTERNET CONNECTION!  (timeout in 60 seconds)";
inline constexpr const char* kQuestionTitle = "PINFETCH Message";
inline constexpr const char* kFinishedTitle = "PINFETCH FINISHED";
inline constexpr const char* kFinishedText = "Your download is complete";
inline constexpr const char* kCancelledTitle = "PINFETCH CANCELLED";
inline constexpr const char* kCancelledText =
    "Your download was cancelled: nothing after the question was downloaded";
inline constexpr const char* kFailedTitle = "PINFETCH FAILED";

// A download: the whole answer as bytes, or why there is none.
struct Fetched {
  std::string body;
  std::string error;  // empty when the download succeeded
};

class Fetcher {
 public:
  virtual ~Fetcher() = default;
  // One GET of the URL exactly as given; returns when it ends or its time limit is over.
  virtual Fetched fetch(const std::string& url) = 0;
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
};

class Updater {
 public:
  Updater(UpdaterSettings settings, const pinplot::WorkDir& dir, Fetcher& fetcher, Screen& screen,
          const DebugLog& debug);

  // The whole run. Returns the exit status: 0 when it ran to its end (a question answered with
  // Cancel included), 1 when a failure ended it after its message.
  int run();

  // Follows the lines of verified instructions until their end or a Cancel; throws
  // UpdateFailure when a line cannot be carried out. False when a question was answered Cancel.
  bool follow(std::string_view instructions);

 private:
  std::string fetchOrFail(const std::string& url);
  std::string fetchSignedInstructions();
  bool followLine(const std::string& line, const Pins& pins);  // false: stop here
  void downloadFile(const std::string& name, const Pins& pins);
  void store(const std::string& name, std::string_view bytes);
  void keepNewUpdaterPin(std::string_view bytes);
  void finish(bool completed);

  UpdaterSettings settings_;
  const pinplot::WorkDir& dir_;
  Fetcher& fetcher_;
  Screen& screen_;
  const DebugLog& debug_;
  std::string currentUrl_;
};

}  // namespace pinfetch
