#include "window/view/qr_code.h"

#include <qrencode.h>

#include <memory>

namespace pinplot {

namespace {

constexpr int kQuietZone = 4;

struct FreeQrCode {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

QImage qrCodeImage(const QString& text, int scale) {
  const QByteArray bytes = text.toUtf8();
  // Level M: a code a phone reads from a screen across the table, with room for a long token.
  const std::unique_ptr<QRcode, FreeQrCode> code(QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M));
  if (!code || scale < 1) return {};
  const int side = (code->width + 2 * kQuietZone) * scale;
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int y = 0; y < code->width; ++y) {
    for (int x = 0; x < code->width; ++x) {
      // The low bit of each byte is the module: 1 dark.
      if ((code->data[y * code->width + x] & 1) == 0) continue;
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) image.setPixel((x + kQuietZone) * scale + dx, (y + kQuietZone) * scale + dy, 0xFF000000);
      }
    }
  }
  return image;
}

}  // namespace pinplot
