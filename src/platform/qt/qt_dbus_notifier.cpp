/*
 * Sends notifications to the desktop's notification service and keeps, per tag, the id the server
 * gave, so that a later note with the same tag replaces the earlier one and a withdraw can close
 * it. notify() records the tag before the answer is in; answered() fills in the id from the event
 * loop, and withdraw() either closes the note at once or leaves a mark for answered() to act on. A
 * generation number ties each answer to the notify that asked for it.
 */
#include "platform/qt/qt_dbus_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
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
  return 1;
}

QString iconFor(Urgency urgency) {
  return urgency == Urgency::Critical ? QStringLiteral("dialog-warning") : QStringLiteral("dialog-information");
}


QDBusMessage notificationsCall(const QString& method) {
  return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                        QStringLiteral("/org/freedesktop/Notifications"),
                                        QStringLiteral("org.freedesktop.Notifications"), method);
}

}  // namespace

void QtDbusNotifier::notify(const Notification& note) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage call = notificationsCall(QStringLiteral("Notify"));
  QVariantMap hints;
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue(urgencyByte(note.urgency)));
  const auto earlier = note.tag.empty() ? shown_.end() : shown_.find(note.tag);
  // 0 asks the server for a new note; a known id, say 17, makes it replace note 17 in place.
  const unsigned replaces = earlier != shown_.end() ? earlier->second.id : 0u;
  call << QStringLiteral("Pinplot") << replaces << iconFor(note.urgency) << toQt(note.summary) << toQt(note.body)
       << QStringList() << hints << -1;
  if (note.tag.empty()) {
    // Sent without waiting for the answer; an error answer is dropped with it.
    bus.send(call);
    return;
  }
  const unsigned generation = ++generations_;
  // The old id stays in the entry until the answer comes, so a withdraw in between can still close
  // the replaced note. The withdrawn mark starts afresh.
  shown_[note.tag] = {replaces, false, generation};
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), &context_);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context_,
                   [this, tag = note.tag, generation](QDBusPendingCallWatcher* done) {
                     const QDBusPendingReply<uint> reply = *done;
                     done->deleteLater();
                     if (!reply.isError()) answered(tag, generation, reply.value());
                   });
}

void QtDbusNotifier::answered(const std::string& tag, unsigned generation, unsigned id) {
  const auto it = shown_.find(tag);
  // An answer to an earlier notify of the tag, or to one whose entry is gone, is ignored: with
  // generation 5 stored, the answer for 4 changes nothing.
  if (it == shown_.end() || it->second.generation != generation) return;
  it->second.id = id;
  if (!it->second.withdrawn) return;
  close(id);
  shown_.erase(it);
}

void QtDbusNotifier::withdraw(const std::string& tag) {
  const auto it = shown_.find(tag);
  if (it == shown_.end()) return;
  if (it->second.id == 0) {
    it->second.withdrawn = true;
    return;
  }
  close(it->second.id);
  shown_.erase(it);
}

void QtDbusNotifier::close(unsigned id) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  QDBusMessage call = notificationsCall(QStringLiteral("CloseNotification"));
  call << id;
  bus.send(call);
}

}  // namespace pinplot
