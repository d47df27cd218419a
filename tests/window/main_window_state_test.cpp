#include "window/main_window_state.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace pinplot {
namespace {

struct Heard {
  std::vector<std::string> events;
  void listen(Field& f, Event e, const char* label) {
    f.on(e, [this, label] { events.push_back(label); });
  }
};

TEST(WindowState, LogicSettersRaiseTheSameEventsAsAPersonsActs) {
  MainWindowState s;
  Heard heard;
  heard.listen(s.slots[3].CallsignID, Event::Change, "change");
  heard.listen(s.soundon, Event::Click, "sound");
  heard.listen(s.Option1ImportSA, Event::Click, "sa");
  heard.listen(s.Option2ImportMapTech, Event::Click, "maptech");
  heard.listen(s.preventdupes, Event::Click, "dupes");

  s.slots[3].CallsignID.setText("N0CALL");   // differs: change
  s.slots[3].CallsignID.setText("N0CALL");   // same text: nothing
  s.slots[3].CallsignID.userEdit("N0CALL-9");  // a person's edit: change
  s.soundon.setValue(1);                      // already checked: nothing
  s.soundon.setValue(0);                      // differs: click
  s.soundon.userClick();                      // a person's click toggles back: click
  s.Option1ImportSA.setValue(1);              // set: click
  s.Option2ImportMapTech.userClick();         // clears the other option of its group
  s.preventdupes.setChecked(false);           // menu check mark: nothing

  EXPECT_EQ(heard.events, (std::vector<std::string>{"change", "change", "sound", "sound", "sa", "maptech"}));
  EXPECT_EQ(s.Option1ImportSA.value(), 0);
  EXPECT_EQ(s.Option2ImportMapTech.value(), 1);
  EXPECT_EQ(s.soundon.value(), 1);
}

TEST(WindowState, ASecondHandlerIsRefusedAndAnExplicitReactionRunsAfterTheOwners) {
  MainWindowState s;
  std::vector<std::string> heard;
  s.preventdupes.on(Event::Click, [&] { heard.push_back("owner"); });
  EXPECT_THROW(s.preventdupes.on(Event::Click, [&] { heard.push_back("intruder"); }), std::logic_error);
  s.preventdupes.alsoOn(Event::Click, [&] { heard.push_back("second"); });
  s.preventdupes.on(Event::DblClick, [&] { heard.push_back("other event"); });  // another event is free

  s.preventdupes.userClick();
  EXPECT_EQ(heard, (std::vector<std::string>{"owner", "second"}));
}

TEST(WindowState, InitialValuesOfTheSlotTable) {
  MainWindowState s;
  const struct {
    int n;
    const char* callsign;
    Colour colour;
    int tracked;
    bool enabled;
  } rows[] = {{1, "CALL ID-1", 0x0000FF, 1, true}, {2, "CALL ID-2", 0xC00000, 1, true},
              {3, "CALL ID-3", 0x008000, 0, true}, {5, "CALL ID-5", 0x000000, 0, false},
              {8, "CALL ID-8", 0xFF00FF, 0, false}};
  for (const auto& r : rows) {
    const StationSlot& slot = s.slots[r.n];
    EXPECT_EQ(slot.CallsignID.text(), r.callsign);
    EXPECT_TRUE(slot.isFree());
    EXPECT_EQ(slot.CallsignID.backColor(), r.colour);
    EXPECT_EQ(slot.callsigntrack.value(), r.tracked);
    EXPECT_EQ(slot.callsigntrack.enabled(), r.enabled);
  }
  EXPECT_EQ(s.slots[2].callsigntrack.backColor(), 0xFF0000u);
  EXPECT_EQ(s.slots[1].CallIDLastHeard.backColor(), 0xC0C0C0u);
  EXPECT_EQ(s.slots[4].LabelCallidLetter.caption(), "D-");
  s.slots[3].CallsignID.setText("CALL ID-4");
  EXPECT_FALSE(s.slots[3].isFree()) << "another slot's initial text is a callsign here";
}

TEST(WindowState, EveryFieldCanBeFoundByItsName) {
  MainWindowState s;
  EXPECT_EQ(&s.field("CallsignID3"), &s.slots[3].CallsignID);
  EXPECT_EQ(&s.field("menucreatemaptechfiles"), &s.menucreatemaptechfiles);
  EXPECT_EQ(&s.field("labelcallidletterh"), &s.slots[8].LabelCallidLetter);
  EXPECT_EQ(&s.field("Form2.CallsignID1"), &s.form2slots[1].CallsignID);
  EXPECT_EQ(&s.field("Form3.Option1(3)"), &s.Form3_Option1_3);
  EXPECT_EQ(s.field("Form5Message.TextMsgFrom").text(), "PINPLOT");
  EXPECT_EQ(s.find("nosuchfield"), nullptr);
  EXPECT_EQ(s.Timer2.interval(), 60000);
  EXPECT_TRUE(s.Timer2.enabled());
  EXPECT_FALSE(s.Timer1.enabled());
  EXPECT_EQ(s.overdue.text(), "60");
  EXPECT_EQ(s.detect3rdparty.value(), 1);
  EXPECT_FALSE(s.detect3rdparty.enabled());
}

TEST(WindowState, ObserversHearEveryAttributeChange) {
  MainWindowState s;
  std::vector<std::pair<std::string, Attr>> seen;
  const int id = s.observe([&](const Field& f, Attr a) { seen.emplace_back(f.name(), a); });
  s.PGMmessage.setBackColor(0xFFFFFF);
  s.miclabel.setVisible(true);
  s.MSComm1.setTag("STOP COMM");
  s.miclabel.setVisible(true);  // unchanged: nothing to tell
  s.unobserve(id);
  s.PGMmessage.setText("gone");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_pair(std::string("PGMmessage"), Attr::BackColor));
  EXPECT_EQ(seen[2], std::make_pair(std::string("MSComm1"), Attr::Tag));
}

