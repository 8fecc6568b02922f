#pragma once

#include <QGroupBox>
#include <QObject>
#include <QPixmap>
#include <initializer_list>
#include <map>

// Controls of a group box that change while polling paint what the group box
// shows behind them themselves, so that a change repaints the control alone:
// a repaint that reached the group box would draw its frame and caption
// again. What lies behind is the group box alone drawn on the control's
// rectangle, kept until the control moves, changes size, style or font.
class GroupBackgroundFill : public QObject {
 public:
  GroupBackgroundFill(QGroupBox& group, std::initializer_list<QWidget*> controls);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPixmap Behind(const QWidget& control) const;

  QGroupBox& group_;
  std::map<QObject*, QPixmap> backgrounds_;
};
