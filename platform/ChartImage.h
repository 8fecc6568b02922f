#pragma once

#include <QWidget>
#include <functional>
#include <utility>

#include "platform/ImageCanvas.h"

class QMouseEvent;
class QPaintEvent;

// The chart image img1: shows the canvas's picture and reports the mouse with
// x in its own pixels. Moves are reported with or without a button held; a
// drag begun on it keeps reporting outside it (x may be negative or beyond
// the width). Call update() after drawing on the canvas.
class ChartImage : public QWidget {
  Q_OBJECT

 public:
  using MouseHandler = std::function<void(int x)>;

  ChartImage(const ImageCanvas& canvas, QWidget* parent = nullptr);

  void SetOnMouseDown(MouseHandler handler) { onMouseDown_ = std::move(handler); }
  void SetOnMouseMove(MouseHandler handler) { onMouseMove_ = std::move(handler); }
  void SetOnMouseUp(MouseHandler handler) { onMouseUp_ = std::move(handler); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  const ImageCanvas& canvas_;
  MouseHandler onMouseDown_;
  MouseHandler onMouseMove_;
  MouseHandler onMouseUp_;
};
