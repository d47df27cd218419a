// The real pinplot program on KISS TNCs: Dire Wolf demodulates audio that its gen_packets made of
// monitor lines and serves the frames over KISS TCP and on its pseudo-terminal; pinplot, started
// with the TNC in its settings, must write the same data files as a text import of the same lines
// (`pinplot --headless --workdir DIR import`), and take the next packet after the TNC is
// restarted. A pseudo-terminal written by the test plays a serial KISS TNC that sends frames in
// every cut and bad input of every kind, and is closed and made again.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/ax25_frames.h"
#include "support/direwolf_tnc.h"
#include "support/program_run.h"
#include "support/pseudo_terminal.h"
#include "support/running_program.h"

namespace {

namespace fs = std::filesystem;
using pinplot::testing::ax25Frame;
using pinplot::testing::ax25FrameFromMonitorLine;
using pinplot::testing::DirewolfTnc;
using pinplot::testing::kissFrame;
using pinplot::testing::Outcome;
using pinplot::testing::PseudoTerminal;
using pinplot::testing::runProgram;
using pinplot::testing::RunningProgram;
using pinplot::testing::slurp;
using pinplot::testing::spit;
using pinplot::testing::waitFor;

// What the radio hears before the TNC is restarted: each line carries something a wrong address
// decode shows at once, and each station is heard once (two reports of one station within a
// minute are one record, and a live run may straddle a minute that an import does not).
const std::vector<std::string> kBeforeRestart = {
    // Mic-E: the destination carries the latitude 42 29.41 N; SSID 0 is not printed.
    "N2PYI>T2RY4Q,WIDE1-1:`h3\\l &/\"7Q}",
    // SSID 15, the first digipeater repeated, the second not.
    "N0CALL-15>APRS,WIDE1-1*,WIDE2-1:!4237.14N/07120.83W#PHG2360",
    // Both digipeaters repeated: the star after the last one only; a third-party message.
    "MAYVIL>APMI01,HOLLY,WIDE2*:}W5DMH-5>APDR16,TCPIP,MAYVIL*::W5DMH    :Ping{2",
    // A path no digipeater has repeated yet.
    "K1ABC-9>APDW16,WIDE1-1,WIDE2-2:=4903.50N/07201.75W-Test",
    // A third-party packet whose inner packet holds the position.
    "F4FXL-10>APLRG1:}F4FXL-1>APX221,TCPIP,F4FXL-10*:!4853.12N/00220.15E>",
};
const std::vector<std::string> kAfterRestart = {
    "W7GPS-1>APRS,K7RPT-3*,WIDE2-1:!4531.20N/12240.80W>after the restart",
    "KB1XYZ-15>S32UPT,K1ABC-1*,WIDE2-1:'(_fn}Oj/",
};

std::vector<std::string> joined(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// pinplot.cfg as a run of the operator's leaves it: every slot tracked, and `records` after the
// ones the reading needs.
std::string settingsFile(int comPort, const std::vector<std::string>& records) {
  std::string file = "PINPLOT CONFIGURATION SETTINGS. Do not change unless you know what you are doing!\r\n2.0\r\n" +
                     std::to_string(comPort) + "\r\n\r\nCALL ID-1\r\nCALL ID-2\r\nCALL ID-3\r\nCALL ID-4\r\n";
  file += " 1 \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n60\r\n\r\nNEW_CONFIG_FORMAT_BELOW\r\n";
  for (int slot = 5; slot <= 8; ++slot) file += "\"TRACKCALLID" + std::to_string(slot) + "\",1\r\n";
  for (const std::string& record : records) file += record + "\r\n";
  return file;
}

// Dates and times of day as the data files and the error file write them, masked: the runs
// compared happen at different moments.
std::string maskedTimes(const std::string& text) {
  static const std::regex date(R"(\d{4}-\d\d-\d\dT\d\d:\d\d(:\d\d)?Z?|\d{1,2}/\d{1,2}/\d{4})");
  static const std::regex time(R"(\d{1,2}:\d\d(:\d\d)?( [AP]M)?)");
  return std::regex_replace(std::regex_replace(text, date, "<date>"), time, "<time>");
}

// Every file the program wrote in `work`, by its path there, with the times masked; the settings,
// the replayed file and the debug log are no data files.
std::map<std::string, std::string> dataFiles(const fs::path& work) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(work)) {
    const std::string name = fs::relative(entry.path(), work).string();
    const bool settings = name.starts_with("pinplot.cfg");  // with the copy of a file found incomplete
    // The units' own state keeps each unit's last line, which a TNC gives in its monitor form; the
    // operation's record holds when each thing happened by the clock, which two runs never share.
    const bool units = name == "pinplot.units";
    const bool when = name == "pinplotoperation.txt";
    if (!entry.is_regular_file() || settings || units || when || name == "pinplot.imp" || name == "pinplot.log" ||
        name == "pinplot.lock")
      continue;
    files[name] = maskedTimes(slurp(entry.path()));
  }
  return files;
}

