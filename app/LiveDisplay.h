#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QTimer>
#include <map>
#include <optional>
#include <string_view>

// The live labels and the engine-speed gauge: what the logic asks them to
// show is kept and shown from the event loop, at most every kIntervalMs.
class LiveDisplay {
 public:
  // The shortest time between two showings of the labels and the gauge.
  static constexpr int kIntervalMs = 40;

  // The gauge is described with the engine speed its label shows, the live
  // values with their own texts.
  LiveDisplay(QProgressBar& gauge, QLabel& engineSpeed, QLabel& vehicleSpeed, QLabel& throttle);

  // A label's new text, shown when the event loop is next idle.
  void SetLabelText(QLabel* label, std::string_view text);
  // The gauge's new position, shown with the labels.
  void SetGauge(int value);

 private:
  void Schedule();
  void ShowPending();

  QProgressBar& gauge_;
  QLabel& engineSpeed_;
  QLabel& vehicleSpeed_;
  QLabel& throttle_;
  // The labels' texts and the gauge position asked for, shown when the loop is idle.
  std::map<QLabel*, QString> pendingTexts_;
  std::optional<int> pendingGauge_;
  QTimer timer_;
  QElapsedTimer shown_;
};
