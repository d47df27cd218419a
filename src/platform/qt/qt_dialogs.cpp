#include "platform/qt/qt_dialogs.h"

#include <QInputDialog>
#include <QMessageBox>
#include <vector>

#include "platform/qt/qt_text.h"

namespace pinplot {

namespace {

struct ButtonChoice {
  QMessageBox::StandardButton button;
  MessageAnswer answer;
};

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
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

}  // namespace

MessageAnswer QtDialogs::message(const MessageBox& box) {
  QMessageBox dialog(iconOf(box.icon), titleOf(box.title), plainText(box.prompt), QMessageBox::NoButton,
                     parent_);
  dialog.setTextFormat(Qt::PlainText);
  const std::vector<ButtonChoice> choices = buttonsOf(box.buttons);
  for (const ButtonChoice& choice : choices) dialog.addButton(choice.button);
  const std::size_t defaultIndex = static_cast<std::size_t>(box.defaultButton) - 1;
  if (defaultIndex < choices.size()) dialog.setDefaultButton(choices[defaultIndex].button);
  const int pressed = dialog.exec();
  for (const ButtonChoice& choice : choices) {
    if (pressed == choice.button) return choice.answer;
  }
  // Closed by the window manager: as Escape would answer, or the default where Escape means nothing.
  return choices.size() > 1 ? choices.back().answer : defaultAnswer(box);
}

std::string QtDialogs::input(const std::string& prompt, const std::string& title, const std::string& defaultText) {
  bool accepted = false;
  const QString text = QInputDialog::getText(parent_, titleOf(title), plainText(prompt), QLineEdit::Normal,
                                             toQt(defaultText), &accepted);
  return accepted ? fromQt(text) : std::string();
}

}  // namespace pinplot
