// The window's style keeps the text field panels it has drawn: what it shows must be what Fusion
// draws, for every colour and state, and a field whose colour changed must not get a kept panel
// of its old colour.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QStyleFactory>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/qt/qt_test_app.h"
#include "window/view/field_style.h"

namespace pinplot {
namespace {

using testing::qtTestApp;

// The largest difference of any colour channel of any pixel (images of one size).
int largestDifference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32);
  int largest = 0;
  for (int row = 0; row < x.height(); ++row) {
    for (int column = 0; column < x.width(); ++column) {
      const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
      for (int shift : {0, 8, 16, 24}) largest = std::max(largest, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
    }
  }
  return largest;
}

struct PanelCase {
  const char* what;
  QColor base;
  bool enabled;
  bool readOnly;
};

TEST(FieldStyleTest, TextFieldsLookAsFusionDrawsThemInEveryColourAndState) {
  qtTestApp();
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  const std::unique_ptr<QStyle> kept(createWindowStyle());
  QLineEdit drawn, copied;
  drawn.setStyle(fusion.get());
  copied.setStyle(kept.get());
  const PanelCase cases[] = {
      {"a white field", Qt::white, true, false},
      {"slot A's blue", QColor(0x00, 0x00, 0xFF), true, false},
      {"slot B's red: the blue panel kept must not be shown", QColor(0xC0, 0x00, 0x00), true, false},
      {"blue again, from the kept panel", QColor(0x00, 0x00, 0xFF), true, false},
      {"a disabled field", Qt::white, false, false},
      {"a locked field", QColor(0xFF, 0xFF, 0x00), true, true},
  };
  for (const PanelCase& c : cases) {
    for (QLineEdit* edit : {&drawn, &copied}) {
      edit->resize(121, 29);
      edit->setText(QStringLiteral("KF7ABC-9"));
      QPalette palette = edit->palette();
      palette.setColor(QPalette::Base, c.base);
      edit->setPalette(palette);
      edit->setEnabled(c.enabled);
      edit->setReadOnly(c.readOnly);
    }
    const QImage expected = drawn.grab().toImage();
    // Twice: once drawn and kept, once copied from what was kept.
    for (int pass = 1; pass <= 2; ++pass) {
      const QImage shown = copied.grab().toImage();
      ASSERT_EQ(shown.size(), expected.size()) << c.what;
      // Antialiased edges copied rather than drawn in place may round a unit apart.
      EXPECT_LE(largestDifference(shown, expected), 2) << c.what << ", pass " << pass;
    }
  }
}

}  // namespace
}  // namespace pinplot
