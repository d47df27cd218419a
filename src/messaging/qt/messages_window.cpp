/*
 * Shows the conversations in one list and the chosen conversation's lines in another, and passes
 * what the operator sends, repeats or cancels on to the messaging functions. The window keeps no
 * messages itself: message events, unit changes and a one-second timer make it read the context
 * again and update its rows in place. The chosen row of the left list decides the slot, and the id
 * stored on a line decides which message the buttons act on. Changes to the program's state run
 * inside asAct, and the status line's text is read back afterwards.
 */
#include "messaging/qt/messages_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "common/datetime.h"
#include "messaging/message_events.h"
#include "messaging/message_split.h"
#include "messaging/messaging.h"
#include "platform/qt/qt_text.h"
#include "tracking/units.h"
#include "window/context.h"

namespace pinplot {

namespace {

// Item data: a message line carries the book's id, 0 when it was received, and a conversation row
// carries its slot.
constexpr int kOutIdRole = Qt::UserRole + 1;
constexpr int kSlotRole = Qt::UserRole + 2;

// Slot 1 is A, slot 3 is C. For slot 0 the unit is not looked at, so callers may pass an empty
// one. The counts appear even on a slot without a unit.
QString conversationTitle(const Unit& unit, int slot) {
  if (slot == 0) return QStringLiteral("Everything else");
  QString title = QString(QChar('A' + slot - 1));
  if (unit.isFree()) title += QStringLiteral(" (no unit)");
  if (!unit.isFree()) title += QStringLiteral(" ") + toQt(unit.callsign) + QStringLiteral(" ") + toQt(unit.tactical);
  if (unit.unreadMessages > 0) title += QStringLiteral(" (%1 new)").arg(unit.unreadMessages);
  if (unit.pendingMessages > 0) title += QStringLiteral(" [%1 pending]").arg(unit.pendingMessages);
  return title;
}

QString lineText(const ConversationLine& line) {
  // HH:MM:SS of the UTC stamp "2026-12-15T14:30:05Z".
  const QString at = toQt(utcStamp(line.utc)).mid(11, 8);
  const QString number = line.number.empty() ? QString() : QStringLiteral(" {%1}").arg(toQt(line.number));
  if (!line.outgoing) {
    return at + QStringLiteral(" ") + toQt(line.from) + QStringLiteral(" to ") + toQt(line.to) + QStringLiteral(": ") +
           toQt(line.text) + number;
  }
  QString state = toQt(outStateName(line.state));
  if (!line.via.empty()) state += QStringLiteral(" (") + toQt(line.via) + QStringLiteral(")");
  return at + QStringLiteral(" to ") + toQt(line.to) + QStringLiteral(": ") + toQt(line.text) + number +
         QStringLiteral(" - ") + state;
}

}  // namespace

MessagesWindow::MessagesWindow(Context& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window),
      ctx_(ctx),
      conversations_(new QListWidget(this)),
      lines_(new QListWidget(this)),
      to_(new QLineEdit(this)),
      text_(new QLineEdit(this)),
      everyUnit_(new QCheckBox(QStringLiteral("To every tracked unit (Alt+E)"), this)),
      counter_(new QLabel(this)),
      status_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Pinplot - Messages"));
  conversations_->setAccessibleName(QStringLiteral("Conversations"));
  lines_->setAccessibleName(QStringLiteral("Messages of the conversation"));
  to_->setAccessibleName(QStringLiteral("To"));
  text_->setAccessibleName(QStringLiteral("Message text"));
  conversations_->setMaximumWidth(280);
  auto* again = new QPushButton(QStringLiteral("Send again now (Alt+A)"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel message (Alt+C)"), this);
  // Shortcuts of their own rather than mnemonics, which some platforms leave off.
  const auto shortcut = [this](QKeySequence keys, auto act) {
    QObject::connect(new QShortcut(keys, this), &QShortcut::activated, this, act);
  };
  shortcut(QKeySequence(QStringLiteral("Alt+A")), [this] { actOnChosenLine(false); });
  shortcut(QKeySequence(QStringLiteral("Alt+C")), [this] { actOnChosenLine(true); });
  shortcut(QKeySequence(QStringLiteral("Alt+E")), [this] { everyUnit_->toggle(); });
  auto* toLabel = new QLabel(QStringLiteral("&To"), this);
  toLabel->setBuddy(to_);
  auto* textLabel = new QLabel(QStringLiteral("Te&xt"), this);
  textLabel->setBuddy(text_);

  auto* right = new QGridLayout;
  right->addWidget(lines_, 0, 0, 1, 4);
  right->addWidget(again, 1, 0);
  right->addWidget(cancel, 1, 1);
  right->addWidget(everyUnit_, 1, 2, 1, 2);
  right->addWidget(toLabel, 2, 0);
  right->addWidget(to_, 2, 1, 1, 3);
  right->addWidget(textLabel, 3, 0);
  right->addWidget(text_, 3, 1, 1, 2);
  right->addWidget(counter_, 3, 3);
  right->addWidget(status_, 4, 0, 1, 4);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(conversations_);
  layout->addLayout(right, 1);
  setTabOrder(conversations_, lines_);
  setTabOrder(lines_, to_);
  setTabOrder(to_, text_);
  resize(900, 480);

  QObject::connect(conversations_, &QListWidget::currentRowChanged, this, [this] { conversationChosen(); });
  QObject::connect(text_, &QLineEdit::returnPressed, this, [this] { send(); });
  QObject::connect(text_, &QLineEdit::textChanged, this, [this] { showCount(); });
  QObject::connect(again, &QPushButton::clicked, this, [this] { actOnChosenLine(false); });
  QObject::connect(cancel, &QPushButton::clicked, this, [this] { actOnChosenLine(true); });
  // Picks up changes that arrive without an event, and lets fillLines clear the unread mark soon
  // after the window becomes the active one.
  QObject::connect(&timer_, &QTimer::timeout, this, [this] {
    if (isVisible()) fillLines();
  });
  timer_.start(1000);

  // The callbacks may be called after the window is deleted; the QPointer is null by then, where a
  // captured this would dangle.
  QPointer<MessagesWindow> self(this);
  subscribeMessages(ctx_, [self](const MessageEvent&) {
    if (self) self->refresh();
  });
  unitsOf(ctx_).subscribe([self](const Units&, const UnitChange&) {
    if (self) self->fillConversations();
  });
  fillConversations();
  // Comes after the connections, so that this first choice runs conversationChosen and fills the
  // To box and the lines.
  conversations_->setCurrentRow(0);
  showCount();
}

// Slot 0 sits in the last row and slot n in row n - 1; a slot out of range keeps the present
// choice. The refresh comes after show() because fillLines clears the unread mark only in a
// visible, active window.
void MessagesWindow::present(int slot) {
  if (slot >= 0 && slot <= kSlotCount) conversations_->setCurrentRow(slot == 0 ? kSlotCount : slot - 1);
  show();
  raise();
  activateWindow();
  text_->setFocus();
  refresh();
}

int MessagesWindow::chosenSlot() const {
  const QListWidgetItem* item = conversations_->currentItem();
  return item ? item->data(kSlotRole).toInt() : 0;
}

void MessagesWindow::refresh() {
  fillConversations();
  fillLines();
}

// Builds the rows only when their number is wrong; otherwise just the titles change, so the
// operator's choice survives. Setting the row it already has emits no signal, so a refresh does
// not run conversationChosen again.
void MessagesWindow::fillConversations() {
  const Units& units = unitsOf(ctx_);
  const int row = conversations_->currentRow();
  if (conversations_->count() != kSlotCount + 1) {
    conversations_->clear();
    for (int n = 1; n <= kSlotCount + 1; ++n) {
      auto* item = new QListWidgetItem(conversations_);
      item->setData(kSlotRole, n <= kSlotCount ? n : 0);
    }
  }
  for (int i = 0; i <= kSlotCount; ++i) {
    const int slot = i < kSlotCount ? i + 1 : 0;
    const QString title = slot == 0 ? conversationTitle(Unit{}, 0) : conversationTitle(units[slot], slot);
    if (conversations_->item(i)->text() != title) conversations_->item(i)->setText(title);
  }
  if (row >= 0) conversations_->setCurrentRow(row);
}

void MessagesWindow::fillLines() {
  const int slot = chosenSlot();
  const std::vector<ConversationLine> conversation = pinplot::conversation(ctx_, slot);
  // Taken before rows are added or removed. With the last of five lines chosen, a sixth moves the
  // choice on to itself; with the third chosen, the choice stays there.
  const bool atBottom = lines_->currentRow() < 0 || lines_->currentRow() == lines_->count() - 1;
  // Rows are changed in place, so the row the operator moved to stays chosen.
  const int count = static_cast<int>(conversation.size());
  while (lines_->count() > count) delete lines_->takeItem(lines_->count() - 1);
  for (int i = 0; i < count; ++i) {
    const QString text = lineText(conversation[i]);
    // An item constructed with the list as its parent appends itself to it.
    QListWidgetItem* item = i < lines_->count() ? lines_->item(i) : new QListWidgetItem(lines_);
    if (item->text() != text) item->setText(text);
    // Set even when the text is unchanged, because the row may now stand for another message.
    item->setData(kOutIdRole, conversation[i].outId);
  }
  if (atBottom && count > 0) lines_->setCurrentRow(count - 1);
  // A message counts as read only when the operator can see it. The unread test keeps the timer
  // from repeating the act each second.
  if (slot != 0 && isVisible() && isActiveWindow() && unitsOf(ctx_)[slot].unreadMessages > 0) {
    ctx_.state.asAct([&] { markConversationRead(ctx_, slot); });
  }
}

// Slot 0 and a slot without a unit leave the To box alone, so a callsign typed there is kept.
void MessagesWindow::conversationChosen() {
  const int slot = chosenSlot();
  const Units& units = unitsOf(ctx_);
  if (slot != 0 && !units[slot].isFree()) to_->setText(toQt(units[slot].callsign));
  if (slot != 0) ctx_.state.asAct([&] { markConversationRead(ctx_, slot); });
  fillLines();
}

// An empty reply means the text was queued: the box is cleared and the program's status line is
// shown instead. With a reply the text stays, ready to be corrected. The To box is ignored while
// the every-unit box is ticked.
void MessagesWindow::send() {
  const std::string text = fromQt(text_->text());
  std::string said;
  ctx_.state.asAct([&] {
    said = everyUnit_->isChecked() ? sendToAllUnits(ctx_, text) : sendMessage(ctx_, fromQt(to_->text()), text);
  });
  status_->setText(toQt(said.empty() ? ctx_.state.PGMmessage.text() : said));
  if (said.empty()) text_->clear();
  refresh();
}

void MessagesWindow::actOnChosenLine(bool cancel) {
  const QListWidgetItem* item = lines_->currentItem();
  const int id = item ? item->data(kOutIdRole).toInt() : 0;
  // Covers both no chosen line and a received one, whose id is 0.
  if (id == 0) {
    status_->setText(QStringLiteral("Choose a message of ours in the list first"));
    return;
  }
  ctx_.state.asAct([&] {
    if (cancel) {
      cancelMessage(ctx_, id);
    } else {
      sendAgainNow(ctx_, id);
    }
  });
  status_->setText(toQt(ctx_.state.PGMmessage.text()));
  refresh();
}

// Counts the text as sendableText leaves it, not as typed, since the parts are made from that.
// With a limit of 67, 100 characters in two parts read "100/67 (2 parts)".
void MessagesWindow::showCount() {
  const std::string text = sendableText(fromQt(text_->text()));
  const std::size_t parts = splitMessageText(text).size();
  QString count = QStringLiteral("%1/%2").arg(text.size()).arg(kMessageTextLimit);
  if (parts > 1) count += QStringLiteral(" (%1 parts)").arg(parts);
  counter_->setText(count);
}

// The window is built hidden right away, so its subscriptions run before it is first opened. The
// menu handler holds a plain pointer, so the window must outlive any click on that entry.
MessagesWindow* installMessagesWindow(Context& ctx, QWidget* parent) {
  auto* window = new MessagesWindow(ctx, parent);
  ctx.state.messagesmenu.on(Event::Click, [window] { window->present(); });
  return window;
}

}  // namespace pinplot
