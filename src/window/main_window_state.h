// The whole working state of the main window: its named fields (with the devices, timers,
// menu entries and secondary windows), the eight unit slots and the window-level variables.
// Every procedure reads and writes the state here; the view only draws it.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/update_names.h"
#include "window/field.h"
#include "window/field_list.h"
#include "window/station_slot.h"

namespace pinplot {

// Marks kept in field tags. The intake pause mark (MSComm1's tag) is set while the data file
// writer or the posting driver holds received data back in the devices. The moving mark
// (CheckTrackOnlyMoving's tag) says a report showed its unit moving; the next report written
// under "track only moving" takes it.

// Which changes an observer is told of: those of the attributes named, on every field or only on
// the fields named. Every field changes several times for each report, so an observer that
// names what it follows costs the others nothing.
class AttrSet {
 public:
  constexpr AttrSet(std::initializer_list<Attr> attrs) {
    for (const Attr attr : attrs) bits_ |= bit(attr);
  }
  static constexpr AttrSet every() { return AttrSet(~std::uint32_t{0}); }
  constexpr bool has(Attr attr) const { return (bits_ & bit(attr)) != 0; }

 private:
  constexpr explicit AttrSet(std::uint32_t bits) : bits_(bits) {}
  static constexpr std::uint32_t bit(Attr attr) { return std::uint32_t{1} << static_cast<unsigned>(attr); }
  std::uint32_t bits_ = 0;
};

struct Interest {
  AttrSet attrs = AttrSet::every();
  std::vector<const Field*> fields;  // empty: every field
};

// Told when work on the state comes to rest, for whoever acts on a whole change rather than on
// each attribute (the settings file is written once a change is complete, not halfway through).
// An operator's act (a click, an edit, a double click, a focus) begins and ends; an act begun
// while one runs (a queued click served while a dialog waits) is part of it. A change of a field
// settles once it has been told and the event it raised has run; a change made meanwhile (by that
// event's handlers) is part of it. Listeners hear of a settled change only when one of them asked
// while it ran (MainWindowState::tellWhenSettled), as most changes concern none of them.
class ActivityListener {
 public:
  virtual ~ActivityListener() = default;
  virtual void actBegins() {}
  virtual void actEnds() {}
  virtual void changeSettles() {}
  // A value held outside the fields changed (MainWindowState::heldValueChanged).
  virtual void heldValueChanged() {}
};

// The window's variables that are no fields: plain values, so the whole set is copied at once
// (a test or fuzz target puts the state back into its first form that way). What belongs to one
// report travels with the report (decode/report.h), never here.
struct WindowVariables {
  int comportnumber = 0;     // configured serial port, 0 for none
  // A packet header that a TNC printed on a line of its own, held for the payload line after it.
  std::string heldheader;
  int setupPage = 0;           // the setup wizard's page shown, 0 before the first
  bool configCovered = false;  // the cover lies over the configuration boxes
  std::string importpathmaptech;
  std::string importpathstreetatlas;
  std::string importpathnatgeotopo;
  std::string designatedngtopomap;
  std::string importcommand;
  std::string importstyle;
  std::string maptype;
  std::string savedmaptype;
  std::string mapwindowtitle;
  std::string telnetpassword;
  std::string telnetservercommand;
  std::string startmode;  // "t" for a telnet start, "NORELOAD" once acted on
  std::string helpfile;   // the program's help file

  // Intake: true while a received line is being handled; arriving data wait in the devices.
  bool lineInProgress = false;
  bool serialPassPending = false;
  bool telnetPassPending = false;

  // Station tracking.
  int capturecounter = 0;  // capture-all rotation position, 0 to 8

  // Configuration: properties of the serial port and telnet socket devices that the
  // configuration file keeps.
  int commport = 1;                          // the serial port's port number
  std::string commsettings = "9600,n,8,1";   // its line settings
  // The stable name of the device the port number last opened (a link in /dev/serial/by-id);
  // while set, the port opens that device whatever number it has. "" opens by number.
  std::string comportdevice;
  std::string telnetremotehost = "rotate.aprs2.net";
  int telnetremoteport = 14580;
  // The APRS-IS hosts the telnet setup prompts name: an example server, and the network's
  // information page.
  std::string telnetexamplehost = "rotate.aprs2.net";
  std::string telnetinfohost = "www.aprs2.net";
  // The KISS TNC served over TCP, as "host:port" (saved as KISSTCPADDRESS); "" for none.
  std::string kisstcpaddress;

