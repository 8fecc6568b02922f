#include "app/RunsDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QVBoxLayout>

#include "journal/KeptRuns.h"
#include "platform/MessageBoxes.h"
#include "platform/Trash.h"

namespace {

constexpr int kPathRole = Qt::UserRole;

QString Number(double value, int decimals) {
  return QLocale(QLocale::French).toString(value, 'f', decimals);
}

QStringList Columns(const KeptRun& run) {
  const QString start = QString::fromStdString(StartCaption(run.start));
  if (run.fault) {
    return {start, QString::fromStdString(run.interface),
            "illisible : " + QString::fromStdString(*run.fault)};
  }
  return {start,
          QString::fromStdString(run.interface),
          QString::number(run.samples),
          Number(run.seconds, 1) + " s",
          Number(run.rate, 1) + " Hz",
          QString::number(run.highestRpm) + " tr/min"};
}

}  // namespace

RunsDialog::RunsDialog(std::string folder, Actions actions, QWidget* parent)
    : QDialog(parent),
      folder_(std::move(folder)),
      actions_(std::move(actions)),
      list_(new QTreeWidget(this)) {
  setWindowTitle("Enregistrements");
  list_->setAccessibleName("Enregistrements conservés");
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setHeaderLabels(
      {"Début", "Interface", "Échantillons", "Durée", "Fréquence", "Régime maxi"});
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list_->setMinimumSize(640, 300);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  BuildButtons();
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { EnableButtons(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelected(); });
  Refresh();
}

void RunsDialog::BuildButtons() {
  auto* row = new QHBoxLayout;
  open_ = new QPushButton("Ouvrir", this);
  layOver_ = new QPushButton("Superposer", this);
  delete_ = new QPushButton("Supprimer", this);
  auto* close = new QPushButton("Fermer", this);
  for (QPushButton* button : {open_, layOver_, delete_, close}) {
    button->setAccessibleName(button->text());
    row->addWidget(button);
  }
  layOver_->setToolTip("Superposer les enregistrements choisis à celui de la fenêtre");
  connect(open_, &QPushButton::clicked, this, [this] { OpenSelected(); });
  connect(layOver_, &QPushButton::clicked, this, [this] { LayOverSelected(); });
  connect(delete_, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

void RunsDialog::Refresh() {
  list_->clear();
  for (const KeptRun& run : ListKeptRuns(folder_)) {
    auto* item = new QTreeWidgetItem(list_, Columns(run));
    item->setData(0, kPathRole, QString::fromStdString(run.path));
  }
  EnableButtons();
}

std::vector<std::string> RunsDialog::SelectedPaths() const {
  std::vector<std::string> paths;
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list_->topLevelItem(i);
    if (item->isSelected()) paths.push_back(item->data(0, kPathRole).toString().toStdString());
  }
  return paths;
}

void RunsDialog::EnableButtons() {
  const std::size_t selected = SelectedPaths().size();
  open_->setEnabled(selected == 1);
  layOver_->setEnabled(selected >= 1);
  delete_->setEnabled(selected >= 1);
}

void RunsDialog::OpenSelected() {
  const std::vector<std::string> paths = SelectedPaths();
  if (paths.size() == 1 && actions_.open) actions_.open(paths.front());
}

void RunsDialog::LayOverSelected() {
  const std::vector<std::string> paths = SelectedPaths();
  if (!paths.empty() && actions_.layOver) actions_.layOver(paths);
}

void RunsDialog::DeleteSelected() {
  for (QTreeWidgetItem* item : list_->selectedItems()) {
    const std::string path = item->data(0, kPathRole).toString().toStdString();
    if (actions_.mayDelete && !actions_.mayDelete(path)) continue;
    if (!Delete(path, item->text(0))) break;
  }
  Refresh();
}

// Asks first; where the desktop has no trash, asks again before removing for good.
bool RunsDialog::Delete(const std::string& path, const QString& caption) {
  const QString title = MessageBoxes::kApplicationTitle;
  if (QMessageBox::question(this, title,
                            "Mettre l'enregistrement du " + caption + " à la corbeille ?") !=
      QMessageBox::Yes) {
    return false;
  }
  if (Trash::MoveToTrash(path)) return true;
  if (QMessageBox::question(this, title,
                            "Pas de corbeille ici. Supprimer définitivement l'enregistrement du " +
                                caption + " ?") != QMessageBox::Yes) {
    return false;
  }
  if (Trash::Remove(path)) return true;
  QMessageBox::warning(this, title,
                       "L'enregistrement du " + caption + " n'a pas pu être supprimé.");
  return false;
}
