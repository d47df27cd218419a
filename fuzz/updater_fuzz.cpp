// Any bytes as the instructions pinfetch follows (as if their signature were good): every line
// classified and carried out against a network that serves one fixed file for any URL. Nothing
// may crash, no file may appear outside the working directory, every file stored must be one the
// instructions pin to exactly the bytes stored, no temporary may stay, and a run that fails
// stores nothing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/files.h"
#include "common/pins.h"
#include "updater/instructions.h"
#include "updater/signature.h"
#include "updater/updater.h"

namespace {

namespace fs = std::filesystem;

// What the network serves for every URL; its pin is in the seeds:
//   ;SHA256 2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824 <name>
constexpr const char* kServed = "hello";

class ServeOneFile : public pinfetch::Fetcher {
 public:
  std::string fetch(const std::string& url, std::uint64_t, const pinfetch::BodySink& sink) override {
    if (url.find("fail") != std::string::npos) return "refused";
    sink(kServed);
    return {};
  }
};

// Answers the questions in turn OK and Cancel, so both ways are taken.
class AlternatingScreen : public pinfetch::Screen {
 public:
  void setLabel(const std::string&) override {}
  pinfetch::Answer ask(const std::string&, const std::string&) override {
    return (asked_++ % 2 == 0) ? pinfetch::Answer::Ok : pinfetch::Answer::Cancel;
  }
  void tell(const std::string&, const std::string&) override {}
  void beep() override {}

 private:
  int asked_ = 0;
};

struct Folders {
  Folders() : parent(fs::temp_directory_path() / ("pinfetch-fuzz-" + std::to_string(::getpid()))), work(parent / "work") {
    fs::remove_all(parent);
    fs::create_directories(work);
  }
  ~Folders() {
    std::error_code ignored;
    fs::remove_all(parent, ignored);
  }
  fs::path parent, work;
};

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A stored file is one the instructions pin, or the pin kept beside a new updater.
bool admitted(const fs::path& file, const pinplot::Pins& pins) {
  const std::string name = file.filename().string();
  const std::string digest = pinfetch::sha256Hex(contentOf(file));
  if (pins.check(name, digest) == pinplot::PinCheck::Matches) return true;
  if (name != pinplot::kNewUpdaterPinFile) return false;
  const fs::path updater = file.parent_path() / pinplot::kNewUpdaterProgram;
  return contentOf(file) ==
         pinplot::pinLine({pinfetch::sha256Hex(contentOf(updater)), pinplot::kNewUpdaterProgram}) + "\r\n";
}

// The working directory's parent holds the working directory only; each stored file is admitted,
// and after a failure none is stored at all.
void checkAndClear(const Folders& folders, const pinplot::Pins& pins, bool failed) {
  for (const fs::directory_entry& entry : fs::directory_iterator(folders.parent)) {
    if (entry.path() != folders.work) std::abort();
  }
  if (failed && !fs::is_empty(folders.work)) std::abort();
  for (const fs::directory_entry& entry : fs::directory_iterator(folders.work)) {
    if (!entry.is_regular_file() || !admitted(entry.path(), pins)) std::abort();
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(folders.work)) fs::remove_all(entry.path());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Folders folders;
  const std::string instructions(reinterpret_cast<const char*>(data), size);
  const pinplot::WorkDir dir(folders.work);
  ServeOneFile network;
  AlternatingScreen screen;
  const pinfetch::DebugLog quiet;
  pinfetch::Updater updater({"http://update.example/pinfetchinstructions.txt", "", false}, dir, network, screen, quiet);
  bool failed = false;
  try {
    updater.followAndInstall(instructions);
  } catch (const pinfetch::UpdateFailure&) {
    failed = true;
  }
  checkAndClear(folders, pinplot::Pins(pinfetch::instructionLines(instructions)), failed);
  return 0;
}
