/*
 * Shows message boxes, single-line inputs, forms and file choosers as modal Qt dialogs and turns
 * what the operator did into plain answers for the caller. A box on screen blocks its caller in a
 * nested event loop until it closes, so other events run meanwhile. The boxes built here are
 * wrapped in PlacedBox, which moves them as they are shown. Notices that message() holds back are
 * replayed through it by showHeldNotices().
 */
#include "platform/qt/qt_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QShowEvent>
#include <vector>

#include "platform/qt/qt_text.h"

namespace pinplot {

namespace {

struct ButtonChoice {
  QMessageBox::StandardButton button;
  MessageAnswer answer;
};

// The order matters: message() takes the default button by its place in this list, and a box with
// several choices that is closed without a button press answers with the last entry, so the choice
// that backs out stands last.
std::vector<ButtonChoice> buttonsOf(MessageButtons buttons) {
  using B = QMessageBox;
  using A = MessageAnswer;
  switch (buttons) {
    case MessageButtons::Ok: return {{B::Ok, A::Ok}};
    case MessageButtons::OkCancel: return {{B::Ok, A::Ok}, {B::Cancel, A::Cancel}};
    case MessageButtons::YesNo: return {{B::Yes, A::Yes}, {B::No, A::No}};
    case MessageButtons::YesNoCancel: return {{B::Yes, A::Yes}, {B::No, A::No}, {B::Cancel, A::Cancel}};
    case MessageButtons::RetryCancel: return {{B::Retry, A::Retry}, {B::Cancel, A::Cancel}};
  }
  return {{B::Ok, A::Ok}};
}

QMessageBox::Icon iconOf(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::None: return QMessageBox::NoIcon;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QString titleOf(const std::string& title) { return toQt(shownTitle(title)); }

// Prompts are built with CR LF line breaks.
QString plainText(const std::string& text) {
  QString shown = toQt(text);
  // Pairs go first; were lone CRs replaced first, "a\r\nb" would come out with two line breaks.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

// A box that opens where the placement puts it. Its size is known only once it is being shown
// (a message box sizes itself to its text then), before the window system maps it.
template <class Box>
class PlacedBox : public Box {
 public:
  template <class... Args>
  explicit PlacedBox(const QtDialogs::Placement& place, Args&&... args)
      : Box(std::forward<Args>(args)...), place_(place) {}

 protected:
  void showEvent(QShowEvent* event) override {
    Box::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising, and
    // must not pull back a box the operator has moved.
    if (place_ && !event->spontaneous()) this->move(place_(withFrame(this->size())));
  }

 private:
  // The window manager's frame is not there before the box is mapped: the parent's gives its size.
  QSize withFrame(QSize size) const {
    const QWidget* parent = this->parentWidget() ? this->parentWidget()->window() : nullptr;
    // With a parent of 800x600 inside a frame of 808x630, a 400x200 box counts as 408x230.
    return parent ? size + parent->frameGeometry().size() - parent->size() : size;
  }

  const QtDialogs::Placement& place_;
};

}  // namespace

MessageAnswer QtDialogs::message(const MessageBox& box) {
  // A held notice is answered Ok before anyone has seen it, so the caller goes on at once.
  if (holding_ && box.buttons == MessageButtons::Ok) {
    held_.push_back(box);
    return MessageAnswer::Ok;
  }
  PlacedBox<QMessageBox> dialog(place_, iconOf(box.icon), titleOf(box.title), plainText(box.prompt),
                                QMessageBox::NoButton, parent_);
  // Without this Qt would guess the format, and a prompt with angle brackets could be taken as
  // markup.
  dialog.setTextFormat(Qt::PlainText);
  const std::vector<ButtonChoice> choices = buttonsOf(box.buttons);
  for (const ButtonChoice& choice : choices) dialog.addButton(choice.button);
  // defaultButton counts from 1: 2 on a Yes/No box gives index 1, No. A 0 wraps round to a huge
  // index, fails the range check and leaves the default to Qt.
  const std::size_t defaultIndex = static_cast<std::size_t>(box.defaultButton) - 1;
  if (defaultIndex < choices.size()) dialog.setDefaultButton(choices[defaultIndex].button);
  const int pressed = dialog.exec();
  for (const ButtonChoice& choice : choices) {
    if (pressed == choice.button) return choice.answer;
  }
  // Closed by the window manager: as Escape would answer, or the default where Escape means nothing.
  return choices.size() > 1 ? choices.back().answer : defaultAnswer(box);
}

void QtDialogs::showHeldNotices() {
  // Cleared first, or message() would put the notices straight back into held_.
  holding_ = false;
  std::vector<MessageBox> notices;
  notices.swap(held_);
  for (const MessageBox& notice : notices) message(notice);
}

std::string QtDialogs::input(const std::string& prompt, const std::string& title, const std::string& defaultText) {
  PlacedBox<QInputDialog> dialog(place_, parent_);
  dialog.setWindowTitle(titleOf(title));
  dialog.setLabelText(plainText(prompt));
  dialog.setInputMode(QInputDialog::TextInput);
  dialog.setTextValue(toQt(defaultText));
  // Cancel and an accepted empty text both come back as an empty string; form() tells the two
  // apart.
  return dialog.exec() == QDialog::Accepted ? fromQt(dialog.textValue()) : std::string();
}

std::optional<std::vector<std::string>> QtDialogs::form(const std::string& title, const std::string& note,
                                                        const std::vector<FormEntry>& entries) {
  PlacedBox<QDialog> dialog(place_, parent_);
  dialog.setWindowTitle(titleOf(title));
  // The layouts and widgets are made with new but end up belonging to the dialog, which deletes
  // them when it leaves scope; the texts must be read before that.
  auto* layout = new QVBoxLayout(&dialog);
  if (!note.empty()) layout->addWidget(new QLabel(plainText(note), &dialog));
  auto* fields = new QFormLayout;
  std::vector<QLineEdit*> edits;
  for (const FormEntry& entry : entries) {
    auto* edit = new QLineEdit(toQt(entry.value), &dialog);
    edit->setMinimumWidth(320);
    edit->setAccessibleName(toQt(entry.label));
    fields->addRow(toQt(entry.label), edit);
    edits.push_back(edit);
  }
  layout->addLayout(fields);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  std::vector<std::string> texts;
  for (const QLineEdit* edit : edits) texts.push_back(fromQt(edit->text()));
  return texts;
}

std::string QtDialogs::choosePath(const std::string& title, const std::string& suggested, bool folder) {
  // Paths are UTF-8 on this system, not the core's single bytes.
  const QString start = QString::fromStdString(suggested);
  const QString chosen = folder ? QFileDialog::getExistingDirectory(parent_, titleOf(title), start)
                                : QFileDialog::getSaveFileName(parent_, titleOf(title), start,
                                                               QStringLiteral("PDF (*.pdf);;CSV (*.csv)"));
  // A cancelled chooser gives an empty string.
  return chosen.toStdString();
}

}  // namespace pinplot
