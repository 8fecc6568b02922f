#include "app/LiveDisplay.h"

#include <algorithm>

namespace {

// What a screen reader reads after the control's name, set when it changes.
void Describe(QWidget* control, const QString& text) {
  if (control->accessibleDescription() != text) control->setAccessibleDescription(text);
}

}  // namespace

LiveDisplay::LiveDisplay(QProgressBar& gauge, QLabel& engineSpeed, QLabel& vehicleSpeed,
                         QLabel& throttle)
    : gauge_(gauge), engineSpeed_(engineSpeed), vehicleSpeed_(vehicleSpeed), throttle_(throttle) {
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, &gauge_, [this] { ShowPending(); });
}

void LiveDisplay::SetLabelText(QLabel* label, std::string_view text) {
  pendingTexts_[label] = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  Schedule();
}

void LiveDisplay::SetGauge(int value) {
  pendingGauge_ = value;
  Schedule();
}

// Labels and the gauge change on every answer; they are shown from the event
// loop, so an answer's handling and the request that follows it never wait
// for text layout or a paint, and at most every kIntervalMs: a fast link's
// answers are not each laid out and painted, which no one could read.
void LiveDisplay::Schedule() {
  if (timer_.isActive()) return;
  const qint64 since = shown_.isValid() ? shown_.elapsed() : kIntervalMs;
  timer_.start(static_cast<int>(std::max<qint64>(0, kIntervalMs - since)));
}

void LiveDisplay::ShowPending() {
  shown_.start();
  for (const auto& [label, text] : pendingTexts_) {
    if (label->text() == text) continue;
    label->setText(text);
    label->adjustSize();
  }
  pendingTexts_.clear();
  if (pendingGauge_) gauge_.setValue(*pendingGauge_);
  pendingGauge_.reset();
  Describe(&gauge_, engineSpeed_.text());
  Describe(&vehicleSpeed_, vehicleSpeed_.text());
  Describe(&throttle_, throttle_.text());
}
