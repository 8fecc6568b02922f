#include "app/RunsDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/MessageBoxes.h"
#include "platform/RegionalSettings.h"
#include "platform/Trash.h"

RunsDialog::RunsDialog(std::string folder, Actions actions, QWidget* parent)
    : QDialog(parent),
      actions_(std::move(actions)),
      model_(DecimalSeparator()),
      reader_(std::move(folder), [this](std::vector<KeptRun> runs) { ShowRuns(std::move(runs)); }),
      list_(new QTreeView(this)),
      status_(new QLabel(this)) {
  setWindowTitle("Enregistrements");
  list_->setAccessibleName("Enregistrements conservés");
  list_->setModel(&model_);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Columns as wide as the rows in sight need: measuring thousands would hold the window.
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  list_->header()->setResizeContentsPrecision(0);
  list_->setMinimumSize(640, 300);
  status_->setAccessibleName("État de la liste");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(status_);
  BuildButtons();
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { EnableButtons(); });
  connect(list_, &QTreeView::doubleClicked, this, [this] { OpenSelected(); });
  follow_.setInterval(kFollowMs);
  connect(&follow_, &QTimer::timeout, this, [this] { Refresh(); });
  Refresh();
}

// Only a list in sight follows the folder; shown again, it is read at once.
void RunsDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Refresh();
  follow_.start();
}

void RunsDialog::hideEvent(QHideEvent* event) {
  follow_.stop();
  QDialog::hideEvent(event);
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
  if (model_.runs().empty()) status_->setText("Lecture du dossier des enregistrements…");
  reader_.Refresh();
}

// The runs chosen stay chosen where they are still listed.
void RunsDialog::ShowRuns(std::vector<KeptRun> runs) {
  const std::vector<std::string> selected = SelectedPaths();
  if (model_.SetRuns(std::move(runs))) Select(selected);
  const std::size_t count = model_.runs().size();
  status_->setText(count == 0   ? QString("Aucun enregistrement.")
                   : count == 1 ? QString("1 enregistrement.")
                                : QString("%1 enregistrements.").arg(count));
  EnableButtons();
}

void RunsDialog::Select(const std::vector<std::string>& paths) {
  QItemSelection selection;
  for (int row = 0; row < model_.rowCount(); ++row) {
    const std::string& path = model_.runs()[static_cast<std::size_t>(row)].path;
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) continue;
    selection.select(model_.index(row, 0), model_.index(row, model_.columnCount() - 1));
  }
  list_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

std::vector<std::string> RunsDialog::SelectedPaths() const {
  QModelIndexList rows = list_->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end(),
            [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  std::vector<std::string> paths;
  for (const QModelIndex& row : rows) {
    paths.push_back(model_.runs()[static_cast<std::size_t>(row.row())].path);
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

// A run deleted leaves the list at once; the folder is then read again.
void RunsDialog::DeleteSelected() {
  for (const std::string& path : SelectedPaths()) {
    // A question box lets the list follow the folder meanwhile.
    const auto run = std::find_if(model_.runs().begin(), model_.runs().end(),
                                  [&](const KeptRun& r) { return r.path == path; });
    if (run == model_.runs().end()) continue;
    const QString caption = QString::fromStdString(StartCaption(run->start));
    if (actions_.mayDelete && !actions_.mayDelete(path)) continue;
    if (!Delete(path, caption)) break;
    model_.Remove(path);
  }
  EnableButtons();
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
