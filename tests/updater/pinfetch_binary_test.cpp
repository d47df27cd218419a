// The real pinfetch and publish-update programs against a loopback web server
// (update_server.py): what a publisher publishes, pinfetch fetches, checks and stores, and what it
// refuses leaves the working directory as it was.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/pins.h"
#include "support/loopback_web_server.h"
#include "support/program_run.h"
#include "updater/signature.h"

namespace {

namespace fs = std::filesystem;
using pinplot::testing::LoopbackServer;
using pinplot::testing::Outcome;
using pinplot::testing::runProgram;
using pinplot::testing::slurp;
using pinplot::testing::spit;

const std::string kBinDir = PINFETCH_BIN_DIR;
const std::string kTestDir = PINFETCH_TEST_DIR;
const std::string kCertificate = kTestDir + "/data/loopback-cert.pem";
const std::string kInstructions = "pinfetchinstructions.txt";
const std::string kFinished = "pinfetch: message \"PINFETCH FINISHED\": Your download is complete [OK] -> OK\n";
const std::string kFailed = "pinfetch: message \"PINFETCH FAILED\": ";
const std::string kNothingPlaced = " No file of the update was put in place. [OK] -> OK\n";
const std::string kNewer = "22200";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The pin line of a file, for instructions written by hand.
std::string pinOf(const std::string& name, const std::string& bytes) {
  return pinplot::pinLine({pinfetch::sha256Hex(bytes), name}) + "\r\n";
}

// The most memory a running program has held (its VmHWM), watched until it ends.
long peakMemoryKb(pid_t running) {
  long peak = 0;
  for (;;) {
    const std::string status = slurp("/proc/" + std::to_string(running) + "/status");
    const std::size_t line = status.find("VmHWM:");
    if (line == std::string::npos) return peak;  // ended
    peak = std::max(peak, std::strtol(status.c_str() + line + 6, nullptr, 10));
    ::usleep(5000);
  }
}

// Every path below `dir`, relative to it.
std::set<std::string> tree(const fs::path& dir) {
  std::set<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) paths.insert(fs::relative(entry.path(), dir).string());
  return paths;
}

// One web site folder and one working directory per test, served by servers shared by the suite;
// the publisher's key pair, and a stranger's.
class PinfetchRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("pinfetch-binary-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "site");
    http_ = std::make_unique<LoopbackServer>(kTestDir, root_ / "site", false);
    https_ = std::make_unique<LoopbackServer>(kTestDir, root_ / "site", true);
    publisherKey_ = newKey("publisher.key");
    strangerKey_ = newKey("stranger.key");
  }
  static void TearDownTestSuite() {
    http_.reset();
    https_.reset();
    fs::remove_all(root_);
  }
  void SetUp() override {
    name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    site = root_ / "site" / name;
    top = root_ / ("run-" + name);
    work = top / "work";
    fs::create_directories(site);
    fs::create_directories(work);
  }

  static std::string newKey(const std::string& file) {
    const Outcome r = runProgram({kBinDir + "/pinplot-publish", "--new-key", (root_ / file).string()}, root_ / file);
    if (r.status != 0) throw std::runtime_error("no key: " + r.err);
    return r.out.substr(0, r.out.find('\n'));
  }

  std::string httpUrl(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(http_->port()) + "/" + name + "/" + path;
  }
  std::string httpsUrl(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(https_->port()) + "/" + name + "/" + path;
  }
  // One of the loopback server's misbehaving answers (update_server.py).
  std::string misbehaving(const std::string& kind) const {
    return "http://127.0.0.1:" + std::to_string(http_->port()) + "/" + kind + "/" + kInstructions;
  }
  std::string tamperedUrl(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(http_->port()) + "/tamper/" + name + "/" + path;
  }
  std::string redirect(const std::string& fromScheme, const std::string& to) const {
    const int port = fromScheme == "https" ? https_->port() : http_->port();
    return fromScheme + "://127.0.0.1:" + std::to_string(port) + "/redirect/302?to=" + to;
  }

  // The publisher publishes the site folder's files, served from `base` (default: the site).
  Outcome publish(const std::string& base = "", const std::vector<std::string>& options = {}) {
    std::vector<std::string> args{kTestDir + "/../../scripts/publish-update", "--key",
                                  (root_ / "publisher.key").string()};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {site.string(), "2.22.0", base.empty() ? httpUrl("") : base});
    const Outcome r = runProgramWithBuildDir(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
  // Instructions written by hand, signed with the publisher's (or another) secret key. They post
  // version 22200, above the 22100 of the pinfetch under test, unless `version` says otherwise
  // ("" for no version line).
  void writeSigned(const std::string& text, const std::string& keyFile = "publisher.key",
                   const std::string& version = kNewer) {
    spit(site / kInstructions, (version.empty() ? "" : ";PINPLOT VERSION:" + version + "\r\n") + text);
    const Outcome r = runProgramWithBuildDir({kTestDir + "/../../scripts/publish-update", "--key",
                                              (root_ / keyFile).string(), "--sign", (site / kInstructions).string()});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  Outcome runProgramWithBuildDir(const std::vector<std::string>& args) {
    ::setenv("PINPLOT_BUILD_DIR", fs::path(kBinDir).parent_path().c_str(), 1);
    return runProgram(args, top / "publish");
  }

  // pinfetch, headless, on the test's site with the publisher's key (or `key`; "" for the built-in).
  Outcome pinfetch(const std::vector<std::string>& words = {}, const std::string& url = "",
                   const std::vector<std::string>& options = {}, const std::string* key = &publisherKey_,
                   const std::function<void(pid_t)>& whileRunning = {}) {
    std::vector<std::string> args{kBinDir + "/pinfetch", "--headless", "--workdir", work.string(), "--url",
                                  url.empty() ? httpUrl(kInstructions) : url, "--ca-file", kCertificate};
    if (key) args.insert(args.end(), {"--public-key", *key});
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), words.begin(), words.end());
    return runProgram(args, top / "pinfetch", {{}, whileRunning});
  }

  std::vector<std::string> workFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(work)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string workFile(const std::string& file) const { return slurp(work / file); }

  static inline fs::path root_;
  static inline std::unique_ptr<LoopbackServer> http_, https_;
  static inline std::string publisherKey_, strangerKey_;
  std::string name;
  fs::path site, top, work;
};