TEST(WindowState, AnObserverHearsOnlyTheChangesItFollows) {
  MainWindowState s;
  std::vector<std::pair<std::string, Attr>> textOfTwo, tags, everything;
  s.observe([&](const Field& f, Attr a) { textOfTwo.emplace_back(f.name(), a); },
            {.attrs = {Attr::Text}, .fields = {&s.PGMmessage, &s.INcomport}});
  s.observe([&](const Field& f, Attr a) { tags.emplace_back(f.name(), a); }, {.attrs = {Attr::Tag, Attr::Focus}});
  s.observe([&](const Field& f, Attr a) { everything.emplace_back(f.name(), a); });
  s.PGMmessage.setText("InspectingDataLine");
  s.PGMmessage.setBackColor(0xFFFFFF);
  s.INcomport.setCaption("IN com port 2");
  s.miclabel.setCaption("other");
  s.MSComm1.setTag("STOP COMM");
  using Seen = std::vector<std::pair<std::string, Attr>>;
  EXPECT_EQ(textOfTwo, (Seen{{"PGMmessage", Attr::Text}, {"INcomport", Attr::Text}}));
  EXPECT_EQ(tags, (Seen{{"MSComm1", Attr::Tag}}));
  EXPECT_EQ(everything.size(), 5u);
}

// Observers that name their fields and those that follow every field are told in the order
// they came, each once, also a field named twice; one that comes while a change is being told
// (a window built when another opens) leaves the others' turn intact and hears the next change.
TEST(WindowState, ObserversAreToldInTheOrderTheyCameEachOnce) {
  MainWindowState s;
  std::vector<std::string> told;
  s.observe([&](const Field&, Attr) { told.push_back("every"); });
  s.observe([&](const Field&, Attr) { told.push_back("twice named"); },
            {.attrs = {Attr::Text}, .fields = {&s.PGMmessage, &s.PGMmessage}});
  bool added = false;
  s.observe([&](const Field&, Attr) {
    told.push_back("adder");
    if (added) return;
    added = true;
    s.observe([&](const Field&, Attr) { told.push_back("newcomer"); }, {.fields = {&s.PGMmessage}});
  }, {.fields = {&s.PGMmessage, &s.miclabel}});
  s.observe([&](const Field&, Attr) { told.push_back("last"); }, {.attrs = {Attr::Text}});
  s.PGMmessage.setText("InspectingDataLine");
  ASSERT_GE(told.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(told.begin(), told.begin() + 4),
            (std::vector<std::string>{"every", "twice named", "adder", "last"}));
  told.clear();
  s.PGMmessage.setText("AssigningCALLID");
  EXPECT_EQ(told, (std::vector<std::string>{"every", "twice named", "adder", "last", "newcomer"}));
  told.clear();
  s.miclabel.setVisible(true);
  EXPECT_EQ(told, (std::vector<std::string>{"every", "adder"}));
}

TEST(WindowState, TextFieldKeepsItsMaximumLength) {
  MainWindowState s;
  s.overdue.setText("12345");
  EXPECT_EQ(s.overdue.text(), "123");
}

// A change settles once, when it and the event it raised are done (a change made by that event's
// handler is part of it); a change an exception leaves has not come to rest and says nothing,
// and the next change settles as before.
TEST(WindowState, AChangeSettlesOnceAndNotWhenAnExceptionLeavesIt) {
  struct Settled : ActivityListener {
    int count = 0;
    void changeSettles() override { ++count; }
  };
  MainWindowState s;
  Settled settled;
  s.listen(settled);
  // As the settings saver does: every change of a followed field asks to be told when it settles.
  s.observe([&s](const Field&, Attr) { s.tellWhenSettled(); });
  s.callsign.on(Event::Change, [&s] { s.latitude.setText("45.5"); });
  s.callsign.setText("N0CALL");
  EXPECT_EQ(settled.count, 1) << "a text change and the change its handler made settle together";
  s.longitude.on(Event::Change, [] { throw std::runtime_error("handler failed"); });
  EXPECT_THROW(s.longitude.setText("122.5"), std::runtime_error);
  EXPECT_EQ(settled.count, 1) << "a change left by an exception does not settle";
  s.trackname.setBackColor(0x123456);
  EXPECT_EQ(settled.count, 2) << "the next change, a colour, settles on its own";
  s.unlisten(settled);
}

}  // namespace
}  // namespace pinplot
