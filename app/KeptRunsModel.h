#pragma once

#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "journal/KeptRuns.h"

// The kept runs as the list shows them, a row a run: its start, interface
// and bus protocol, samples, duration, rate and highest engine speed, or why it does not read.
// Its figures are written with the window's decimal separator.
// A new list changes only the rows that differ where the runs are the same
// files in the same order, so that a list refreshed keeps its place.
class KeptRunsModel : public QAbstractTableModel {
 public:
  static constexpr int kPathRole = Qt::UserRole;

  explicit KeptRunsModel(char decimalSeparator, QObject* parent = nullptr);

  // True when the rows changed.
  bool SetRuns(std::vector<KeptRun> runs);
  void Remove(const std::string& path);
  const std::vector<KeptRun>& runs() const { return runs_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  static bool SameFiles(const std::vector<KeptRun>& a, const std::vector<KeptRun>& b);
  QString Text(const KeptRun& run, int column) const;

  char separator_;
  std::vector<KeptRun> runs_;
};
