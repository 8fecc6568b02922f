/*
 * Brings the remembered choices back into the window and the logic, then stores them again as the
 * user changes them. Values are set before their signals are connected, so restoring does not
 * write them back.
 */
#include "app/WindowChoices.h"

#include <optional>
#include <vector>

#include "platform/PortList.h"

void WindowChoices::SelectPort(WindowLayout& ui, Obd2Vantrel& logic) const {
  std::vector<std::string> entries;
  for (int i = 0; i < ui.ComComboBox1->count(); ++i) {
    entries.push_back(ui.ComComboBox1->itemText(i).toStdString());
  }
  const std::string port = RememberedChoices::PortToSelect(remembered_.Port(), entries,
                                                           PortList::FirstStartPort(entries));
  const QString text = QString::fromStdString(port);
  // findText gives -1 for a port that is not listed, which clears the selection; the name is then
  // shown as typed text.
  ui.ComComboBox1->setCurrentIndex(ui.ComComboBox1->findText(text));
  if (ui.ComComboBox1->currentIndex() < 0) ui.ComComboBox1->setEditText(text);
  logic.SelectPort(port);
}

void WindowChoices::Restore(QWidget& window, WindowLayout& ui, Obd2Vantrel& logic) {
  if (const std::optional<std::string> path = remembered_.ExportPath()) {
    ui.edExp->setText(QString::fromStdString(*path));
  }
  if (const std::optional<bool> interpolated = remembered_.Interpolated()) {
    (*interpolated ? ui.RadioButton2 : ui.RadioButton1)->setChecked(true);
  }
  QObject::connect(ui.edExp, &QLineEdit::textChanged, &window,
                   [this](const QString& path) { remembered_.SetExportPath(path.toStdString()); });
  QObject::connect(ui.RadioButton2, &QRadioButton::toggled, &window,
                   [this](bool on) { remembered_.SetInterpolated(on); });
  logic.SetSpeedRaiseWanted(remembered_.RaiseSpeed().value_or(true));
  ui.cbRpmOnly->setChecked(remembered_.EngineSpeedOnly().value_or(false));
  // Said once by hand, as the box is not yet connected. With nothing remembered it is unchecked,
  // so the other channels are wanted.
  logic.SetChannelsWanted(!ui.cbRpmOnly->isChecked());
  QObject::connect(ui.cbRpmOnly, &QCheckBox::toggled, &window, [this, &logic](bool alone) {
    remembered_.SetEngineSpeedOnly(alone);
    logic.SetChannelsWanted(!alone);
  });
}