// The files a text import of `lines` writes with the same settings (no TNC).
std::map<std::string, std::string> importedFiles(const fs::path& dir, const std::vector<std::string>& lines) {
  fs::remove_all(dir);
  fs::create_directories(dir / "work");
  spit(dir / "work" / "pinplot.cfg", settingsFile(0, {}));
  std::string imp;
  for (const std::string& line : lines) imp += line + "\r\n";
  spit(dir / "work" / "pinplot.imp", imp);
  const Outcome r = runProgram({std::string(PINPLOT_BIN_DIR) + "/pinplot", "--headless", "--workdir",
                                (dir / "work").string(), "import"},
                               dir / "run", {[] { ::unsetenv("DISPLAY"); }});
  EXPECT_EQ(r.status, 0) << r.err;
  std::map<std::string, std::string> files = dataFiles(dir / "work");
  for (const char* name : {"pinplot.txf", "pinplot.mxf", "pinplot.wpt", "pinplotID1.plt", "pinplot.gpx", "pinplot.kml"}) {
    EXPECT_TRUE(files.contains(name)) << name << " not written by the import";
  }
  return files;
}

// The import's files, each as the live run wrote it; a live run also writes the Street Atlas
// and TOPO! "now" files an import goes past, which are not compared.
std::map<std::string, std::string> sameFilesIn(const fs::path& work, const std::map<std::string, std::string>& imported) {
  const std::map<std::string, std::string> live = dataFiles(work);
  std::map<std::string, std::string> same;
  for (const auto& [name, content] : imported) {
    const auto found = live.find(name);
    same[name] = found == live.end() ? "<missing>" : found->second;
  }
  return same;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Points `link` at `target`, replacing what it pointed at in one step, as a device that comes
// back under the name the program opens.
void pointLink(const fs::path& link, const std::string& target) {
  const fs::path fresh = link.string() + ".new";
  fs::remove(fresh);
  fs::create_symlink(target, fresh);
  fs::rename(fresh, link);
}

class KissTncProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = "pinplot-kiss-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir / "live" / "work");
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
};

class DirewolfProgram : public KissTncProgram, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    const std::string missing = DirewolfTnc::missingPrograms();
    if (!missing.empty()) GTEST_SKIP() << missing;
    if (!GetParam() && !std::getenv("DISPLAY")) GTEST_SKIP() << "the window needs a display (run under xvfb-run)";
    KissTncProgram::SetUp();
  }
  bool headless() const { return GetParam(); }
};

