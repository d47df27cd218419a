// pinplot-publish: the publisher's tool for an update (run as scripts/publish-update).
//
//   publish-update --new-key SECRET_KEY_FILE
//   publish-update --key SECRET_KEY_FILE --public-key
//   publish-update --key SECRET_KEY_FILE --sign FILE
//   publish-update --key SECRET_KEY_FILE [--message TEXT] [--output FILE] FOLDER VERSION BASE_URL
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/files.h"
#include "updater/file_names.h"
#include "updater/instructions.h"
#include "updater/publish.h"
#include "updater/signature.h"

namespace {

namespace fs = std::filesystem;
using pinfetch::Release;

// Exit statuses: 1 when the work itself failed, 2 when the command line was wrong.
constexpr int kFailed = 1;
constexpr int kBadCommandLine = 2;

const char* const kUsage =
    "Usage: publish-update --new-key SECRET_KEY_FILE\n"
    "       publish-update --key SECRET_KEY_FILE --public-key\n"
    "       publish-update --key SECRET_KEY_FILE --sign FILE\n"
    "       publish-update --key SECRET_KEY_FILE [--message TEXT] [--output FILE] FOLDER VERSION BASE_URL\n"
    "\n"
    "Publishes a Pinplot update for pinfetch.\n"
    "  --new-key FILE  makes an Ed25519 key pair: the secret key goes into FILE (readable by you\n"
    "                  only; it must not exist yet), the public key (base64) is printed\n"
    "  --public-key    prints the public key of the secret key\n"
    "  --sign FILE     writes FILE.sig, the signature of FILE as pinfetch checks it\n"
    "  FOLDER VERSION BASE_URL\n"
    "                  writes the instructions file for every file in FOLDER (VERSION as 2.22.0,\n"
    "                  the files served under BASE_URL), with its version line, message line,\n"
    "                  SHA-256 pins and URL and file lines, and its signature beside it\n"
    "  --message TEXT  the message line's text (default: the version is being downloaded)\n"
    "  --output FILE   the instructions file (default: FOLDER/pinfetchinstructions.txt)\n";

// Thrown for a wrong command line. Being a type of its own lets main add the usage text and exit
// with 2 instead of 1.
class Refused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The options as given, with "" for one that was not; perform decides from them which job to run.
struct Request {
  std::string newKey, key, sign, message, output;
  bool publicKey = false;
  std::vector<std::string> words;
};

std::string readFile(const fs::path& path) {
  // A bare file name has an empty parent path, which stands for the current directory.
  const pinplot::WorkDir dir(path.parent_path().empty() ? fs::path(".") : path.parent_path());
  try {
    return dir.readAll(path.filename().string());
  } catch (const pinplot::PinplotError& e) {
    // Rethrown with the whole path, since the read itself was given only the last part of it.
    throw std::runtime_error("cannot read " + path.string() + ": " + e.description());
  }
}

void writeFile(const fs::path& path, const std::string& content) {
  const pinplot::WorkDir dir(path.parent_path().empty() ? fs::path(".") : path.parent_path());
  try {
    // The file is replaced as a whole, so a reader finds the old content or the new one, not a
    // half-written mix.
    dir.replaceAtomically(path.filename().string(), content);
  } catch (const pinplot::PinplotError& e) {
    throw std::runtime_error("cannot write " + path.string() + ": " + e.description());
  }
}

// Reads the key and proves it usable by deriving its public key. Callers rely on this when they
// use later key results without testing them.
std::string secretKey(const Request& request) {
  if (request.key.empty()) throw Refused("--key SECRET_KEY_FILE is needed");
  std::string key = readFile(request.key);
  if (!pinfetch::publicKeyOf(key)) throw std::runtime_error(request.key + " does not hold a secret key");
  return key;
}

void newKey(const std::string& file) {
  const pinfetch::KeyPair pair = pinfetch::newKeyPair();
  // O_EXCL makes the call fail when the file exists, so an earlier secret key is not overwritten.
  // Mode 0600 applies from creation on, so there is no moment at which other accounts could open
  // it.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot create " + file + ": " + std::strerror(errno));
  const std::string line = pair.secretKeyBase64 + "\n";
  // A short write counts as a failure, as part of a key is of no use.
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  // close stands first in the test so that it runs even after a failed write. The public key is
  // printed only once the secret one is stored.
  if (::close(fd) != 0 || !written) throw std::runtime_error("cannot write " + file);
  std::cout << pair.publicKeyBase64 << '\n';
}

void signFile(const std::string& file, const std::string& key) {
  // Signs the bytes as they are on disk. The key must come from secretKey, because the result is
  // used here without a test.
  writeFile(file + ".sig", *pinfetch::signatureFile(readFile(file), key));
}

// The release files: every regular file of the folder but the instructions file and its signature.
std::vector<pinfetch::ReleaseFile> releaseFiles(const fs::path& folder, const fs::path& output) {
  std::vector<pinfetch::ReleaseFile> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Folders are reported and left out, not searched; a symbolic link to a regular file counts as
    // a file.
    if (!entry.is_regular_file()) {
      std::cerr << "publish-update: " << name << " is not a file; left out\n";
      continue;
    }
    // Both sides are brought to one form, so "dir/./x" and "dir/x" compare equal. The weak form
    // also works for an output that does not exist yet.
    const fs::path path = fs::weakly_canonical(entry.path());
    // On a second run the folder holds the earlier instructions file and signature. Pinning them
    // would be wrong, since both are replaced after the pins are computed.
    if (path == fs::weakly_canonical(output) || path == fs::weakly_canonical(output.string() + ".sig")) continue;
    // Applies pinfetch's own name rule here, so that a bad name stops the publisher before
    // anything is written.
    if (const std::optional<std::string> problem = pinfetch::plainNameProblem(name)) {
      throw std::runtime_error("pinfetch would refuse the file name " + name + ": it " + *problem);
    }
    files.push_back({name, readFile(entry.path())});
  }
  // A directory is listed in no fixed order; sorting gives the same instructions text for the same
  // files.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return files;
}

