#include "chart/IntervalSelection.h"

#include <algorithm>

#include "common/IntervalText.h"

namespace {

// Seconds at an image column on the chart's time axis.
float SecondsAt(int x, float timeScale) {
  return static_cast<float>(static_cast<double>(x - RunChart::chartLeftMargin) / timeScale);
}

}  // namespace

IntervalSelection::IntervalSelection(SelectionFrame& frame, SessionView& view,
                                     const RunChart& chart, SelectedInterval& interval,
                                     char decimalSeparator)
    : frame_(frame),
      view_(view),
      chart_(chart),
      interval_(interval),
      decimalSeparator_(decimalSeparator) {}

void IntervalSelection::Arm() {
  frame_.SetFrameVisible(false);
  selecting_ = true;
}

void IntervalSelection::MouseDown(int x) {
  if (!selecting_) return;
  frame_.SetFrameWidth(1);
  frame_.SetFrameLeft(frame_.ImageLeft() + x);
  frame_.SetFrameVisible(true);
}

void IntervalSelection::MouseMove(int x) {
  if (!selecting_) return;
  frame_.SetFrameWidth(std::max(1, frame_.ImageLeft() + x - frame_.FrameLeft()));
}

void IntervalSelection::MouseUp(int x) {
  if (selecting_) CompleteSelection(x);
}

void IntervalSelection::CompleteSelection(int x) {
  const float timeScale = chart_.RunTimeScale().timeScale;
  selecting_ = false;
  interval_.selStart = SecondsAt(frame_.FrameLeft() - frame_.ImageLeft(), timeScale);
  interval_.selEnd = SecondsAt(x, timeScale);
  view_.ShowInterval(IntervalText(interval_, decimalSeparator_));
  view_.AllowExport();
}
