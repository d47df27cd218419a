// Where each field's widget is on the screen, for tests that click the real window as a person
// does (PINPLOT_WIDGET_PLACES=FILE). Written from the end of the start-up on, the file holds a
// line for the window's inside and one for each visible widget,
//
//   pinplotMDIForm1 0 21 1280 1003         name, left, top, width, height (screen pixels)
//   importtomapnow 412 655 151 33
//
// and is replaced whole (never seen half-written) whenever the window or a widget moves,
// changes size, shows or hides.
#pragma once

#include <QObject>
#include <string>

namespace pinplot {

class MainWindowState;
class MainWindowView;

class WidgetPlaces : public QObject {
 public:
  WidgetPlaces(MainWindowView& view, MainWindowState& state, std::string file);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void writeSoon();
  void write();

  MainWindowView& view_;
  MainWindowState& state_;
  std::string file_;
  bool pending_ = false;
};

}  // namespace pinplot
