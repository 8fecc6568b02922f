#include "app/RunsWindows.h"

#include <utility>
#include <vector>

#include "platform/RunsFolder.h"

RunsWindows::RunsWindows(QWidget& window, Obd2Vantrel& logic, SessionLog& log,
                         std::function<std::string()> exportPath, char decimalSeparator,
                         OpenRun openRun)
    : window_(window),
      logic_(logic),
      openRun_(std::move(openRun)),
      curves_(logic, window),
      dyno_(window, logic, log, std::move(exportPath), decimalSeparator) {}

// The list stays open beside the window, as the curves do: a capture goes on meanwhile.
void RunsWindows::ShowRuns() {
  if (runsDialog_ == nullptr) {
    runsDialog_ =
        new RunsDialog(RunsFolder(),
                       {[this](const std::string& path) { openRun_(path); },
                        [this](const std::vector<std::string>& paths) {
                          curves_.Show(paths);
                          dyno_.LayOver(paths);
                        },
                        [this](const std::string& path) { return logic_.MayDeleteRun(path); }},
                       &window_);
  }
  runsDialog_->Refresh();
  runsDialog_->show();
  runsDialog_->raise();
}

void RunsWindows::IntervalChanged() {
  curves_.Follow();
  dyno_.RunChanged();
}
