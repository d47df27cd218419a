// The help pages (docs/help/) say nothing the program contradicts: every caption they set in
// bold is one the program shows (a control, a menu entry, a caption of the Unit Plot or the
// Messages window), every menu path "Menu -> Entry" is a path of the menu bar, every shortcut of
// the menus is listed with its entry, texts the program no longer shows are gone, and every
// picture and page they link is there. They cover what the README covers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "messaging/qt/messages_window.h"
#include "platform/qt/qt_test_app.h"
#include "support/test_world.h"
#include "unitplot/qt/unit_plot_window.h"
#include "window/main_window_state.h"

namespace pinplot {
namespace {

namespace fs = std::filesystem;

const fs::path kHelp = fs::path(PINPLOT_SOURCE_DIR) / "docs" / "help";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The pages, by file name.
std::map<std::string, std::string> helpPages() {
  std::map<std::string, std::string> pages;
  for (const auto& entry : fs::directory_iterator(kHelp)) {
    if (entry.path().extension() == ".html") pages[entry.path().filename().string()] = readFile(entry.path());
  }
  return pages;
}

// A caption as the pages write it: no mnemonic mark, single blanks, the entities of the pages as
// their characters.
std::string plain(std::string text) {
  for (const auto& [entity, character] : std::vector<std::pair<std::string, std::string>>{
           {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&hellip;", "\u2026"}, {"&amp;", "&"}}) {
    for (std::size_t at; (at = text.find(entity)) != std::string::npos;) text.replace(at, entity.size(), character);
  }
  std::string out;
  bool blank = false;
  for (const char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

std::string caption(const Field& field) {
  std::string text = field.caption();
  std::erase(text, '&');
  return plain(text);
}

std::vector<std::string> boldTexts(const std::string& page) {
  std::vector<std::string> texts;
  const std::regex bold("<b>([^<]*)</b>");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), bold); it != std::sregex_iterator(); ++it) {
    texts.push_back((*it)[1].str());
  }
  return texts;
}

std::vector<std::string> pathParts(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find("&rarr;", from)) != std::string::npos; from = at + 6) {
    parts.push_back(plain(text.substr(from, at - from)));
  }
  parts.push_back(plain(text.substr(from)));
  return parts;
}

class HelpPages : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Field* field : state.allFields()) {
      if (field->kind() == FieldKind::MenuEntry) menus.emplace(caption(*field), field);
      else shown.insert(caption(*field));
    }
    UnitPlotWindow plot(world.ctx);
    for (const QPushButton* button : plot.findChildren<QPushButton*>()) addShown(button->text());
    MessagesWindow messages(world.ctx);
    for (const QAbstractButton* button : messages.findChildren<QAbstractButton*>()) addShown(button->text());
    for (const QLabel* label : messages.findChildren<QLabel*>()) addShown(label->text());
    pages = helpPages();
    ASSERT_FALSE(pages.empty());
  }

  void addShown(const QString& caption) {
    std::string text = caption.toStdString();
    std::erase(text, '&');
    if (!text.empty()) shown.insert(plain(text));
  }

  // Whether `parts` is a path of the menu bar: a menu of the bar, each next one inside the one before.
  bool menuPath(const std::vector<std::string>& parts) const {
    const Field* holder = nullptr;
    for (const std::string& part : parts) {
      const Field* found = nullptr;
      const auto [begin, end] = menus.equal_range(part);
      for (auto it = begin; it != end; ++it) {
        if (it->second->parent() == holder) found = it->second;
      }
      if (!found) return false;
      holder = found;
    }
    return true;
  }

  QApplication& app = testing::qtTestApp();
  testing::TestWorld world;
  MainWindowState& state = world.state;
  std::multimap<std::string, const Field*> menus;
  std::set<std::string> shown;
  std::map<std::string, std::string> pages;
};

TEST_F(HelpPages, EveryCaptionAndMenuPathInBoldIsOneTheProgramShows) {
  for (const auto& [name, page] : pages) {
    for (const std::string& bold : boldTexts(page)) {
      const std::vector<std::string> parts = pathParts(bold);
      if (parts.size() > 1) {
        EXPECT_TRUE(menuPath(parts)) << name << ": no menu path \"" << plain(bold) << "\"";
        continue;
      }
      const std::string text = plain(bold);
      EXPECT_TRUE(shown.contains(text) || menus.contains(text)) << name << ": the program shows no \"" << text << "\"";
    }
  }
}

// Texts the help once said that the program contradicts today.
TEST_F(HelpPages, NoTextTheProgramNoLongerShows) {
  const char* stale[] = {
      "Open Com Port", "Close Com Port",   // the port buttons' old captions
      "View SA file", "View TOPO! file",  // the file buttons' old captions
      "Current with callsigns", "Tracks with lines", "Other data file",  // the display formats' old captions
      "press <b>Open\nPort</b>", "plug it in again and press",           // the port opens again by itself
      "closes the port with a message",
  };
  for (const auto& [name, page] : pages) {
    for (const char* text : stale) EXPECT_EQ(page.find(text), std::string::npos) << name << " still says \"" << text << "\"";
  }
}

// Every shortcut of the menus is listed on the keyboard page beside its entry.
TEST_F(HelpPages, TheKeyboardPageListsEveryShortcut) {
  const std::string& page = pages.at("keyboard.html");
  for (const Field* field : state.allFields()) {
    if (field->kind() != FieldKind::MenuEntry || field->shortcut().empty()) continue;
    const std::string row = "<tr><td>" + field->shortcut() + "</td>";
    const std::size_t at = page.find(row);
    ASSERT_NE(at, std::string::npos) << field->shortcut() << " (" << field->name() << ") is not listed";
    const std::size_t end = page.find("</tr>", at);
    EXPECT_NE(plain(page.substr(at, end - at)).find(caption(*field)), std::string::npos)
        << field->shortcut() << " is not listed with \"" << caption(*field) << "\"";
  }
}

TEST_F(HelpPages, EveryPictureAndPageTheyLinkIsThere) {
  const std::regex linked("(?:src|href)=\"([^\":#]+)[^\"]*\"");
  for (const auto& [name, page] : pages) {
    for (auto it = std::sregex_iterator(page.begin(), page.end(), linked); it != std::sregex_iterator(); ++it) {
      EXPECT_TRUE(fs::exists(kHelp / (*it)[1].str())) << name << " links " << (*it)[1].str();
    }
  }
}

// What the README tells an operator, each somewhere in the help.
TEST_F(HelpPages, TheyCoverWhatTheReadmeCovers) {
  std::string all;
  for (const auto& [name, page] : pages) all += page;
  const char* topics[] = {"dialout", "KISS", "Dire Wolf", "by\nitself", "APRS-IS", "Follow the tracked units on APRS-IS",
                          "--headless", "Auto Assign", "overdue", "EMERGENCY", "Unit Plot", "MBTiles", "status board",
                          "pinplot.gpx", "pinplot-live.kml", "Wine", "Timed Auto-POST every minute", "pinfetch",
                          "High contrast", "Text size", "screen reader", "ICS 309", "ICS 214",
                          "Replay the operation"};
  std::string flat = plain(all);
  for (const char* topic : topics) {
    EXPECT_NE(flat.find(plain(topic)), std::string::npos) << "the help says nothing of " << topic;
  }
}

}  // namespace
}  // namespace pinplot