using Files = std::vector<std::string>;

TEST_F(PinfetchRun, CheckOnlyStoresTheInstructionsFileAndNothingElseWithoutAMessage) {
  spit(site / "pinplot", "new pinplot");
  publish();
  const Outcome r = pinfetch({"pinplotupdatecheckonly"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(workFiles(), Files{kInstructions});
  EXPECT_EQ(workFile(kInstructions), slurp(site / kInstructions));
  EXPECT_TRUE(contains(workFile(kInstructions), ";PINPLOT VERSION:22200\r\n"));
  EXPECT_FALSE(contains(r.err, "message")) << r.err;
}

TEST_F(PinfetchRun, FullModeDownloadsEveryFileReplacesOldOnesWholeAndFinishes) {
  const std::string program = std::string("\x7f" "ELF", 4) + std::string(3000, 'p');
  spit(site / "pinplot", program);
  spit(site / "pinfetchXX", "#!/bin/sh\necho new updater\n");
  spit(site / "pinplot.chm", "short");
  publish("", {"--message", "Pinplot 2.22.0: close the map program first"});
  // Files of the version before, each longer than its new one.
  spit(work / "pinplot", std::string(10000, 'o'));
  fs::permissions(work / "pinplot", static_cast<fs::perms>(0755));
  spit(work / "pinplot.chm", "an old help file that is much longer than the new one");
  spit(work / "pinplot.cfg", "SETTINGS\r\n");

  const Outcome r = pinfetch();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(workFiles(), (Files{"pinfetchXX", "pinfetchXX.pin", "pinplot", "pinplot.cfg", "pinplot.chm"}));
  EXPECT_EQ(workFile("pinplot"), program);
  EXPECT_EQ(workFile("pinfetchXX"), "#!/bin/sh\necho new updater\n");
  EXPECT_EQ(workFile("pinfetchXX.pin"), pinOf("pinfetchXX", "#!/bin/sh\necho new updater\n"))
      << "the pin that admitted the new updater is kept for pinplot's check";
  EXPECT_EQ(workFile("pinplot.chm"), "short");
  EXPECT_EQ(workFile("pinplot.cfg"), "SETTINGS\r\n");
  EXPECT_EQ(::access((work / "pinplot").c_str(), X_OK), 0) << "the program stays a program";
  EXPECT_EQ(::access((work / "pinfetchXX").c_str(), X_OK), 0) << "a new program can be run";
  EXPECT_TRUE(contains(r.err, "pinfetch: label: UPDATE MESSAGE: MSG Pinplot 2.22.0: close the map program first\n"))
      << r.err;
  EXPECT_TRUE(r.err.ends_with(kFinished)) << r.err;
}

TEST_F(PinfetchRun, TheCheckOnlyArgumentIsComparedExactly) {
  spit(site / "pinplot", "new pinplot");
  publish();
  const std::vector<std::vector<std::string>> fullModeWords{
      {"PINPLOTUPDATECHECKONLY"}, {"pinplotupdatecheckonly "}, {"pinplotupdatecheckonly", "x"}};
  for (const auto& words : fullModeWords) {
    fs::remove_all(work);
    fs::create_directories(work);
    const Outcome r = pinfetch(words);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(workFiles(), Files{"pinplot"}) << ::testing::PrintToString(words);
    EXPECT_TRUE(r.err.ends_with(kFinished)) << r.err;
  }
}

TEST_F(PinfetchRun, AQuestionAnsweredCancelSkipsTheRestAndSaysTheDownloadWasCancelled) {
  spit(site / "first", "1");
  spit(site / "second", "2");
  const std::string pins = pinOf("first", "1") + pinOf("second", "2");
  writeSigned(pins + httpUrl("first") + "\r\nfirst\r\nSTOPMSG Close your map program, then press OK\r\n" +
              httpUrl("second") + "\r\nsecond\r\n");
  struct Case {
    std::string answers;
    Files files;
    const char* shown;
    std::string last;  // the run's last message
  };
  const std::string cancelled =
      "pinfetch: message \"PINFETCH CANCELLED\": Your download was cancelled: nothing after the question was "
      "downloaded [OK] -> OK\n";
  const std::vector<Case> cases{
      {"cancel", {"first"}, "[OK/Cancel] -> Cancel\n", cancelled},
      {"ok", {"first", "second"}, "[OK/Cancel] -> OK\n", kFinished},
      {"", {"first", "second"}, "[OK/Cancel] -> OK\n", kFinished},  // headless default
  };
  for (const Case& c : cases) {
    fs::remove_all(work);
    fs::create_directories(work);
    const Outcome r = pinfetch({}, "", c.answers.empty() ? std::vector<std::string>{} : std::vector<std::string>{"--answers", c.answers});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(workFiles(), c.files) << c.answers;
    EXPECT_TRUE(contains(r.err, "pinfetch: message \"PINFETCH Message\": STOPMSG Close your map program, then press OK " +
                                    std::string(c.shown)))
        << r.err;
    EXPECT_TRUE(r.err.ends_with(c.last)) << r.err;
    EXPECT_EQ(contains(r.err, "Your download is complete"), c.last == kFinished) << r.err;
  }
}

TEST_F(PinfetchRun, TwoFileLinesAfterOneUrlLineFailOnTheSecondWithNothingPutInPlace) {
  spit(site / "pinplot", "hello");
  writeSigned(pinOf("pinplot", "hello") + pinOf("copy", "hello") + httpUrl("pinplot") + "\r\npinplot\r\ncopy\r\n");
  spit(work / "pinplot", "old");
  const Outcome r = pinfetch();
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(workFiles(), (Files{kInstructions, "pinplot"})) << "the instructions stay after a later failure";
  EXPECT_EQ(workFile("pinplot"), "old");
  EXPECT_TRUE(contains(r.err, kFailed + "The file \"copy\" could not be downloaded: no http line gives its URL"))
      << r.err;
  EXPECT_TRUE(r.err.ends_with(kNothingPlaced)) << r.err;
  EXPECT_FALSE(contains(r.err, "FINISHED")) << r.err;
}

TEST_F(PinfetchRun, AFileThatDoesNotMatchItsPinIsDiscardedAndTheOldOneKept) {
  spit(site / "pinplot.chm", "new help");
  spit(site / "zz-after", "a file after it");
  struct Case {
    const char* what;
    std::function<void()> arrange;
    const char* message;
  };
  const std::vector<Case> cases{
      {"tampered on the way: the server changes each file's first byte", [&] { publish(tamperedUrl("")); },
       "The downloaded file \"pinplot.chm\" does not match its SHA-256 pin"},
      {"no pin for the file",
       [&] {
         writeSigned(pinOf("zz-after", "a file after it") + httpUrl("pinplot.chm") + "\r\npinplot.chm\r\n" +
                     httpUrl("zz-after") + "\r\nzz-after\r\n");
       },
       "The downloaded file \"pinplot.chm\" has no SHA-256 pin"},
      {"a pin of other bytes",
       [&] {
         writeSigned(pinOf("pinplot.chm", "old help") + httpUrl("pinplot.chm") + "\r\npinplot.chm\r\n");
       },
       "The downloaded file \"pinplot.chm\" does not match its SHA-256 pin"},
  };
  for (const Case& c : cases) {
    c.arrange();
    fs::remove_all(work);
    fs::create_directories(work);
    spit(work / "pinplot.chm", "old help");
    const Outcome r = pinfetch();
    EXPECT_EQ(r.status, 1) << c.what << r.err;
    EXPECT_TRUE(contains(r.err, kFailed + c.message)) << c.what << r.err;
    EXPECT_EQ(workFiles(), (Files{kInstructions, "pinplot.chm"})) << c.what << ": nothing after the refused file runs";
    EXPECT_EQ(workFile("pinplot.chm"), "old help") << c.what;
    EXPECT_TRUE(r.err.ends_with("It was discarded." + kNothingPlaced)) << c.what << r.err;
  }
}

TEST_F(PinfetchRun, InstructionsWithoutThePublishersSignatureAreNeitherStoredNorFollowed) {
  spit(site / "pinplot", "new pinplot");
  publish();
  const std::string published = slurp(site / kInstructions);
  const std::string signature = slurp(site / (kInstructions + ".sig"));
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::vector<std::string> words;
    std::vector<std::string> options;
    const char* message;
  };
  const std::vector<Case> cases{
      {"no signature on the server", [&] { fs::remove(site / (kInstructions + ".sig")); }, {"pinplotupdatecheckonly"}, {},
       "their signature"},
      {"signed by someone else", [&] { writeSigned(published, "stranger.key"); }, {"pinplotupdatecheckonly"}, {},
       "the signature does not match the publisher's key"},
      {"changed after signing", [&] { spit(site / kInstructions, published + "http://evil.example/x\r\nx\r\n"); },
       {}, {}, "the signature does not match the publisher's key"},
      {"a web page for a signature", [&] { spit(site / (kInstructions + ".sig"), "<html>moved</html>\n"); }, {}, {},
       "the signature file does not hold a signature"},
      {"a public key that is no key", [] {}, {}, {"--public-key", "bm90IGEga2V5"},
       "the publisher's public key is not a valid key"},
  };
  for (const Case& c : cases) {
    spit(site / kInstructions, published);
    spit(site / (kInstructions + ".sig"), signature);
    c.arrange();
    fs::remove_all(work);
    fs::create_directories(work);
    const Outcome r = pinfetch(c.words, "", c.options, c.options.empty() ? &publisherKey_ : nullptr);
    EXPECT_EQ(r.status, 1) << c.what << r.err;
    EXPECT_EQ(workFiles(), Files{}) << c.what;
    EXPECT_TRUE(contains(r.err, kFailed + "The update instructions at " + httpUrl(kInstructions) + " were refused: "))
        << c.what << r.err;
    EXPECT_TRUE(contains(r.err, c.message)) << c.what << r.err;
    EXPECT_TRUE(contains(r.err, "Nothing was stored.")) << c.what << r.err;
  }
  // The test publisher is not the one whose key is built in.
  spit(site / kInstructions, published);
  spit(site / (kInstructions + ".sig"), signature);
  const Outcome builtIn = pinfetch({"pinplotupdatecheckonly"}, "", {}, nullptr);
  EXPECT_EQ(builtIn.status, 1) << builtIn.err;
  EXPECT_TRUE(contains(builtIn.err, "the signature does not match the publisher's key")) << builtIn.err;
  EXPECT_EQ(workFiles(), Files{});
}

TEST_F(PinfetchRun, FileLinesThatNameAnythingButAPlainFileAreRefusedWithNothingAfterThem) {
  spit(site / "payload", "payload");
  spit(site / "pinplot", "new pinplot");
  fs::create_directories(work / "sub");
  const std::string passwd = slurp("/etc/passwd");
  struct Case {
    std::string line;
    std::string shown;
  };
  const std::vector<Case> cases{
      {"../pinplot.cfg", "../pinplot.cfg"}, {"/etc/passwd", "/etc/passwd"}, {"sub/dir", "sub/dir"},
      {"..\\pinplot.cfg", "..\\pinplot.cfg"}, {"..", ".."}, {".", "."}, {"-rf", "-rf"},
      {"tab\there", "tab\\x09here"}, {"pinplot\nsub/x", "pinplot\\x0Asub/x"},
  };
  for (const Case& c : cases) {
    // Pinned and with its URL, so only the name can stop it; a good pair follows it.
    writeSigned(pinOf(c.line, "payload") + pinOf("pinplot", "new pinplot") + httpUrl("payload") + "\r\n" + c.line +
                "\r\n" + httpUrl("pinplot") + "\r\npinplot\r\n");
    const std::set<std::string> before = tree(top);
    const Outcome r = pinfetch();
    EXPECT_EQ(r.status, 1) << c.shown << r.err;
    EXPECT_TRUE(
        contains(r.err, kFailed + "The instructions line \"" + c.shown + "\" was refused: it is not a plain file name"))
        << r.err;
    EXPECT_TRUE(contains(r.err, "Nothing after this line was done.")) << r.err;
    std::set<std::string> expected = before;
    expected.insert({"work/" + kInstructions, "pinfetch.out", "pinfetch.err"});
    EXPECT_EQ(tree(top), expected) << c.shown << ": only the instructions file is new";
    fs::remove(work / kInstructions);
  }
  EXPECT_EQ(slurp("/etc/passwd"), passwd);
}

TEST_F(PinfetchRun, AFailingLaterFileLeavesEveryFileAsItWas) {
  spit(site / "pinplot", "hello");
  fs::create_directories(work / "data");
  struct Case {
    const char* what;
    std::string lines;
    std::string message;
  };
  const std::vector<Case> cases{
      {"a file the server does not have", httpUrl("missing") + "\r\nmissing\r\n",
       "PINFETCH could not download " + httpUrl("missing") + ": the server answered 404"},
      {"a URL pinfetch cannot fetch", "httpfoo\r\nmissing\r\n", "PINFETCH could not download httpfoo: it is not an http or https URL"},
      {"a file that cannot be written", httpUrl("pinplot") + "\r\ndata\r\n",
       "PINFETCH could not write the file \"data\": "},
      {"an answer longer than a file may be", misbehaving("huge") + "\r\nmissing\r\n",
       "PINFETCH could not download " + misbehaving("huge") + ": the answer is longer than 1 GB, the most it may be."},
  };
  for (const Case& c : cases) {
    // The first file is fetched and checked before the second fails.
    writeSigned(pinOf("pinplot", "hello") + pinOf("data", "hello") + httpUrl("pinplot") + "\r\npinplot\r\n" +
                c.lines);
    spit(work / "pinplot", "old");
    const Outcome r = pinfetch();
    EXPECT_EQ(r.status, 1) << c.what << r.err;
    EXPECT_TRUE(contains(r.err, kFailed + c.message)) << c.what << r.err;
    EXPECT_TRUE(r.err.ends_with(kNothingPlaced)) << c.what << r.err;
    EXPECT_EQ(workFiles(), (Files{"data", kInstructions, "pinplot"})) << c.what << ": no temporary stays";
    EXPECT_EQ(workFile("pinplot"), "old") << c.what;
  }
  // A failed fetch of the instructions themselves leaves no instructions file.
  fs::remove_all(work);
  fs::create_directories(work);
  const Outcome r = pinfetch({"pinplotupdatecheckonly"}, httpUrl("nothing-here.txt"));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err, kFailed + "PINFETCH could not download " + httpUrl("nothing-here.txt"))) << r.err;
  EXPECT_EQ(workFiles(), Files{});
}

