// Whatever the program saves, a restart reads back: an operator makes random changes through the
// window's own controls, the program is started again on the file it wrote, and the settings,
// the file written at the end of the reading, and the file after any number of further restarts
// all come out the same. Every state comes from a seeded generator, so a failure names its seed.
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/program.h"
#include "common/file_lists.h"
#include "common/text.h"
#include "config/config_layout.h"
#include "config/settings.h"
#include "support/fakes.h"
#include "support/test_world.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMapPrograms[] = {"Option1ImportSA",          "Option2ImportMapTech",
                                        "Option3ImportMapTechPRO",  "Option4ImporttoOtherMaps",
                                        "Option5ImportDelormeTOPO", "Option6ImportNatGeoTOPO",
                                        "Option7LivePostOzi"};
constexpr const char* kDisplayFormats[] = {"OptionMapPostbyTRACK", "OptionMapPostbyTRACKwLines",
                                           "OptionMapPostOnlyCurrent", "OptionMapPostOnlyCurrentWithCallsigns",
                                           "OptionMapPostOTHER"};
constexpr const char* kMenuEntries[] = {"menumapsallON",          "menuspeedup",
                                        "menucreatestreetatlasfiles", "menucreatemaptechfiles",
                                        "menucreatenatgeotopofiles",  "menucreateozifiles",
                                        "menucreatenatgeotopoNowCallfile"};

// The saved settings of a window state, each as the file keeps it: text in its storable form,
// callsigns in upper case.
std::vector<std::string> savedSettings(MainWindowState& s) {
  auto text = [](std::string_view v) { return storableText(v); };
  std::vector<std::string> out = {
      "maptype=" + text(s.maptype),
      "importstyle=" + text(s.importstyle),
      "comportnumber=" + std::to_string(s.comportnumber),
      "importpathmaptech=" + text(s.importpathmaptech),
      "importpathstreetatlas=" + text(s.importpathstreetatlas),
      "importpathnatgeotopo=" + text(s.importpathnatgeotopo),
      "designatedngtopomap=" + text(s.designatedngtopomap),
      "commport=" + std::to_string(s.commport),
      "commsettings=" + text(s.commsettings),
      "telnet=" + text(s.telnetremotehost) + ":" + std::to_string(s.telnetremoteport),
      "login=" + text(s.telnetlogin) + "/" + text(s.telnetpassword),
      "servercommand=" + text(s.telnetservercommand),
      "overdue=" + text(s.overdue.text()),
  };
  for (Field* box : {&s.soundon, &s.autoassigncheckbox, &s.CheckTrackOnlyMoving, &s.CheckMapTacticalNames,
                     &s.ODFcheckbox}) {
    out.push_back(box->name() + "=" + std::to_string(box->value()));
  }
  for (const char* name : kMenuEntries) {
    out.push_back(std::string(name) + "=" + (s.field(name).checked() ? "on" : "off"));
  }
  for (const char* name : kMapPrograms) out.push_back(std::string(name) + "=" + std::to_string(s.field(name).value()));
  for (const char* name : kDisplayFormats) {
    out.push_back(std::string(name) + "=" + std::to_string(s.field(name).value()));
  }
  for (int n = 1; n <= kSlotCount; ++n) {
    out.push_back("slot" + std::to_string(n) + "=" + upper(text(s.slots[n].CallsignID.text())) + "|" +
                  text(s.slots[n].Teamname.text()) + "|" + std::to_string(s.slots[n].callsigntrack.value()));
  }
  return out;
}

// The settings that differ, as "before -> after".
std::vector<std::string> differences(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  std::vector<std::string> differ;
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (before[i] != after[i]) differ.push_back(before[i] + " -> " + after[i]);
  }
  return differ;
}

// An operator at the window, acting at random through the controls.
class RandomOperator {
 public:
  RandomOperator(unsigned seed, Program& program, testing::FakePorts& ports)
      : rng_(seed), program_(program), s_(program.state), ports_(ports) {}