// Checks the words, key and version and reads all release files before the first write, so a
// mistake in any of them leaves existing output untouched.
void publish(const Request& request) {
  if (request.words.size() != 3) throw Refused("FOLDER, VERSION and BASE_URL are needed");
  const std::string key = secretKey(request);
  const fs::path folder = request.words[0];
  // instructionsText needs a version that can be read; this is where that is made sure.
  if (!pinfetch::versionNumber(request.words[1])) {
    throw Refused("the version " + request.words[1] + " is not major.minor.revision (minor and revision 0 to 99)");
  }
  const fs::path output =
      request.output.empty() ? folder / pinfetch::kInstructionsFileName : fs::path(request.output);
  Release release{request.words[1], request.words[2], request.message, {}};
  release.files = releaseFiles(folder, output);
  writeFile(output, pinfetch::instructionsText(release));
  // Comes after the write because signFile reads the finished file back.
  signFile(output.string(), key);
  std::cout << "wrote " << output.string() << " (" << release.files.size() << " files) and its signature\n";
}

// Moves i onto the value, so the loop in readRequest goes on with the argument after it.
std::string valueOf(const std::vector<std::string>& args, std::size_t& i) {
  if (i + 1 >= args.size()) throw Refused(args[i] + " needs a value");
  return args[++i];
}

// Options and words may be mixed in any order, and a repeated option keeps its last value. Only a
// leading "--" marks an option; other arguments become words, counted later by publish.
Request readRequest(const std::vector<std::string>& args) {
  Request request;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--new-key") request.newKey = valueOf(args, i);
    else if (arg == "--key") request.key = valueOf(args, i);
    else if (arg == "--sign") request.sign = valueOf(args, i);
    else if (arg == "--message") request.message = valueOf(args, i);
    else if (arg == "--output") request.output = valueOf(args, i);
    else if (arg == "--public-key") request.publicKey = true;
    else if (arg.starts_with("--")) throw Refused("unknown option " + arg);
    else request.words.push_back(arg);
  }
  return request;
}

// Picks one job by a fixed order: new key, public key, signing, then publishing. Only making a new
// key works without --key.
void perform(const Request& request) {
  if (!request.newKey.empty()) return newKey(request.newKey);
  if (request.publicKey) {
    std::cout << *pinfetch::publicKeyOf(secretKey(request)) << '\n';
    return;
  }
  if (!request.sign.empty()) return signFile(request.sign, secretKey(request));
  publish(request);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // Both cases print the usage, but a call with no arguments still counts as a wrong command line
  // and exits with 2.
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::cout << kUsage;
    return args.empty() ? kBadCommandLine : 0;
  }
  try {
    perform(readRequest(args));
    return 0;
  } catch (const Refused& e) {
    // This handler must stand before the one for std::exception, which would catch Refused as well
    // and drop the usage text.
    std::cerr << "publish-update: " << e.what() << "\n\n" << kUsage;
    return kBadCommandLine;
  } catch (const std::exception& e) {
    std::cerr << "publish-update: " << e.what() << '\n';
    return kFailed;
  }
}
