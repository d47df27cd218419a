#include "updater/updater.h"

#include "common/error.h"
#include "common/file_store.h"
#include "common/files.h"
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

}  // namespace

void DebugLog::note(const std::string& text) const {
  if (out_) *out_ << "pinfetch: debug: " << text << '\n' << std::flush;
}

Updater::Updater(UpdaterSettings settings, const pinplot::WorkDir& dir, Fetcher& fetcher, Screen& screen,
                 const DebugLog& debug)
    : settings_(std::move(settings)), dir_(dir), fetcher_(fetcher), screen_(screen), debug_(debug) {}

int Updater::run() {
  screen_.setLabel(kLookingLabel);
  debug_.note(std::string(settings_.checkOnly ? "check-only" : "full") + " mode, instructions from " +
              displayUrl(settings_.instructionsUrl));
  try {
    const std::string instructions = fetchSignedInstructions();
    store(kInstructionsFileName, instructions);
    if (settings_.checkOnly) return 0;
    finish(follow(instructions));
    return 0;
  } catch (const UpdateFailure& failure) {
    debug_.note("ended: " + std::string(failure.what()));
    screen_.tell(failure.what(), kFailedTitle);
    return 1;
  }
}

std::string Updater::fetchOrFail(const std::string& url) {
  debug_.note("downloading " + displayUrl(url));
  Fetched fetched = fetcher_.fetch(url);
  if (!fetched.error.empty()) {
    throw UpdateFailure("PINFETCH could not download " + displayUrl(url) + ": " + fetched.error + ".");
  }
  debug_.note("received " + std::to_string(fetched.body.size()) + " bytes");
  return std::move(fetched.body);
}

// Nothing of the instructions is kept or followed before the publisher's signature is found good.
std::string Updater::fetchSignedInstructions() {
  const std::string& url = settings_.instructionsUrl;
  std::string instructions = fetchOrFail(url);
  const std::string signatureUrl = url + ".sig";
  debug_.note("downloading " + displayUrl(signatureUrl));
  const Fetched signature = fetcher_.fetch(signatureUrl);
  if (!signature.error.empty()) {
    throw UpdateFailure("The update instructions at " + displayUrl(url) + " were refused: their signature " +
                        displayUrl(signatureUrl) + " could not be downloaded (" + signature.error +
                        "). Nothing was stored.");
  }
  const SignatureCheck check = checkSignature(instructions, signature.body, settings_.publicKey);
  debug_.note(signatureCheckText(check));
  if (check != SignatureCheck::Valid) {
    throw UpdateFailure("The update instructions at " + displayUrl(url) + " were refused: " +
                        signatureCheckText(check) + ". Nothing was stored.");
  }
  return instructions;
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
  const std::string bytes = fetchOrFail(currentUrl_);
  currentUrl_.clear();
  switch (pins.check(name, sha256Hex(bytes))) {
    case pinplot::PinCheck::Matches: break;
    case pinplot::PinCheck::Differs:
      throw UpdateFailure("The downloaded file " + inQuotes(name) +
                          " does not match its SHA-256 pin in the update instructions. It was discarded; the file "
                          "in the working folder was left as it was.");
    case pinplot::PinCheck::Unpinned:
      throw UpdateFailure("The downloaded file " + inQuotes(name) +
                          " has no SHA-256 pin in the update instructions. It was discarded; the file in the "
                          "working folder was left as it was.");
  }
  store(name, bytes);
  if (name == pinplot::kNewUpdaterProgram) keepNewUpdaterPin(bytes);
}

// pinplot puts the new updater in place at its next update check, long after these instructions
// are gone, so the pin that admitted it is kept beside it for pinplot's own check.
void Updater::keepNewUpdaterPin(std::string_view bytes) {
  store(pinplot::kNewUpdaterPinFile, pinplot::pinLine({sha256Hex(bytes), pinplot::kNewUpdaterProgram}) + "\r\n");
}

void Updater::store(const std::string& name, std::string_view bytes) {
  try {
    pinplot::storeFile(dir_, name, bytes);
  } catch (const std::exception& e) {
    const pinplot::PinplotError error = pinplot::asPinplotError(e);
    throw UpdateFailure("PINFETCH could not write the file " + inQuotes(name) + ": " + error.description() +
                        " (error " + std::to_string(error.number()) + ").");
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