  // Map data files: the program's command-line argument ("import" for a batch import of
  // pinplot.imp, "t", or empty), which the data file writer reads.
  std::string commandline;
  // The text editor the operator chose for the data files (Configuration menu); "" for the
  // desktop's default, looked up at each use.
  std::string texteditor;

  // Update check: where the updater fetches the update instructions. The publisher's key is no
  // setting: it stays with the installed programs (pinfetch's built-in key or update-key.pub).
  std::string updateurl = kDefaultInstructionsUrl;

  // The MBTiles file shown under the Unit Plot (saved as BASEMAP); "" for none.
  std::string basemap;

  // The login name the APRS-IS server is given (saved as TELNETLOGINNAME); "none" until set.
  std::string telnetlogin = "none";
  // The status board's address and access token (saved as STATUSBOARD); "" when not served.
  std::string statusboard;
  // This station, for messages (the My Station dialog): the callsign-SSID it transmits as, then
  // any others it answers to ("N0CALL-7 N0CALL-9"), saved as MYCALL; "" transmits nothing at all.
  std::string mycall;
  std::string txpath = "WIDE1-1,WIDE2-1";  // TXPATH; "" for direct
  // The text TNC's command sequence (TXTNCCOMMANDS): lines sent with CR, "|" between them, "^C"
  // for Ctrl-C alone; %C the callsign, %D the destination, %V " VIA " and the path (or nothing),
  // %L the information field.
  std::string txtnccommands = "^C|MYCALL %C|UNPROTO %D%V|CONV|%L|^C";
  // Whether each source may transmit (TXKISS, TXTNC, TXAPRSIS): off until the operator says so.
  bool txkiss = false;
  bool txtnc = false;
  bool txaprsis = false;

  // The operation the shift's logs and tracks are for (Configuration menu, "Operation..."), saved
  // as the OPERATION... records; times in UTC as "YYYY-MM-DD HH:MM", "" while not set.
  std::string operationname;          // incident name or number
  std::string operationperiodstart;   // the current operational period
  std::string operationperiodend;     // "" while the period is open
  std::string netname;                // the radio net, or the position or tactical call
  std::string operatorname;
  std::string operatorcall;
  std::string icsposition;            // the operator's ICS position (ICS 214)
  std::string homeagency;             // the operator's home agency and unit (ICS 214)
  std::string operationpaper;         // "Letter" or "A4": the paper the PDF logs are laid on
  // On while pinplot.cfg is read at start-up: notices wait, and nothing is saved until the end.
  bool loadingSettings = false;

  // TAK (saved as TAKMESH ... TAKTYPE8): the SA mesh as "group:port" with its TTL and network
  // interface ("" for the system's), the TAK server as "host:port", whether the server speaks
  // TLS, the client certificate and the CA files, the key's password (stored protected, as the
  // telnet password), and the CoT type each slot's unit is sent as ("" for a-f-G-U-C).
  std::string takmesh;
  int takmeshttl = 1;
  std::string takmeshinterface;
  std::string takserver;
  bool taktls = false;
  std::string takcert;
  std::string takca;
  std::string takkeypassword;
  std::array<std::string, 9> taktype{};
};

class MainWindowState : public WindowVariables {
 public:
  using Observer = std::function<void(const Field&, Attr)>;

  MainWindowState();
  MainWindowState(const MainWindowState&) = delete;
  MainWindowState& operator=(const MainWindowState&) = delete;

  // Any field by its name ("CallsignID3", "menucreatemaptechfiles", "Form2.CallsignID1");
  // names are matched without regard to case. `find` gives nullptr for an unknown name.
  Field* find(std::string_view name);
  Field& field(std::string_view name);
  const std::vector<Field*>& allFields() const { return order_; }

  int observe(Observer observer, Interest interest = {});
  void unobserve(int id);
  void notify(const Field& field, Attr attr);
  void listen(ActivityListener& listener);
  void unlisten(ActivityListener& listener);
  // Runs `work` as one act of the operator's, for an act that comes through no field (a button of
  // a window drawn outside the layout, or a command-line choice made as the operator makes it).
  template <class Work>
  void asAct(Work&& work) {
    const ActExtent act(*this);
    work();
  }
  // Asks, while a change runs (from an observer), that the listeners be told once it settles.
  void tellWhenSettled() { settleAsked_ = true; }
  // Tells the listeners that a value held outside the fields (a plain variable of the state, such
  // as the status board's address or the serial device learnt at an open) changed, so that the
  // settings file follows it at once, within an act or not.
  void heldValueChanged();
  // Whether a field's change is under way (its setters, the event it raised and its handlers).
  bool changing() const { return changeDepth_ > 0; }
  // Clears every option button of `group` but `keep` (no click is raised for the cleared ones).
  void clearOptionGroup(int group, const Field* keep);

