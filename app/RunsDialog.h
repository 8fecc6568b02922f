#pragma once

#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

// The kept runs of the runs folder, newest first, with their figures: one
// is opened in the window, some are laid over the run shown, or deleted (to
// the desktop's trash, after a confirmation).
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

  void Refresh();

 private:
  void BuildButtons();
  std::vector<std::string> SelectedPaths() const;
  void OpenSelected();
  void LayOverSelected();
  void DeleteSelected();
  bool Delete(const std::string& path, const QString& caption);
  void EnableButtons();

  std::string folder_;
  Actions actions_;
  QTreeWidget* list_;
  QPushButton* open_ = nullptr;
  QPushButton* layOver_ = nullptr;
  QPushButton* delete_ = nullptr;
};