TEST_F(PinfetchRun, AServerThatStallsTricklesOrNeverEndsIsLeftAtItsLimit) {
  struct Case {
    const char* kind;
    std::vector<std::string> options;
    std::string ending;
  };
  const std::vector<Case> cases{
      {"stall", {"--time-limit", "0.5"}, "no answer within 0.5 seconds."},
      // Each piece arrives well within the silence limit; only the deadline ends the run.
      {"trickle", {"--time-limit", "5", "--deadline", "1.5"}, "the run passed its deadline of 1.5 seconds."},
      {"endless", {}, "the answer is longer than 1 MB, the most it may be."},
      {"huge", {}, "the answer is longer than 1 MB, the most it may be."},
  };
  for (const Case& c : cases) {
    const Outcome r = pinfetch({"pinplotupdatecheckonly"}, misbehaving(c.kind), c.options);
    EXPECT_EQ(r.status, 1) << c.kind << r.err;
    EXPECT_TRUE(contains(r.err, kFailed + "PINFETCH could not download " + misbehaving(c.kind) + ": " + c.ending))
        << c.kind << r.err;
    EXPECT_EQ(workFiles(), Files{}) << c.kind;
  }
}

// A file goes to disk as it arrives: pinfetch holding a 64 MB file in memory (once or twice, as it
// did) would grow past the bound below, which a run streaming it stays far under.
TEST_F(PinfetchRun, AFileIsStreamedToDiskNotHeldInMemory) {
  constexpr long kBoundKb = 96 * 1024;
  // Written a piece at a time, so that this process, which pinfetch starts as a copy of, holds
  // none of it either.
  pinfetch::Sha256 digest;
  {
    std::ofstream out(site / "pinplot.dat", std::ios::binary);
    for (int piece = 0; piece < 1024; ++piece) {
      const std::string bytes(64 << 10, static_cast<char>(piece));
      digest.add(bytes);
      out << bytes;
    }
  }
  publish();
  long peakKb = 0;
  const Outcome r = pinfetch({}, "", {}, &publisherKey_, [&peakKb](pid_t running) { peakKb = peakMemoryKb(running); });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(pinfetch::sha256Hex(workFile("pinplot.dat")), digest.hex());
  EXPECT_GT(peakKb, 0) << "pinfetch was seen running";
  EXPECT_LT(peakKb, kBoundKb);
}