// Over KISS TCP, in the window or headless: the files of a text import of the same lines, and the
// packet after a restart of the TNC taken over a connection made again by itself.
TEST_P(DirewolfProgram, OverKissTcpTheFilesOfATextImportAndTheNextPacketAfterARestart) {
  const std::map<std::string, std::string> importedBefore = importedFiles(dir / "import1", kBeforeRestart);
  const std::map<std::string, std::string> importedAll = importedFiles(dir / "import2", joined(kBeforeRestart, kAfterRestart));
  DirewolfTnc tnc;
  ASSERT_TRUE(tnc.start()) << tnc.log();
  const std::string address = "127.0.0.1:" + std::to_string(tnc.kissPort());
  spit(dir / "live" / "work" / "pinplot.cfg", settingsFile(0, {"\"KISSTCPADDRESS\",\"" + address + "\""}));
  RunningProgram program(dir / "live", headless(),
                         {{"PINPLOT_KISS_RETRY_MS", "200"}, {"PINPLOT_KISS_RETRY_LIMIT_MS", "800"}}, "", {"--verbose"});
  const auto attached = [&] { return occurrences(tnc.log(), "Attached to KISS TCP client application"); };
  ASSERT_TRUE(waitFor([&] { return attached() == 1; })) << tnc.log() << program.log();

  ASSERT_TRUE(tnc.transmit(kBeforeRestart));
  EXPECT_TRUE(waitFor([&] { return sameFilesIn(dir / "live" / "work", importedBefore) == importedBefore; }));
  ASSERT_EQ(sameFilesIn(dir / "live" / "work", importedBefore), importedBefore) << tnc.log() << program.log();

  tnc.stop();
  if (headless()) {
    ASSERT_TRUE(program.logShows("kiss: KISS FAILED @ " + address + "\n")) << program.log();
  }
  ASSERT_TRUE(tnc.start()) << tnc.log();
  ASSERT_TRUE(waitFor([&] { return attached() == 2; })) << tnc.log() << program.log();
  ASSERT_TRUE(tnc.transmit(kAfterRestart));
  EXPECT_TRUE(waitFor([&] { return sameFilesIn(dir / "live" / "work", importedAll) == importedAll; }));
  EXPECT_EQ(sameFilesIn(dir / "live" / "work", importedAll), importedAll) << tnc.log() << program.log();

  EXPECT_TRUE(program.running());
  EXPECT_EQ(program.end(SIGTERM), 0) << program.log();
  if (headless()) {
    const std::string log = program.log();
    EXPECT_EQ(occurrences(log, "Z kiss: KISS ON @ " + address + "\n"), 2u) << log;
    EXPECT_NE(log.find("Z kiss: KISS FAILED: The remote host closed the connection 10054. Next attempt in 0.2 s\n"),
              std::string::npos)
        << log;
    // The status line's last word on the TNC is that it is back, not the failure before.
    const std::size_t lastStatus = log.rfind("Z status: KISS");
    ASSERT_NE(lastStatus, std::string::npos) << log;
    EXPECT_EQ(log.substr(lastStatus, log.find('\n', lastStatus) - lastStatus), "Z status: KISS TNC connected @ " + address)
        << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, DirewolfProgram, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Headless" : "Window");
                         });

// Dire Wolf as a serial KISS TNC on its pseudo-terminal: the same files as a text import, and the
// pseudo-terminal the restarted TNC makes anew opened by itself.
TEST_F(KissTncProgram, OnDireWolfsPseudoTerminalTheFilesOfATextImportAndThePortOpenedAgain) {
  const std::string missing = DirewolfTnc::missingPrograms();
  if (!missing.empty()) GTEST_SKIP() << missing;
  const std::map<std::string, std::string> importedBefore = importedFiles(dir / "import1", kBeforeRestart);
  const std::map<std::string, std::string> importedAll = importedFiles(dir / "import2", joined(kBeforeRestart, kAfterRestart));
  DirewolfTnc tnc(DirewolfTnc::Options{.pseudoTerminal = true});
  ASSERT_TRUE(tnc.start()) << tnc.log();
  const fs::path device = dir / "kisstnc";
  pointLink(device, tnc.pseudoTerminal());
  spit(dir / "live" / "work" / "pinplot.cfg", settingsFile(1, {"\"COMPORTKISS\",#TRUE#"}));
  RunningProgram program(dir / "live", true,
                         {{"PINPLOT_SERIAL_DEVICE", device.string()}, {"PINPLOT_TELNET_RETRY_MS", "200"}}, "");
  const std::string opened = "Z port: COM port 1 open at 9600,n,8,1\n";
  ASSERT_TRUE(program.logShows(opened)) << program.log();

  ASSERT_TRUE(tnc.transmit(kBeforeRestart));
  EXPECT_TRUE(waitFor([&] { return sameFilesIn(dir / "live" / "work", importedBefore) == importedBefore; }));
  ASSERT_EQ(sameFilesIn(dir / "live" / "work", importedBefore), importedBefore) << tnc.log() << program.log();

  tnc.stop();
  ASSERT_TRUE(program.logShows("Z port: COM port 1 failed: ")) << program.log();
  ASSERT_TRUE(tnc.start()) << tnc.log();
  pointLink(device, tnc.pseudoTerminal());
  ASSERT_TRUE(program.logShows("Z port: COM port 1 open again at 9600,n,8,1\n")) << program.log();
  ASSERT_TRUE(tnc.transmit(kAfterRestart));
  EXPECT_TRUE(waitFor([&] { return sameFilesIn(dir / "live" / "work", importedAll) == importedAll; }));
  EXPECT_EQ(sameFilesIn(dir / "live" / "work", importedAll), importedAll) << tnc.log() << program.log();

  EXPECT_EQ(program.end(SIGTERM), 0) << program.log();
  const std::string log = program.log();
  EXPECT_EQ(log.find("sent serial:"), std::string::npos) << "a KISS TNC is sent nothing: " << log;
  EXPECT_EQ(log.find("COM PORT ERROR"), std::string::npos) << "no message box: " << log;
}

