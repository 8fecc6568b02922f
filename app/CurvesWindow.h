#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "analysis/PullCurves.h"
#include "app/RunView.h"
#include "core/Obd2Vantrel.h"

// The one curves' view of the window: "Courbes" and "Superposer" draw it
// again rather than open another, and while it is open it follows the run in
// the window (a run opened, a capture ended, another interval chosen), the
// kept runs laid over it staying as they were read.
class CurvesWindow : public QObject {
 public:
  CurvesWindow(const Obd2Vantrel& logic, QWidget& window);

  // The run in the window and those kept runs over it; none: the run alone.
  void Show(const std::vector<std::string>& laidOver);
  // The window's run or interval changed: drawn again once the window is idle.
  void Follow();

 private:
  // The run in the window over the interval chosen, else its pull found.
  std::vector<PullCurves> Runs() const;
  void Draw();

  const Obd2Vantrel& logic_;
  QWidget& window_;
  std::vector<PullCurves> laidOver_;
  QPointer<RunView> view_;
  QTimer follow_;
};