TEST_F(PinfetchRun, FullModeFollowsOnlyAReleaseAboveTheRunningVersion) {
  spit(site / "pinplot", "new pinplot");
  struct Case {
    const char* what;
    std::string posted;  // "" for no version line
    std::vector<std::string> options;
    std::string refusal;  // "" when followed
  };
  const std::vector<Case> cases{
      {"a newer release than pinfetch's own 2.21.0", "22200", {}, ""},
      {"a newer release than the running version given", "22200", {"--running-version", "22150"}, ""},
      {"an older release served after the check saw a newer one", "100", {},
       "they post version 100, which is not above the running version 22100."},
      {"the running version itself", "22200", {"--running-version", "22200"},
       "they post version 22200, which is not above the running version 22200."},
      {"no version line", "", {}, "they post no version"},
      {"a version that is no number", "22x00", {}, "they post no version"},
  };
  for (const Case& c : cases) {
    writeSigned(pinOf("pinplot", "new pinplot") + httpUrl("pinplot") + "\r\npinplot\r\n", "publisher.key", c.posted);
    fs::remove_all(work);
    fs::create_directories(work);
    spit(work / "pinplot", "old pinplot");
    const Outcome r = pinfetch({}, "", c.options);
    if (c.refusal.empty()) {
      EXPECT_EQ(r.status, 0) << c.what << r.err;
      EXPECT_EQ(workFile("pinplot"), "new pinplot") << c.what;
      continue;
    }
    EXPECT_EQ(r.status, 1) << c.what << r.err;
    EXPECT_TRUE(contains(r.err, kFailed + "The update instructions at " + httpUrl(kInstructions) + " were refused: " +
                                    c.refusal))
        << c.what << r.err;
    EXPECT_TRUE(r.err.ends_with("Nothing was stored. [OK] -> OK\n")) << c.what << r.err;
    EXPECT_EQ(workFiles(), Files{"pinplot"}) << c.what;
    EXPECT_EQ(workFile("pinplot"), "old pinplot") << c.what;
  }
  // The check only reads the posted version: pinplot compares it, so any is stored.
  fs::remove_all(work);
  fs::create_directories(work);
  EXPECT_EQ(pinfetch({"pinplotupdatecheckonly"}).status, 0);
  EXPECT_EQ(workFiles(), Files{kInstructions});
}

