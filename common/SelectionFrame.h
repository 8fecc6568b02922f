#pragma once

// The selection frame bvSelec over the chart and the chart image's position,
// both in the coordinates of the group that holds them.
class SelectionFrame {
 public:
  virtual ~SelectionFrame() = default;
  virtual int ImageLeft() const = 0;
  virtual int ImageWidth() const = 0;
  virtual int FrameLeft() const = 0;
  virtual void SetFrameLeft(int left) = 0;
  virtual void SetFrameWidth(int width) = 0;
  virtual void SetFrameVisible(bool visible) = 0;
};
