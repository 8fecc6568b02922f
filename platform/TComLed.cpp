#include "platform/TComLed.h"

#include <QPainter>

TComLed::TComLed(Colour colour, QWidget* parent)
    : QWidget(parent), colour_(colour == Colour::Green ? QColor(0, 200, 0) : QColor(230, 0, 0)) {
  offTimer_.setSingleShot(true);
  connect(&offTimer_, &QTimer::timeout, this, [this] { Switch(false); });
}

void TComLed::SetOn(bool on) {
  if (on) {
    offTimer_.stop();
    if (!on_) litSince_.start();
    Switch(true);
    return;
  }
  if (!on_) return;
  const qint64 lit = litSince_.elapsed();
  if (lit >= kMinimumOnMs) {
    Switch(false);
  } else if (!offTimer_.isActive()) {
    offTimer_.start(static_cast<int>(kMinimumOnMs - lit));
  }
}

void TComLed::Switch(bool on) {
  if (on == on_) return;
  on_ = on;
  setAccessibleDescription(on ? "allumé" : "éteint");
  // Only the lamp changes: what overlaps the widget's corners stays as drawn.
  update(Lamp().toAlignedRect().adjusted(-1, -1, 1, 1));
}

QRectF TComLed::Lamp() const {
  const int d = qMin(width(), height()) - 6;
  return QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d);
}

void TComLed::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor fill = on_ ? colour_ : colour_.darker(350);
  const QRectF lamp = Lamp();
  const qreal d = lamp.width();
  painter.setPen(QPen(QColor(90, 90, 90), 1));
  painter.setBrush(fill);
  painter.drawEllipse(lamp);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(255, 255, 255, on_ ? 150 : 60));
  painter.drawEllipse(QRectF(lamp.x() + d * 0.25, lamp.y() + d * 0.18, d * 0.3, d * 0.25));
}
