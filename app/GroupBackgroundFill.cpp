#include "app/GroupBackgroundFill.h"

#include <QEvent>
#include <QPainter>

GroupBackgroundFill::GroupBackgroundFill(QGroupBox& group, std::initializer_list<QWidget*> controls)
    : QObject(&group), group_(group) {
  for (QWidget* control : controls) {
    backgrounds_[control] = QPixmap();
    control->installEventFilter(this);
  }
}

// The background goes down first; the control then paints itself over it.
// It is drawn when first needed, once the window has its fonts and style.
bool GroupBackgroundFill::eventFilter(QObject* watched, QEvent* event) {
  QPixmap& background = backgrounds_[watched];
  switch (event->type()) {
    case QEvent::Show:  // here, since a progress bar's style resets it before its first showing
      static_cast<QWidget*>(watched)->setAttribute(Qt::WA_OpaquePaintEvent);
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::StyleChange:
    case QEvent::FontChange: background = QPixmap(); break;
    case QEvent::Paint: {
      auto* control = static_cast<QWidget*>(watched);
      if (background.isNull()) background = Behind(*control);
      QPainter(control).drawPixmap(0, 0, background);
      break;
    }
    default: break;
  }
  return false;
}

QPixmap GroupBackgroundFill::Behind(const QWidget& control) const {
  QPixmap behind(control.size());
  group_.render(&behind, QPoint(), QRegion(control.geometry()), QWidget::DrawWindowBackground);
  return behind;
}
