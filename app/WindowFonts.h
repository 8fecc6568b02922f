#pragma once

#include <QApplication>
#include <QFont>

// The window's fonts: "MS Sans Serif" and Arial drawn with the metric-compatible
// Liberation Sans, so captions fit their controls.
inline void SetWindowFonts() {
  QFont::insertSubstitution("MS Sans Serif", "Liberation Sans");
  QFont::insertSubstitution("Arial", "Liberation Sans");
  QFont font("MS Sans Serif");
  font.setPixelSize(11);
  QApplication::setFont(font);
}