TEST_F(PinfetchRun, PlantedSymbolicLinksAreNeverWrittenThrough) {
  const fs::path elsewhere = top / "elsewhere";
  spit(elsewhere, "someone else's file");
  spit(site / "help.txt", "new help");
  writeSigned(pinOf("help.txt", "new help") + httpUrl("help.txt") + "\r\nhelp.txt\r\n");
  // The temporaries' old fixed names, and the targets themselves, point elsewhere.
  for (const std::string& name : Files{"help.txt.partial", "help.txt.tmp", kInstructions + ".partial", kInstructions})
    fs::create_symlink(elsewhere, work / name);
  fs::create_symlink(elsewhere, work / "help.txt");
  const Outcome r = pinfetch();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(slurp(elsewhere), "someone else's file");
  EXPECT_FALSE(fs::is_symlink(work / "help.txt")) << "the link itself is replaced";
  EXPECT_EQ(workFile("help.txt"), "new help");
  EXPECT_EQ(workFiles(), (Files{"help.txt", "help.txt.partial", "help.txt.tmp", kInstructions + ".partial"}));
}

// The mode a replaced file passes on is its own, never a link target's, and never set-user-ID or
// set-group-ID: a link to a setuid program must not make the download one.
TEST_F(PinfetchRun, AReplacedFileNeverTakesALinkTargetsModeNorSetIdBits) {
  const fs::path setuid = top / "setuid-program";
  spit(setuid, "#!/bin/sh\n");
  ASSERT_EQ(::chmod(setuid.c_str(), 04755), 0);
  spit(site / "linked", "#!/bin/sh\necho linked\n");
  spit(site / "owned", "#!/bin/sh\necho owned\n");
  writeSigned(pinOf("linked", "#!/bin/sh\necho linked\n") + pinOf("owned", "#!/bin/sh\necho owned\n") +
              httpUrl("linked") + "\r\nlinked\r\n" + httpUrl("owned") + "\r\nowned\r\n");
  fs::create_symlink(setuid, work / "linked");
  spit(work / "owned", "old");
  ASSERT_EQ(::chmod((work / "owned").c_str(), 06750), 0);
  const Outcome r = pinfetch();
  EXPECT_EQ(r.status, 0) << r.err;
  struct stat linked {}, owned {};
  ASSERT_EQ(::lstat((work / "linked").c_str(), &linked), 0);
  ASSERT_EQ(::lstat((work / "owned").c_str(), &owned), 0);
  EXPECT_TRUE(S_ISREG(linked.st_mode));
  EXPECT_EQ(linked.st_mode & 06000, 0u) << std::oct << linked.st_mode;
  EXPECT_NE(linked.st_mode & 07777, 04755u) << "a link target's mode";
  EXPECT_EQ(owned.st_mode & 07777, 0750u) << std::oct << owned.st_mode;
}

