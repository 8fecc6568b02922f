#include "app/KeptRunsModel.h"

#include <QStringList>

#include "app/NumberLocale.h"

namespace {

const QStringList kColumns = {"Début", "Interface", "Échantillons",
                              "Durée", "Fréquence", "Régime maxi"};

// The interface and the bus protocol, which tells cars apart.
QString Interface(const KeptRun& run) {
  QString text = QString::fromStdString(run.interface);
  if (run.protocol.empty()) return text;
  return (text.isEmpty() ? QString() : text + ", ") + QString::fromStdString(run.protocol);
}

}  // namespace

KeptRunsModel::KeptRunsModel(char decimalSeparator, QObject* parent)
    : QAbstractTableModel(parent), separator_(decimalSeparator) {}

bool KeptRunsModel::SetRuns(std::vector<KeptRun> runs) {
  if (runs == runs_) return false;
  if (!SameFiles(runs, runs_)) {
    beginResetModel();
    runs_ = std::move(runs);
    endResetModel();
    return true;
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (runs[i] == runs_[i]) continue;
    runs_[i] = std::move(runs[i]);
    const int row = static_cast<int>(i);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
  }
  return true;
}

void KeptRunsModel::Remove(const std::string& path) {
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    if (runs_[i].path != path) continue;
    const int row = static_cast<int>(i);
    beginRemoveRows({}, row, row);
    runs_.erase(runs_.begin() + row);
    endRemoveRows();
    return;
  }
}

bool KeptRunsModel::SameFiles(const std::vector<KeptRun>& a, const std::vector<KeptRun>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const KeptRun& x, const KeptRun& y) { return x.path == y.path; });
}

int KeptRunsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(runs_.size());
}

int KeptRunsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(kColumns.size());
}

QVariant KeptRunsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const KeptRun& run = runs_[static_cast<std::size_t>(index.row())];
  if (role == kPathRole) return QString::fromStdString(run.path);
  if (role != Qt::DisplayRole) return {};
  return Text(run, index.column());
}

QString KeptRunsModel::Text(const KeptRun& run, int column) const {
  switch (column) {
    case 0: return QString::fromStdString(StartCaption(run.start));
    case 1: return Interface(run);
    default: break;
  }
  if (run.fault) return column == 2 ? "illisible : " + QString::fromStdString(*run.fault) : "";
  switch (column) {
    case 2: return QString::number(run.samples);
    case 3: return WithSeparator(run.seconds, 1, separator_) + " s";
    case 4: return WithSeparator(run.rate, 1, separator_) + " Hz";
    default: return QString::number(run.highestRpm) + " tr/min";
  }
}

QVariant KeptRunsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= kColumns.size()) return {};
  return kColumns[section];
}