// The bad input of the KISS stream through the running program: the frames each one cuts become
// one error record or one counted skip each, and the good frame after it is taken.
struct BadInput {
  const char* what;
  std::string bytes;
  const char* skipped;  // the debug log's reason; nullptr for an error record
};

std::vector<BadInput> badInputs() {
  std::string fifteenBytes = ax25Frame({{"APRS"}, {"N0CALL"}}, "").substr(0, 15);
  std::vector<pinplot::testing::Ax25Address> eleven = {{"APRS"}, {"N0CALL"}};
  for (int i = 1; i <= 9; ++i) eleven.push_back({"WIDE" + std::to_string(i), 1});
  std::string unshifted = ax25FrameFromMonitorLine("KF7ABC>APRS:!4903.50N/07201.75W>");
  unshifted[7] = 'K';  // the source's first letter as it is, not shifted
  return {
      {"a 100 KB frame", kissFrame(std::string(100 * 1024, 'A')), nullptr},
      {"a frame of 15 bytes", kissFrame(fifteenBytes), "too short"},
      {"11 addresses", kissFrame(ax25Frame(eleven, "!4903.50N/07201.75W>")), "more than 10 addresses"},
      {"an address with an unshifted letter", kissFrame(unshifted), "an unshifted callsign"},
  };
}

// Random bytes cut into frames by the FENDs among them: each piece that holds a byte is a frame
// (the stream is inside a frame after the frame before).
std::size_t framesIn(const std::string& random) {
  std::size_t frames = 0;
  std::size_t start = 0;
  for (std::size_t at = 0; at <= random.size(); ++at) {
    if (at < random.size() && random[at] != '\xC0') continue;
    frames += at > start;
    start = at + 1;
  }
  return frames;
}

// The good frames' lines: a station of its own each (SSID 1 to 15), at a latitude of its own.
std::string goodLine(int i) {
  return "KF7T" + std::string(1, static_cast<char>('A' + i)) + "-" + std::to_string(i % 15 + 1) + ">APRS,WIDE1-1:!49" +
         (i < 10 ? "0" : "") + std::to_string(i) + ".50N/07201.75W>frame " + std::to_string(i);
}