TEST_F(PinfetchRun, TheKeyIsTakenFromUpdateKeyPubBesidePinfetch) {
  spit(site / "pinplot", "new pinplot");
  publish();
  // An installation of its own: pinfetch and, beside it, the key file. The working directory's
  // files decide nothing.
  const fs::path install = top / "install";
  fs::create_directories(install);
  fs::copy_file(kBinDir + "/pinfetch", install / "pinfetch");
  spit(work / "update-key.pub", publisherKey_ + "\n");
  struct Case {
    const char* what;
    std::optional<std::string> keyFile;  // none: no update-key.pub
    int status;
    std::string shown;
  };
  const std::vector<Case> cases{
      {"the publisher's key, with its line end", publisherKey_ + "\r\n", 0, ""},
      {"no key file: the built-in key, not the publisher under test", std::nullopt, 1,
       "the signature does not match the publisher's key"},
      {"a stranger's key", strangerKey_ + "\n", 1, "the signature does not match the publisher's key"},
      {"two lines", publisherKey_ + "\n" + strangerKey_ + "\n", 1,
       "update-key.pub does not hold the publisher's key on one line"},
  };
  for (const Case& c : cases) {
    fs::remove(install / "update-key.pub");
    if (c.keyFile) spit(install / "update-key.pub", *c.keyFile);
    fs::remove(work / kInstructions);
    const Outcome r = runProgram({(install / "pinfetch").string(), "--headless", "--workdir", work.string(), "--url",
                                  httpUrl(kInstructions), "pinplotupdatecheckonly"},
                                 top / "installed");
    EXPECT_EQ(r.status, c.status) << c.what << r.err;
    EXPECT_EQ(fs::exists(work / kInstructions), c.status == 0) << c.what;
    EXPECT_TRUE(contains(r.err, c.shown)) << c.what << r.err;
  }
}

