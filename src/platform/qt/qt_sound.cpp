/*
 * Passes the beep to QApplication's static call, keeping no state.
 */
#include "platform/qt/qt_sound.h"

#include <QApplication>

namespace pinplot {

void QtSound::beep() { QApplication::beep(); }

}  // namespace pinplot