  void act() {
    switch (pick(14)) {
      case 0: s_.field(kMapPrograms[pick(7)]).userClick(); break;
      case 1: clickEnabledDisplayFormat(); break;
      case 2: s_.slots[1 + pick(8)].CallsignID.userEdit(randomText(10)); break;
      case 3: s_.slots[1 + pick(8)].Teamname.userEdit(randomText(14)); break;
      case 4: s_.slots[1 + pick(8)].callsigntrack.userClick(); break;
      case 5:
        oneOf<Field>({&s_.autoassigncheckbox, &s_.soundon, &s_.CheckTrackOnlyMoving, &s_.ODFcheckbox}).userClick();
        break;
      case 6: if (s_.CheckMapTacticalNames.enabled()) s_.CheckMapTacticalNames.userClick(); break;
      case 7: s_.field(kMenuEntries[pick(7)]).userClick(); break;
      case 8: s_.overdue.userEdit(randomText(3)); break;
      case 9: chooseImportFile(); break;
      case 10: typeMapTechPath(); break;
      case 11: changeConnection(); break;
      case 12: (pick(2) ? s_.captureallON : s_.captureallOFF).userClick(); break;
      case 13: s_.designatedngtopomap = pick(2) ? randomText(12) : ""; break;
    }
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  template <class T>
  T& oneOf(const std::vector<T*>& items) {
    return *items[static_cast<std::size_t>(pick(static_cast<int>(items.size())))];
  }

  // Printable text with the characters a file format must survive: quotes, commas, number
  // signs, blanks at either end, letters of both cases, now and then a line break or a high byte.
  std::string randomText(int maxLength) {
    static const std::string kChars = "abcXYZ019 -,\"#'/\\.";
    static const int kCharCount = static_cast<int>(kChars.size());
    std::string text;
    const int length = pick(maxLength + 1);
    for (int i = 0; i < length; ++i) {
      const int choice = pick(40);
      text += choice == 0 ? '\r' : choice == 1 ? '\xE9' : kChars[static_cast<std::size_t>(pick(kCharCount))];
    }
    return text;
  }

  void clickEnabledDisplayFormat() {
    std::vector<Field*> enabled;
    for (const char* name : kDisplayFormats) {
      if (s_.field(name).enabled()) enabled.push_back(&s_.field(name));
    }
    if (!enabled.empty()) oneOf(enabled).userClick();
  }

  // OziExplorer live posts current positions only: a file chosen for it is undone at the next
  // start, when its option selects "Show only current positions" again. It is left out here.
  void chooseImportFile() {
    if (iequals(s_.maptype, "OziLive")) return;
    std::vector<Field*> openers = {&s_.autoimportbrowse};
    for (Field* button : {&s_.changeimport, &s_.changeimportSA, &s_.changeimportNGTOPO}) {
      if (button->visible()) openers.push_back(button);
    }
    oneOf(openers).userClick();
    if (pick(3) == 0) s_.Dir1.setPath(pick(2) ? program_.dir.rootText() + "/archive.d" : program_.dir.rootText());
    const std::vector<std::string> files = filesMatching(s_.File1.path(), s_.File1.pattern());
    if (files.empty() || pick(5) == 0) {
      s_.Commandcancelbrowseimportpath.userClick();
      return;
    }
    s_.File1.setFileName(files[static_cast<std::size_t>(pick(static_cast<int>(files.size())))]);
    if (pick(2)) s_.File1.userDblClick();
    else s_.Commandyesbrowseimportpath.userClick();
  }

  // The fixed display formats that name a MapTech file set it again at every start, whatever
  // was typed: typing a path is only lasting under the other formats.
  void typeMapTechPath() {
    if (s_.OptionMapPostbyTRACK.value() || s_.OptionMapPostbyTRACKwLines.value()) return;
    static const char* kPaths[] = {"", "/home/op/.local/share/pinplot/pinplot.RXF", "C:\\maps\\pinplot.txf",
                                   "/tmp/my.maps/track", "relative/markers.mxf"};
    ports_.dialogs.inputAnswers.push_back(pick(3) ? std::string(kPaths[pick(5)]) : randomText(20));
    s_.autoimportpath.userClick();
  }

  // The serial port and telnet details, as their own commands store them.
  void changeConnection() {
    // The port menu sets the port to the number entered, unless it is 0 (no port).
    s_.comportnumber = pick(10);
    s_.commport = s_.comportnumber > 0 ? s_.comportnumber : 1 + pick(16);
    s_.commsettings = pick(2) ? "4800,n,8,1" : "9600,N,8,1";
    s_.telnetremotehost = randomText(16);
    s_.telnetremoteport = pick(65536);
    s_.telnetlogin = randomText(8);
    s_.telnetpassword = randomText(10);
    s_.telnetservercommand = randomText(20);
    savesettings(program_.ctx);
  }

  std::mt19937 rng_;
  Program& program_;
  MainWindowState& s_;
  testing::FakePorts& ports_;
};

void createDataFiles(const testing::TestWorld& world) {
  for (const char* name : {"pinplot.mxf", "pinplot.rxf", "pinplot.txf", "pinplotSA5now.txt", "pinplotSA5.txt",
                           "pinplotNGTOPO.txt", "pinplotNGTOPOnowCall.txt", "my maps.TXF"}) {
    world.writeFile(name, "x\r\n");
  }
  fs::create_directory(world.root / "archive.d");
  world.writeFile("archive.d/pinplot.rxf", "x\r\n");
  world.writeFile("archive.d/pinplotSA5now.txt", "x\r\n");
}

TEST(SettingsRoundTrip, EverySavedStateSurvivesRestartsUnchanged) {
  constexpr unsigned kStates = 150;
  constexpr int kActsPerState = 30;
  for (unsigned seed = 1; seed <= kStates; ++seed) {
    testing::TestWorld world;
    createDataFiles(world);
    std::vector<std::string> before;
    std::string written;
    {
      Program first(world.platform, world.root);
      first.start("");
      RandomOperator op(seed, first, world);
      for (int i = 0; i < kActsPerState; ++i) op.act();
      savesettings(first.ctx);
      written = world.file(kConfigFileName);
      before = savedSettings(first.state);
    }
    for (int restart = 1; restart <= 2; ++restart) {
      Program again(world.platform, world.root);
      again.start("");
      ASSERT_EQ(differences(before, savedSettings(again.state)), std::vector<std::string>{})
          << "seed " << seed << ", restart " << restart;
      ASSERT_EQ(world.file(kConfigFileName), written) << "seed " << seed << ", restart " << restart;
    }
  }
}

}  // namespace
}  // namespace pinplot
