// The core's text is single bytes (as the radio, the files and the map programs use it); Qt's
// is Unicode. Bytes map one to one onto the first 256 code points and back.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace pinplot {

inline QString toQt(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string fromQt(const QString& text) { return text.toLatin1().toStdString(); }

}  // namespace pinplot
