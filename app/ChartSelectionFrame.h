#pragma once

#include <QWidget>

#include "common/SelectionFrame.h"

// The frame dragged over the chart image to choose the interval.
class ChartSelectionFrame : public SelectionFrame {
 public:
  ChartSelectionFrame(const QWidget& image, QWidget& frame) : image_(image), frame_(frame) {}

  int ImageLeft() const override { return image_.x(); }
  int ImageWidth() const override { return image_.width(); }
  int FrameLeft() const override { return frame_.x(); }
  void SetFrameLeft(int left) override { frame_.move(left, frame_.y()); }
  void SetFrameWidth(int width) override { frame_.resize(width, frame_.height()); }
  void SetFrameVisible(bool visible) override { frame_.setVisible(visible); }

 private:
  const QWidget& image_;
  QWidget& frame_;
};