  // The intake's pause while the data files are written or a map program is posted to: lines
  // wait in the devices. The listeners hear when it is lifted, to take up what waited.
  void pauseIntake() { intakePaused_ = true; }
  void resumeIntake();
  bool intakePaused() const { return intakePaused_; }
  void onIntakeResumed(std::function<void()> listener);

  // "Track only moving": the one report a movement lets through to the data files.
  void markMoving() { movingMarked_ = true; }
  void clearMovingMark() { movingMarked_ = false; }
  bool movingMarked() const { return movingMarked_; }

 private:
  bool intakePaused_ = false;
  bool movingMarked_ = false;
  std::vector<std::function<void()>> intakeResumed_;

  friend class Field;
  // The extent of a field's change (its setters) and of an operator's act (its user acts), each
  // marked for as long as the object lives. Every field change passes here, so the count is kept
  // inline and the listeners are called only at the outermost end, and for a change only when
  // asked; the count of exceptions in flight is read only then.
  class ChangeExtent {
   public:
    explicit ChangeExtent(MainWindowState& state) : state_(state) { ++state_.changeDepth_; }
    ~ChangeExtent() {
      if (--state_.changeDepth_ > 0 || !state_.settleAsked_) return;
      // A change an exception leaves halfway has not come to rest: nobody is told of it.
      if (std::uncaught_exceptions() == 0) {
        state_.changeSettled();
      } else {
        state_.settleAsked_ = false;
      }
    }
    ChangeExtent(const ChangeExtent&) = delete;
    ChangeExtent& operator=(const ChangeExtent&) = delete;

   private:
    MainWindowState& state_;
  };
  class ActExtent {
   public:
    explicit ActExtent(MainWindowState& state) : state_(state) {
      if (state_.actDepth_++ == 0) state_.actBegan();
    }
    ~ActExtent() {
      if (--state_.actDepth_ == 0) state_.actEnded();
    }
    ActExtent(const ActExtent&) = delete;
    ActExtent& operator=(const ActExtent&) = delete;

   private:
    MainWindowState& state_;
  };
  void changeSettled();
  void actBegan();
  void actEnded();
  int actDepth_ = 0;
  int changeDepth_ = 0;
  bool settleAsked_ = false;
  std::vector<ActivityListener*> listeners_;

  struct ObserverEntry {
    int id;
    Observer observer;
    Interest interest;
  };
  std::vector<std::unique_ptr<ObserverEntry>> observers_;
  // For each listed field (by its index), the observers that follow it with the attributes they
  // follow, in the order they came: a change is handed to those only.
  struct Route {
    AttrSet attrs;
    const ObserverEntry* entry;
  };
  std::vector<std::vector<Route>> routes_;
  // The routes of a field that has observers; nullptr for most fields (all without a window).
  const std::vector<Route>* routesOf(const Field& field) const;
  void indexObservers();
  void tellObservers(const std::vector<Route>& routes, const Field& field, Attr attr);
  int nextObserverId_ = 1;
  std::unordered_map<std::string, Field*> byName_;
  std::vector<Field*> order_;
  void add(Field& field);

 public:
#define PINPLOT_DECLARE_FIELD(name, ...) Field name{*this, #name, FieldInit{__VA_ARGS__}};
  PINPLOT_FIELDS(PINPLOT_DECLARE_FIELD)
#undef PINPLOT_DECLARE_FIELD
#define PINPLOT_DECLARE_SECONDARY(member, name, ...) Field member{*this, name, FieldInit{__VA_ARGS__}};
  PINPLOT_SECONDARY_FIELDS(PINPLOT_DECLARE_SECONDARY)
#undef PINPLOT_DECLARE_SECONDARY

  SlotTable<StationSlot> slots{*this};
  SlotTable<MirrorSlot> form2slots{*this};

  // The loading of pinplot.cfg at start-up.
  bool settingsLoading() const { return loadingSettings; }
  void setSettingsLoading(bool loading) { loadingSettings = loading; }
};

// Inline: every change of every field asks it.
inline const std::vector<MainWindowState::Route>* MainWindowState::routesOf(const Field& field) const {
  // The field's own mark first: it sits beside the text a change has just written.
  if (!field.observed_ || field.index_ < 0) return nullptr;
  return &routes_[static_cast<std::size_t>(field.index_)];
}

}  // namespace pinplot
