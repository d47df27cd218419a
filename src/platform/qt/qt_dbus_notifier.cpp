/*
 * Turns one notification into one method call on the session bus: its urgency picks both the icon
 * and a hint byte, and its texts are converted on the way. No state is kept between calls.
 */
#include "platform/qt/qt_dbus_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include "platform/qt/qt_text.h"

namespace pinplot {

namespace {

// The urgency hint is a byte: 0 low, 1 normal, 2 critical.
uchar urgencyByte(Urgency urgency) {
  switch (urgency) {
    case Urgency::Low: return 0;
    case Urgency::Normal: return 1;
    case Urgency::Critical: return 2;
  }
  // Reached only by a value outside the enumeration, which counts as normal.
  return 1;
}

QString iconFor(Urgency urgency) {
  return urgency == Urgency::Critical ? QStringLiteral("dialog-warning") : QStringLiteral("dialog-information");
}

}  // namespace

void QtDbusNotifier::notify(const Notification& note) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage call =
      QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                     QStringLiteral("/org/freedesktop/Notifications"),
                                     QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  QVariantMap hints;
  // The uchar makes the hint travel as a D-Bus byte; an int would be sent as another type.
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue(urgencyByte(note.urgency)));
  call << QStringLiteral("Pinplot") << 0u << iconFor(note.urgency) << toQt(note.summary) << toQt(note.body)
       << QStringList() << hints << -1;
  // Sent without waiting for the answer; an error answer is dropped with it.
  bus.send(call);
}

}  // namespace pinplot
