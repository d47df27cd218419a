#include "window/view/menu_bar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <vector>

#include "platform/qt/qt_text.h"
#include "window/main_window_state.h"
#include "window/view/field_binder.h"

namespace pinplot {

namespace {

// One row of the menu tree: an entry field, a submenu (a field of its own or a plain caption),
// or a separator.
struct MenuRow {
  const char* field = nullptr;    // the entry's field, if it has one
  const char* caption = nullptr;  // a submenu that has no field; "-" for a separator
  std::vector<MenuRow> rows;      // a submenu's rows
  const char* shortcut = nullptr;
};

MenuRow entry(const char* field, const char* shortcut = nullptr) { return {field, nullptr, {}, shortcut}; }
MenuRow separator() { return {nullptr, "-", {}}; }

const std::vector<MenuRow>& menuTree() {
  static const std::vector<MenuRow> tree = {
      {nullptr, "&File", {
           {"menumaps", nullptr, {entry("menumapsallON"), entry("menuspeedup"), separator(),
                                  entry("menucreatestreetatlasfiles"), entry("menucreatemaptechfiles"),
                                  entry("menucreatenatgeotopofiles"), entry("menucreateozifiles"),
                                  entry("menucreatenatgeotopoNowCallfile"), entry("menucreatemapfilegpxkml")}},
           {"DataMenu", nullptr, {
                {nullptr, "&MapTech data files", {entry("deleteTXF"), entry("deleteRXF"), entry("deleteMXF"),
                                                  entry("deleteMXFHISTORY"), entry("deleteRXFHISTORY")}},
                {nullptr, "&National Geographic TOPO! data files", {entry("deleteAllNGTOPO")}},
                {nullptr, "&OziExplorer data files", {entry("deleteWPT"), entry("deletePLTs")}},
                {nullptr, "&GPX and KML files", {entry("viewgpx"), entry("viewkml"), entry("deleteGPXKML")}},
                separator(), entry("deletealldatafiles"), entry("killeverything")}},
           separator(), entry("exit")}},
      {nullptr, "&Stations", {
           {"captureallincomingstations", nullptr, {entry("captureallON", "Ctrl+A"), entry("captureallOFF", "Ctrl+O")}},
           separator(), entry("clearstationsmenu"), entry("cleartacticalsmenu"), separator(),
           entry("findstaSA5"), separator(), entry("preventdupes")}},
      {nullptr, "&Ports", {
           entry("DisplaySend"), entry("hidesend"), entry("comportmenu"), separator(),
           entry("TelnetActivate", "Ctrl+T"), entry("stoptelnetconnection", "Ctrl+S"), entry("telnetreconnect")}},
      {nullptr, "&Configuration", {
           entry("setconfiguraiton"), separator(), entry("autoimportbrowse"), entry("autoimportpath"),
           entry("CreateBogusNGTOPOnowFile"), separator(), entry("telnetsetup"), entry("texteditorsetup"), separator(),
           entry("configreset")}},
      {"pinplotwindowview", nullptr, {entry("compressedviewmenu"), entry("maxviewmenu"), entry("normalviewmenu"),
                                      separator(), entry("unitplotmenu", "Ctrl+U")}},
      {nullptr, "&Help", {
           entry("NewSetupWizard"), separator(), entry("pgmhelp"), entry("AboutMenu"), separator(),
           entry("toggledebuglog"), separator(), entry("checkforupdates"), entry("forceupdates")}},
      entry("importmenu"),
  };
  return tree;
}

// A check mark shows only while the entry is checked; an entry that is not checked shows no box.
void bindAction(QAction* action, Field& field, FieldBinder& binder, bool submenu) {
  action->setObjectName(toQt(field.name()));
  if (!submenu) {
    QObject::connect(action, &QAction::triggered, action,
                     [&field, &binder] { binder.act(field, [](Field& f) { f.userClick(); }); });
  }
  binder.bind(field, [action, &field, submenu] {
    const QSignalBlocker block(action);
    action->setText(toQt(field.caption()));
    action->setVisible(field.visible());
    action->setEnabled(field.enabled());
    if (submenu) return;
    action->setCheckable(field.checked());
    action->setChecked(field.checked());
  });
}

void addRows(QWidget* menu, const std::vector<MenuRow>& rows, MainWindowState& state, FieldBinder& binder);

void addRow(QWidget* menu, const MenuRow& row, MainWindowState& state, FieldBinder& binder) {
  if (row.caption && std::string_view(row.caption) == "-") {
    if (auto* popup = qobject_cast<QMenu*>(menu)) popup->addSeparator();
    return;
  }
  Field* field = row.field ? &state.field(row.field) : nullptr;
  if (row.rows.empty()) {
    auto* action = new QAction(menu);
    if (row.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
    menu->addAction(action);
    bindAction(action, *field, binder, false);
    return;
  }
  auto* submenu = new QMenu(row.caption ? QString::fromLatin1(row.caption) : QString(), menu);
  menu->addAction(submenu->menuAction());
  if (field) bindAction(submenu->menuAction(), *field, binder, true);
  addRows(submenu, row.rows, state, binder);
}

void addRows(QWidget* menu, const std::vector<MenuRow>& rows, MainWindowState& state, FieldBinder& binder) {
  for (const MenuRow& row : rows) addRow(menu, row, state, binder);
}

}  // namespace

void buildMenuBar(QMenuBar* bar, MainWindowState& state, FieldBinder& binder) {
  addRows(bar, menuTree(), state, binder);
}

}  // namespace pinplot
