#include "updater/updater.h"

#include <utility>

#include "common/error.h"
#include "common/file_store.h"
#include "common/files.h"
#include "common/numbers.h"
#include "common/posted_version.h"
#include "updater/file_names.h"
#include "updater/instructions.h"
#include "updater/signature.h"
#include "updater/shown_text.h"

namespace pinfetch {

namespace {

std::string inQuotes(std::string_view line) { return "\"" + shownText(line) + "\""; }

const char* kindName(LineKind kind) {
  switch (kind) {
    case LineKind::Message: return "message";
    case LineKind::Url: return "URL";
    case LineKind::Question: return "question";
    case LineKind::Comment: return "comment";
    case LineKind::Empty: return "empty";
    case LineKind::FileName: return "file";
  }
  return "?";
}

std::string versionText(double version) { return pinplot::numberText(version); }

constexpr const char* kNothingPlaced = " No file of the update was put in place.";

}  // namespace

std::string lookingLabel(double deadlineSeconds) {
  return "Looking on Internet for update instructions.  If this fails, contact the author or try again later. "
         "MAKE SURE YOU HAVE AN INTERNET CONNECTION!  (timeout in " +
         pinplot::numberText(deadlineSeconds) + " seconds)";
}

std::string sizeText(std::uint64_t bytes) {
  constexpr std::uint64_t kMB = std::uint64_t{1} << 20;
  constexpr std::uint64_t kGB = std::uint64_t{1} << 30;
  if (bytes >= kGB && bytes % kGB == 0) return std::to_string(bytes / kGB) + " GB";
  if (bytes >= kMB && bytes % kMB == 0) return std::to_string(bytes / kMB) + " MB";
  return std::to_string(bytes) + " bytes";
}

void DebugLog::note(const std::string& text) const {
  if (out_) *out_ << "pinfetch: debug: " << text << '\n' << std::flush;
}

Updater::Updater(UpdaterSettings settings, const pinplot::WorkDir& dir, Fetcher& fetcher, Screen& screen,
                 const DebugLog& debug)
    : settings_(std::move(settings)), dir_(dir), fetcher_(fetcher), screen_(screen), debug_(debug), staged_(dir) {}

int Updater::run() {
  screen_.setLabel(lookingLabel(settings_.deadlineSeconds));
  debug_.note(std::string(settings_.checkOnly ? "check-only" : "full") + " mode, instructions from " +
              displayUrl(settings_.instructionsUrl));
  try {
    const std::string instructions = fetchSignedInstructions();
    if (!settings_.checkOnly) refuseUnlessNewer(instructions);
    store(kInstructionsFileName, instructions);
    if (settings_.checkOnly) return 0;
    finish(followAndInstall(instructions));
    return 0;
  } catch (const UpdateFailure& failure) {
    debug_.note("ended: " + std::string(failure.what()));
    screen_.tell(failure.what(), kFailedTitle);
    return 1;
  }
}

void Updater::fetchOrFail(const std::string& url, std::uint64_t mostBytes, const BodySink& sink) {
  debug_.note("downloading " + displayUrl(url));
  const std::string error = fetcher_.fetch(url, mostBytes, sink);
  if (!error.empty()) throw UpdateFailure("PINFETCH could not download " + displayUrl(url) + ": " + error + ".");
}

std::string Updater::fetchText(const std::string& url) {
  std::string text;
  fetchOrFail(url, kMostInstructionsBytes, [&text](std::string_view bytes) { text.append(bytes); });
  debug_.note("received " + std::to_string(text.size()) + " bytes");
  return text;
}

// Nothing of the instructions is kept or followed before the publisher's signature is found good.
std::string Updater::fetchSignedInstructions() {
  const std::string& url = settings_.instructionsUrl;
  std::string instructions = fetchText(url);
  const std::string signatureUrl = url + ".sig";
  debug_.note("downloading " + displayUrl(signatureUrl));
  std::string signature;
  const std::string error =
      fetcher_.fetch(signatureUrl, kMostInstructionsBytes, [&signature](std::string_view bytes) { signature.append(bytes); });
  if (!error.empty()) {
    throw UpdateFailure("The update instructions at " + displayUrl(url) + " were refused: their signature " +
                        displayUrl(signatureUrl) + " could not be downloaded (" + error + "). Nothing was stored.");
  }
  const SignatureCheck check = checkSignature(instructions, signature, settings_.publicKey);
  debug_.note(signatureCheckText(check));
  if (check != SignatureCheck::Valid) {
    throw UpdateFailure("The update instructions at " + displayUrl(url) + " were refused: " +
                        signatureCheckText(check) + ". Nothing was stored.");
  }
  return instructions;
}

// Signed instructions of an older release are still signed: a stale server, or anyone on a plain
// http path, could hand them out after the check saw a newer one.
void Updater::refuseUnlessNewer(std::string_view instructions) const {
  std::optional<double> posted;
  try {
    posted = pinplot::postedVersion(instructionLines(instructions));
  } catch (const std::exception&) {
  }
  const std::string refused = "The update instructions at " + displayUrl(settings_.instructionsUrl) + " were refused: ";
  const std::string running = versionText(settings_.runningVersion);
  if (!posted) {
    throw UpdateFailure(refused + "they post no version (a \"" + std::string(kVersionPrefix) +
                        "\" line with a number), so they cannot be told newer than the running version " + running +
                        ". Nothing was stored.");
  }
  if (*posted <= settings_.runningVersion) {
    throw UpdateFailure(refused + "they post version " + versionText(*posted) + ", which is not above the running "
                        "version " + running + ". Nothing was stored.");
  }
}

bool Updater::followAndInstall(std::string_view instructions) {
  try {
    const bool completed = follow(instructions);
    installStaged();
    return completed;
  } catch (const UpdateFailure& failure) {
    staged_.discardAll();
    throw UpdateFailure(failure.what() + std::string(kNothingPlaced));
  }
}

bool Updater::follow(std::string_view instructions) {
  const std::vector<std::string> lines = instructionLines(instructions);
  const Pins pins(lines);
  for (const std::string& line : lines) {
    if (!followLine(line, pins)) return false;
  }
  return true;
}

bool Updater::followLine(const std::string& line, const Pins& pins) {
  const LineKind kind = classifyLine(line);
  debug_.note(std::string(kindName(kind)) + " line");
  switch (kind) {
    case LineKind::Message: screen_.setLabel(kMessageLabelPrefix + line); break;
    case LineKind::Url: currentUrl_ = line; break;
    case LineKind::Question: return screen_.ask(line, kQuestionTitle) == Answer::Ok;
    case LineKind::Comment:
    case LineKind::Empty: break;
    case LineKind::FileName: downloadFile(line, pins); break;
  }
  return true;
}

void Updater::downloadFile(const std::string& name, const Pins& pins) {
  if (const std::optional<std::string> problem = plainNameProblem(name)) {
    throw UpdateFailure("The instructions line " + inQuotes(name) + " was refused: it is not a plain file name (it " +
                        *problem + "), and files are stored only in the working folder. Nothing after this line "
                        "was done.");
  }
  if (currentUrl_.empty()) {
    throw UpdateFailure("The file " + inQuotes(name) +
                        " could not be downloaded: no http line gives its URL (each file line needs its own).");
  }
  const std::string digest = downloadInto(stagedFile(name), name);
  switch (pins.check(name, digest)) {
    case pinplot::PinCheck::Matches: break;
    case pinplot::PinCheck::Differs:
      throw UpdateFailure("The downloaded file " + inQuotes(name) +
                          " does not match its SHA-256 pin in the update instructions. It was discarded.");
    case pinplot::PinCheck::Unpinned:
      throw UpdateFailure("The downloaded file " + inQuotes(name) +
                          " has no SHA-256 pin in the update instructions. It was discarded.");
  }
  if (name == pinplot::kNewUpdaterProgram) stageNewUpdaterPin(digest);
}

// Streams the download into the file; returns its SHA-256.
std::string Updater::downloadInto(pinplot::TemporaryFile& file, const std::string& name) {
  const std::string url = std::exchange(currentUrl_, {});
  Sha256 digest;
  std::uint64_t received = 0;
  try {
    fetchOrFail(url, kMostFileBytes, [&](std::string_view bytes) {
      digest.add(bytes);
      file.write(bytes);
      received += bytes.size();
    });
    file.close();
  } catch (const pinplot::PinplotError& error) {
    throw writeFailure(name, error);
  }
  debug_.note("received " + std::to_string(received) + " bytes");
  return digest.hex();
}

pinplot::TemporaryFile& Updater::stagedFile(const std::string& name) {
  try {
    return staged_.add(name);
  } catch (const pinplot::PinplotError& error) {
    throw writeFailure(name, error);
  }
}

// pinplot puts the new updater in place at its next update check, long after these instructions
// are gone, so the pin that admitted it is kept beside it for pinplot's own check.
void Updater::stageNewUpdaterPin(const std::string& digest) {
  const std::string pin = pinplot::pinLine({digest, pinplot::kNewUpdaterProgram}) + "\r\n";
  try {
    stagedFile(pinplot::kNewUpdaterPinFile).write(pin);
  } catch (const pinplot::PinplotError& error) {
    throw writeFailure(pinplot::kNewUpdaterPinFile, error);
  }
}

void Updater::installStaged() {
  try {
    staged_.putAllInPlace();
  } catch (const std::exception& e) {
    const pinplot::PinplotError error = pinplot::asPinplotError(e);
    throw UpdateFailure("PINFETCH could not put the downloaded files in place: " + error.description() + " (error " +
                        std::to_string(error.number()) + ").");
  }
  debug_.note("every downloaded file is in place");
}

UpdateFailure Updater::writeFailure(const std::string& name, const pinplot::PinplotError& error) {
  return UpdateFailure("PINFETCH could not write the file " + inQuotes(name) + ": " + error.description() +
                       " (error " + std::to_string(error.number()) + ").");
}

void Updater::store(const std::string& name, std::string_view bytes) {
  try {
    pinplot::storeFile(dir_, name, bytes);
  } catch (const std::exception& e) {
    throw writeFailure(name, pinplot::asPinplotError(e));
  }
  debug_.note("stored " + shownText(name) + ", SHA-256 " + sha256Hex(bytes));
}

// A run the operator cancelled at a question says so: the files after it were not fetched.
void Updater::finish(bool completed) {
  screen_.beep();
  try {
    dir_.removeIfExists(kInstructionsFileName);
  } catch (const std::exception& e) {
    debug_.note("the instructions file stays: " + pinplot::asPinplotError(e).description());
  }
  if (completed) {
    screen_.tell(kFinishedText, kFinishedTitle);
  } else {
    screen_.tell(kCancelledText, kCancelledTitle);
  }
}

}  // namespace pinfetch
