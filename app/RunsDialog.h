#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <string>
#include <vector>

#include "app/KeptRunsModel.h"
#include "app/KeptRunsReader.h"

// The kept runs of the runs folder, newest first, with their figures: one
// is opened in the window, some are laid over the run shown, or deleted (to
// the desktop's trash, after a confirmation). The folder is read on a
// thread of its own: the window and a capture go on meanwhile. While it is
// shown the list follows the folder: a run made or deleted meanwhile.
class RunsDialog : public QDialog {
  Q_OBJECT

 public:
  struct Actions {
    std::function<void(const std::string& path)> open;
    std::function<void(const std::vector<std::string>& paths)> layOver;
    // False: that run is not to be deleted (the one being recorded), said by the caller.
    std::function<bool(const std::string& path)> mayDelete;
  };
  RunsDialog(std::string folder, Actions actions, QWidget* parent = nullptr);

  // Reads the folder again; the list follows once it is read.
  void Refresh();
  // The runs chosen, in the list's order.
  std::vector<std::string> SelectedPaths() const;
  // False while the folder is being read.
  bool listed() const { return !reader_.reading(); }

  static constexpr int kFollowMs = 2000;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildButtons();
  void ShowRuns(std::vector<KeptRun> runs);
  void Select(const std::vector<std::string>& paths);
  void OpenSelected();
  void LayOverSelected();
  void DeleteSelected();
  bool Delete(const std::string& path, const QString& caption);
  void EnableButtons();

  Actions actions_;
  KeptRunsModel model_;
  KeptRunsReader reader_;
  QTreeView* list_;
  QLabel* status_;
  QPushButton* open_ = nullptr;
  QPushButton* layOver_ = nullptr;
  QPushButton* delete_ = nullptr;
  QTimer follow_;
};
