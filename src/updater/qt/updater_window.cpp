#include "updater/qt/updater_window.h"

#include <QApplication>
#include <QMessageBox>
#include <QVBoxLayout>

namespace pinfetch {

namespace {

// Single-byte text, byte for code point, shown as plain text: lines from the network are never
// read as markup.
QString qtText(const std::string& text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

QMessageBox::StandardButton showBox(QWidget* parent, const std::string& prompt, const std::string& title,
                                    QMessageBox::StandardButtons buttons) {
  QMessageBox box(QMessageBox::NoIcon, qtText(title), qtText(prompt), buttons, parent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Ok);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

UpdaterWindow::UpdaterWindow(bool checkOnly, double deadlineSeconds) : updatemessagelabel_(new QLabel(this)) {
  setWindowTitle(QString::fromLatin1(kWindowCaption));
  updatemessagelabel_->setObjectName(QStringLiteral("updatemessagelabel"));
  updatemessagelabel_->setTextFormat(Qt::PlainText);
  updatemessagelabel_->setWordWrap(true);
  updatemessagelabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont bold = updatemessagelabel_->font();
  bold.setBold(true);
  updatemessagelabel_->setFont(bold);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(updatemessagelabel_);
  setLabel(lookingLabel(deadlineSeconds));
  if (checkOnly) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    showMinimized();
  } else {
    showMaximized();
  }
}

void UpdaterWindow::setLabel(const std::string& text) { updatemessagelabel_->setText(qtText(text)); }

Answer UpdaterWindow::ask(const std::string& prompt, const std::string& title) {
  const auto pressed = showBox(this, prompt, title, QMessageBox::Ok | QMessageBox::Cancel);
  return pressed == QMessageBox::Ok ? Answer::Ok : Answer::Cancel;
}

void UpdaterWindow::tell(const std::string& prompt, const std::string& title) {
  showBox(this, prompt, title, QMessageBox::Ok);
}

void UpdaterWindow::beep() { QApplication::beep(); }

}  // namespace pinfetch