TEST_F(PinfetchRun, TheUrlMayComeOnStandardInput) {
  spit(site / "pinplot", "new pinplot");
  publish();
  spit(top / "url", "http://ham:hunter2pass@127.0.0.1:" + std::to_string(http_->port()) + "/" + name + "/" +
                        kInstructions + "\r\n");
  const Outcome r = runProgram({kBinDir + "/pinfetch", "--headless", "--workdir", work.string(), "--url", "-",
                                "--public-key", publisherKey_, "pinplotupdatecheckonly"},
                               top / "stdin", {[&] { std::freopen((top / "url").c_str(), "r", stdin); }});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(workFiles(), Files{kInstructions});
  const Outcome none = runProgram({kBinDir + "/pinfetch", "--headless", "--workdir", work.string(), "--url", "-"},
                                  top / "nostdin", {[] { std::freopen("/dev/null", "r", stdin); }});
  EXPECT_EQ(none.status, 1);
  EXPECT_TRUE(contains(none.err, "--url - found no URL on standard input")) << none.err;
}

TEST_F(PinfetchRun, RedirectsAreFollowedOnlyToTheSameSchemeOrFromHttpToHttps) {
  spit(site / "pinplot", "new pinplot");
  publish();
  struct Case {
    const char* what;
    std::string url;
    bool followed;
  };
  const std::vector<Case> cases{
      {"https itself", httpsUrl(kInstructions), true},
      {"http to http", redirect("http", httpUrl(kInstructions)), true},
      {"http to https", redirect("http", httpsUrl(kInstructions)), true},
      {"https to https", redirect("https", httpsUrl(kInstructions)), true},
      {"https to http", redirect("https", httpUrl(kInstructions)), false},
  };
  for (const Case& c : cases) {
    fs::remove_all(work);
    fs::create_directories(work);
    const Outcome r = pinfetch({"pinplotupdatecheckonly"}, c.url);
    EXPECT_EQ(r.status, c.followed ? 0 : 1) << c.what << r.err;
    EXPECT_EQ(workFiles(), c.followed ? Files{kInstructions} : Files{}) << c.what;
    if (!c.followed) {
      EXPECT_TRUE(contains(r.err, "to a less safe address (https to http), which is refused")) << c.what << r.err;
    }
  }
}

