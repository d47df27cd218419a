#include "window/view/menu_bar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <unordered_map>
#include <unordered_set>

#include "platform/qt/qt_text.h"
#include "window/main_window_state.h"
#include "window/view/field_binder.h"

namespace pinplot {

namespace {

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

// The entries that hold others: they open a menu instead of acting.
std::unordered_set<const Field*> menusOf(const MainWindowState& state) {
  std::unordered_set<const Field*> menus;
  for (const Field* field : state.allFields()) {
    if (field->kind() == FieldKind::MenuEntry && field->parent()) menus.insert(field->parent());
  }
  return menus;
}

}  // namespace

void buildMenuBar(QMenuBar* bar, MainWindowState& state, FieldBinder& binder) {
  const std::unordered_set<const Field*> holders = menusOf(state);
  std::unordered_map<const Field*, QMenu*> menus;
  for (Field* field : state.allFields()) {
    if (field->kind() != FieldKind::MenuEntry) continue;
    // The field list names every menu before its entries.
    QWidget* holder = field->parent() ? static_cast<QWidget*>(menus.at(field->parent())) : bar;
    if (auto* menu = qobject_cast<QMenu*>(holder); menu && field->separatorBefore()) menu->addSeparator();
    if (holders.contains(field)) {
      auto* menu = new QMenu(holder);
      holder->addAction(menu->menuAction());
      bindAction(menu->menuAction(), *field, binder, true);
      menus[field] = menu;
      continue;
    }
    auto* action = new QAction(holder);
    if (!field->shortcut().empty()) action->setShortcut(QKeySequence(toQt(field->shortcut())));
    holder->addAction(action);
    bindAction(action, *field, binder, false);
  }
}

}  // namespace pinplot