TEST_F(KissTncProgram, FramesInEveryCutAndBadInputOnAPseudoTerminalThatIsClosedAndMadeAgain) {
  auto tnc = std::make_unique<PseudoTerminal>();
  ASSERT_FALSE(tnc->devicePath().empty());
  const fs::path device = dir / "ttyKISS";
  pointLink(device, tnc->devicePath());
  spit(dir / "live" / "work" / "pinplot.cfg", settingsFile(1, {"\"COMPORTKISS\",#TRUE#"}));
  RunningProgram program(dir / "live", true,
                         {{"PINPLOT_SERIAL_DEVICE", device.string()},
                          {"PINPLOT_DEBUG_LOG", "1"},
                          {"PINPLOT_TELNET_RETRY_MS", "200"}},
                         "");
  const std::string opened = "Z port: COM port 1 open at 9600,n,8,1\n";
  ASSERT_TRUE(program.logShows(opened)) << program.log();
  std::vector<std::string> sent;
  const auto frame = [&](const std::string& line) {
    sent.push_back(line);
    return kissFrame(ax25FrameFromMonitorLine(line));
  };
  const auto logged = [&] {
    std::string all;
    for (const std::string& line : sent) all += "[kiss] " + line + "\r\r\n";
    return all;
  };
  const auto linesOfTheLog = [&] {
    std::string lines;
    const std::string log = program.file("pinplot.log");
    for (std::size_t at = 0; at < log.size();) {
      const std::size_t end = log.find("\r\n", at) + 2;
      if (log.compare(at, 17, "[kiss] frame skip") != 0) lines += log.substr(at, end - at);
      at = end;
    }
    return lines;
  };

  // Byte by byte at 9600 baud, several frames in one write, escaped C0 and DB in the information.
  ASSERT_TRUE(tnc->sendPaced(frame(goodLine(0)), 9600));
  std::string several;
  for (int i = 1; i <= 3; ++i) several += frame(goodLine(i));  // in this order: `sent` keeps it
  ASSERT_TRUE(tnc->send(several));
  ASSERT_TRUE(tnc->send(frame(goodLine(4) + " \xC0 and \xDB kept")));
  // Random bytes, then each bad input, each followed by a good frame.
  std::mt19937 random(2026);
  std::string noise(16 * 1024, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  ASSERT_TRUE(tnc->send(noise + frame(goodLine(5))));
  int next = 6;
  for (const BadInput& bad : badInputs()) {
    const std::string good = frame(goodLine(next++));
    ASSERT_TRUE(tnc->send(bad.bytes + good)) << bad.what;
  }
  EXPECT_TRUE(waitFor([&] { return linesOfTheLog() == logged(); }));
  ASSERT_EQ(linesOfTheLog(), logged()) << program.log();
  EXPECT_EQ(tnc->received(), "") << "a KISS TNC is sent nothing";

  // One error record or one skip a frame; no other error.
  const std::string log = program.file("pinplot.log");
  const std::string errors = slurp(dir / "live" / "work" / "pinplot.err");
  const std::size_t skips = occurrences(log, "[kiss] frame skipped"), drops = occurrences(errors, "ERROR ");
  EXPECT_EQ(occurrences(errors, "ERROR  57KISS frame dropped: "), drops) << errors;
  EXPECT_EQ(skips + drops, framesIn(noise) + badInputs().size()) << log << errors;
  EXPECT_NE(errors.find("ERROR  57KISS frame dropped: longer than 2048 bytes in SUB KISSRECEIVE "), std::string::npos);
  for (const BadInput& bad : badInputs()) {
    if (bad.skipped) {
      EXPECT_NE(log.find(std::string(": ") + bad.skipped + " ("), std::string::npos) << bad.what;
    }
  }

  // The pseudo-terminal closed and made again under the same name: opened again by itself.
  tnc.reset();
  ASSERT_TRUE(program.logShows("Z port: COM port 1 failed: ")) << program.log();
  tnc = std::make_unique<PseudoTerminal>();
  pointLink(device, tnc->devicePath());
  ASSERT_TRUE(program.logShows("Z port: COM port 1 open again at 9600,n,8,1\n")) << program.log();
  ASSERT_TRUE(tnc->send(frame(goodLine(next++))));
  EXPECT_TRUE(waitFor([&] { return linesOfTheLog() == logged(); }));
  EXPECT_EQ(linesOfTheLog(), logged()) << program.log();
  EXPECT_EQ(program.end(SIGTERM), 0) << program.log();
}

}  // namespace
