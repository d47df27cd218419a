// A text as a QR code image, made by libqrencode: black modules on white with the four-module quiet
// zone the standard asks for, each module `scale` pixels square.
#pragma once

#include <QImage>
#include <QString>

namespace pinplot {

// A null image when the text cannot be encoded (too long for a QR code).
QImage qrCodeImage(const QString& text, int scale);

}  // namespace pinplot
