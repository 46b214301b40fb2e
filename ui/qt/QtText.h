// Core text (one char32_t per character) to Qt and back.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvel::qt {

inline QString ToQString(std::u32string_view text) {
  return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u32string FromQString(const QString& text) { return text.toStdU32String(); }

// Colours of the design are &H00BBGGRR.
inline QColor ColorFromBgr(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace orvel::qt
