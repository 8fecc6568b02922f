/*
 * Edits a car's settings in a form: the constructor fills the fields from the settings it is
 * given, Settings reads them back into a new object, and accept checks the tyre size before the
 * dialog may close. Fields for optional numbers use the box's lowest value as "not given" and show
 * a text in place of the number there. The caller's settings are left untouched, so a cancel needs
 * no undoing.
 */
#include "app/VehicleDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "analysis/TyreSize.h"

namespace {

// The order of the rows in the list. Each row carries its enum value as data, so the order can
// change without altering what Settings returns.
constexpr CorrectionStandard kStandards[] = {CorrectionStandard::kJ1349,
                                             CorrectionStandard::kDin70020,
                                             CorrectionStandard::kR85, CorrectionStandard::kNone};

QString Of(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The decimals are set first because Qt rounds the range and the value to them: with its default
// of two, a value of 0.0125 would be kept as 0.01. The value comes last, as it is clamped to the
// range in force.
QDoubleSpinBox* VehicleDialog::Spin(const char* name, const QString& accessible, double low,
                                    double high, int decimals, double step, double value) {
  auto* spin = new QDoubleSpinBox(this);
  spin->setObjectName(name);
  spin->setAccessibleName(accessible);
  spin->setDecimals(decimals);
  spin->setRange(low, high);
  spin->setSingleStep(step);
  spin->setValue(value);
  return spin;
}

VehicleDialog::VehicleDialog(const VehicleSettings& s, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Véhicule");
  setAccessibleName("Réglages du véhicule");
  const VehicleSettings defaults;
  mass_ = Spin("mass", "Masse avec le conducteur", 100, 10000, 0, 10, s.massKg);
  mass_->setSuffix(" kg");
  cda_ = Spin("cda", "Surface de traînée Cx·S", 0.05, 5, 3, 0.01, s.cdaM2);
  cda_->setSuffix(" m²");
  crr_ = Spin("crr", "Coefficient de résistance au roulement", 0, 0.1, 4, 0.001, s.crr);
  // No inertia given becomes 0, the minimum, which the box shows as "selon le rapport" instead of
  // a number.
  inertia_ =
      Spin("inertia", "Inertie des pièces tournantes", 0, 100, 1, 0.5, s.inertiaPct.value_or(0.0));
  inertia_->setSuffix(" %");
  inertia_->setSpecialValueText("selon le rapport");
  tyre_ = new QLineEdit(QString::fromStdString(s.tyre), this);
  tyre_->setObjectName("tyre");
  tyre_->setAccessibleName("Dimension des pneus");
  tyre_->setPlaceholderText("205/55 R16");
  supercharged_ = new QCheckBox("Moteur suralimenté (turbo, compresseur)", this);
  supercharged_->setObjectName("supercharged");
  supercharged_->setAccessibleName("Moteur suralimenté");
  supercharged_->setChecked(s.supercharged);
  standard_ = new QComboBox(this);
  standard_->setObjectName("standard");
  standard_->setAccessibleName("Norme de correction");
  for (CorrectionStandard standard : kStandards) {
    standard_->addItem(Of(StandardName(standard)), static_cast<int>(standard));
    // The row just added is the last one, so its index is count() - 1.
    if (standard == s.standard) standard_->setCurrentIndex(standard_->count() - 1);
  }
  kmhPer1000_ =
      Spin("kmhPer1000", "Vitesse à 1000 tr/min", 0, 100, 2, 0.1, s.kmhPer1000Rpm.value_or(0.0));
  kmhPer1000_->setSuffix(" km/h");
  kmhPer1000_->setSpecialValueText("non indiquée");
  problem_ = new QLabel(this);
  problem_->setObjectName("problem");
  problem_->setAccessibleName("Problème de saisie");
  problem_->hide();

  auto* form = new QFormLayout;
  // The defaults written as the boxes write their numbers.
  const QLocale numbers = cda_->locale();
  form->addRow(
      "Masse avec conducteur (défaut " + numbers.toString(defaults.massKg, 'g', 6) + " kg) :",
      mass_);
  form->addRow("Cx·S (défaut " + numbers.toString(defaults.cdaM2, 'g', 6) + " m²) :", cda_);
  form->addRow("Résistance au roulement (défaut " + numbers.toString(defaults.crr, 'g', 6) + ") :",
               crr_);
  form->addRow("Inertie tournante, % de la masse :", inertia_);
  form->addRow("Pneus (facultatif) :", tyre_);
  form->addRow("", supercharged_);
  form->addRow("Correction (défaut SAE J1349) :", standard_);
  form->addRow("Vitesse à 1000 tr/min (régime seul) :", kmhPer1000_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setAccessibleName("Valider");
  buttons->button(QDialogButtonBox::Cancel)->setAccessibleName("Annuler");
  connect(buttons, &QDialogButtonBox::accepted, this, &VehicleDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &VehicleDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(problem_);
  layout->addWidget(buttons);
}

VehicleSettings VehicleDialog::Settings() const {
  VehicleSettings s;
  s.massKg = mass_->value();
  s.cdaM2 = cda_->value();
  s.crr = crr_->value();
  // At the minimum the optional stays empty: 0 % gives no value and 0.5 % gives 0.5. The same test
  // serves the speed at 1000 rpm below.
  if (inertia_->value() > inertia_->minimum()) s.inertiaPct = inertia_->value();
  s.tyre = tyre_->text().trimmed().toStdString();
  s.supercharged = supercharged_->isChecked();
  s.standard = static_cast<CorrectionStandard>(standard_->currentData().toInt());
  if (kmhPer1000_->value() > kmhPer1000_->minimum()) s.kmhPer1000Rpm = kmhPer1000_->value();
  return s;
}

// A tyre size not in the wall's form is said, and the dialog stays.
void VehicleDialog::accept() {
  const std::string tyre = tyre_->text().trimmed().toStdString();
  // An empty size passes, as the field is optional. Otherwise the trimmed text must give a radius;
  // Settings trims the same way, so what was checked is what is kept.
  if (!tyre.empty() && !TyreRadiusM(tyre)) {
    problem_->setText("Pneus : écrire la dimension comme sur le flanc, par exemple 205/55 R16.");
    problem_->show();
    tyre_->setFocus();
    return;
  }
  // Only this call closes the dialog as accepted.
  QDialog::accept();
}