TEST_F(PinfetchRun, TheDebugOutputNeverShowsTheKeyOrAPassword) {
  spit(site / "pinplot", "new pinplot");
  publish();
  const std::string withPassword = "http://ham:hunter2pass@127.0.0.1:" + std::to_string(http_->port()) + "/" + name +
                                   "/" + kInstructions;
  for (const std::string& url : {withPassword, withPassword + "x"}) {  // a run that works and one that fails
    fs::remove_all(work);
    fs::create_directories(work);
    const Outcome r = pinfetch({}, url, {"--debug"});
    EXPECT_TRUE(contains(r.err, "pinfetch: debug: ")) << r.err;
    EXPECT_TRUE(contains(r.err, "http://***@127.0.0.1:")) << r.err;
    EXPECT_FALSE(contains(r.err, "hunter2pass")) << r.err;
    EXPECT_FALSE(contains(r.err, "ham:")) << r.err;
    EXPECT_FALSE(contains(r.err, publisherKey_)) << r.err;
    EXPECT_FALSE(contains(r.err, publisherKey_.substr(0, 16))) << r.err;
  }
}

TEST_F(PinfetchRun, InItsWindowCheckOnlyStoresTheInstructionsAndEndsWithoutAMessage) {
  spit(site / "pinplot", "new pinplot");
  publish();
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const Outcome r = runProgram({kBinDir + "/pinfetch", "--workdir", work.string(), "--url", httpUrl(kInstructions),
                                "--public-key", publisherKey_, "pinplotupdatecheckonly"},
                               top / "windowed");
  ::unsetenv("QT_QPA_PLATFORM");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(workFiles(), Files{kInstructions});
}

TEST_F(PinfetchRun, TheProgramsOwnLines) {
  const Outcome version = runProgram({kBinDir + "/pinfetch", "--version"}, top / "version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "pinfetch Ver1.3b (Pinplot 2.21.0)\n");
  const Outcome help = runProgram({kBinDir + "/pinfetch", "--help"}, top / "help");
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(contains(help.out, "[pinplotupdatecheckonly]"));
  const Outcome bad = runProgram({kBinDir + "/pinfetch", "--headless", "--time-limit", "0"}, top / "bad");
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(contains(bad.err, "--time-limit needs a number of seconds above 0")) << bad.err;
  const Outcome noDir =
      runProgram({kBinDir + "/pinfetch", "--headless", "--workdir", (top / "missing").string()}, top / "nodir");
  EXPECT_EQ(noDir.status, 1);
  EXPECT_TRUE(contains(noDir.err, "does not exist")) << noDir.err;
}

}  // namespace
