#include "app/PowerView.h"

#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QPixmap>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "core/PowerCurveCsv.h"
#include "core/WheelPowerLines.h"

namespace {

QColor RunColour(std::size_t run) {
  static const QColor kColours[] = {
      Qt::red,     QColor(0, 90, 200), QColor(0, 140, 0), QColor(230, 130, 0), QColor(140, 0, 160),
      Qt::darkCyan};
  return kColours[run % std::size(kColours)];
}

QString Of(const std::string& text) {
  return QString::fromStdString(text);
}

QLineSeries* Series(const QString& name, const QColor& colour, Qt::PenStyle style, double width) {
  auto* series = new QLineSeries;
  series->setName(name);
  QPen pen(colour);
  pen.setWidthF(width);
  pen.setStyle(style);
  series->setPen(pen);
  return series;
}

QValueAxis* Axis(const QString& title, double high) {
  auto* axis = new QValueAxis;
  axis->setTitleText(title);
  axis->setLabelFormat("%g");
  axis->setRange(0.0, high);
  return axis;
}

// A round top above the highest value: the next multiple of 20.
double Top(double highest) {
  return std::max(20.0, std::ceil(highest * 1.05 / 20.0) * 20.0);
}

// The air and the correction as the legend says them.
std::string Conditions(const WheelPowerCurve& c, char separator) {
  std::string text;
  if (c.correction.applied) {
    text = std::string(StandardName(c.correction.standard)) + " ×" +
           Decimal(c.correction.factor, 3, separator);
  } else {
    text = "sans correction";
  }
  if (c.intakeAirC && c.baroKpa) {
    text += ", " + Decimal(*c.intakeAirC, 0, separator) + " °C, " +
            Decimal(*c.baroKpa, 0, separator) + " kPa";
  } else {
    text += ", air non enregistré";
  }
  return text + ", " + Decimal(c.massKg, 0, separator) + " kg";
}

// A plain text under the chart, wrapped, named for screen readers.
QLabel* TextUnder(const QString& accessibleName, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setAccessibleName(accessibleName);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  return label;
}

std::string DefaultSaid(bool isDefault) {
  return isDefault ? " (défaut)" : "";
}

}  // namespace

PowerView::PowerView(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Puissance");
  setAccessibleName("Puissance et couple à la roue");
  view_ = new QChartView(new QChart, this);
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setAccessibleName("Courbes de puissance et de couple");
  view_->setMinimumSize(760, 420);
  peaks_ = TextUnder("Maxima de puissance et de couple", this);
  partial_ = TextUnder("Accélération incomplète", this);
  partial_->setStyleSheet("color: #c00000; font-weight: bold;");
  partial_->hide();
  notes_ = TextUnder("Conditions de la mesure", this);
  status_ = new QLabel(this);
  status_->setAccessibleName("Fichier écrit");
  saveImage_ = new QPushButton("Enregistrer l'image", this);
  saveImage_->setAccessibleName("Enregistrer l'image");
  exportCurve_ = new QPushButton("Exporter la courbe", this);
  exportCurve_->setAccessibleName("Exporter la courbe");
  connect(saveImage_, &QPushButton::clicked, this, [this] { SaveImage(); });
  connect(exportCurve_, &QPushButton::clicked, this, [this] { ExportCurve(); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(saveImage_);
  buttons->addWidget(exportCurve_);
  buttons->addWidget(status_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(view_, 1);
  layout->addWidget(peaks_);
  layout->addWidget(partial_);
  layout->addWidget(notes_);
  layout->addLayout(buttons);
}

void PowerView::Show(std::vector<PowerRun> runs, const VehicleSettings& vehicle,
                     const std::string& exportPath, char decimalSeparator) {
  runs_ = std::move(runs);
  vehicle_ = vehicle;
  exportPath_ = exportPath;
  separator_ = decimalSeparator;
  QChart* old = view_->chart();
  view_->setChart(Chart());
  delete old;
  QStringList peaks;
  QStringList partial;
  for (const PowerRun& run : runs_) {
    if (run.curve.empty()) {
      peaks << Of(run.name + " : pas de puissance, " + run.curve.missing + ".");
      continue;
    }
    for (const std::string& line : WheelPowerLines(run.curve, separator_)) {
      const bool flag = line.starts_with("Accélération incomplète");
      (flag ? partial : peaks) << Of(run.name + " : " + line);
    }
  }
  peaks_->setText(peaks.join('\n'));
  partial_->setText(partial.join('\n'));
  partial_->setVisible(!partial.isEmpty());
  notes_->setText(Notes());
  exportCurve_->setEnabled(!runs_.empty() && !runs_.front().curve.empty());
  status_->clear();
}

QChart* PowerView::Chart() const {
  auto* chart = new QChart;
  chart->setTitle("Puissance et couple à la roue (couple ramené au régime moteur)");
  chart->legend()->setAlignment(Qt::AlignBottom);
  chart->legend()->setShowToolTips(true);
  double topKw = 0.0, topNm = 0.0, lowRpm = 1e9, highRpm = 0.0;
  for (const PowerRun& run : runs_) {
    for (const PowerPoint& p : run.curve.points) {
      topKw = std::max({topKw, p.wheelKw, p.correctedKw});
      topNm = std::max({topNm, p.torqueNm, p.correctedTorqueNm});
      lowRpm = std::min(lowRpm, p.rpm);
      highRpm = std::max(highRpm, p.rpm);
    }
  }
  if (highRpm <= lowRpm) lowRpm = 0.0, highRpm = 7000.0;
  auto* rpm = Axis("Régime (tr/min)", highRpm);
  rpm->setRange(std::floor(lowRpm / 500.0) * 500.0, std::ceil(highRpm / 500.0) * 500.0);
  auto* kw = Axis("Puissance (kW)", Top(topKw));
  auto* ch = Axis("Puissance (ch)", Top(topKw) * 1000.0 / kWattsPerCh);
  ch->setLabelFormat("%.0f");  // the same height as the kW axis: its ticks fall between whole ch
  auto* nm = Axis("Couple (N·m)", Top(topNm));
  chart->addAxis(rpm, Qt::AlignBottom);
  chart->addAxis(kw, Qt::AlignLeft);
  chart->addAxis(ch, Qt::AlignLeft);
  chart->addAxis(nm, Qt::AlignRight);
  const auto attach = [chart, rpm](QLineSeries* series, QValueAxis* y) {
    chart->addSeries(series);
    series->attachAxis(rpm);
    series->attachAxis(y);
  };
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    const WheelPowerCurve& c = runs_[i].curve;
    if (c.empty()) continue;
    const QColor colour = RunColour(i);
    const bool corrected = c.correction.applied;
    auto* power =
        Series(Of(runs_[i].name + " : " + Conditions(c, separator_)), colour, Qt::SolidLine, 2.0);
    auto* torque = Series(Of(runs_[i].name + " : N·m"), colour, Qt::DashDotLine, 1.5);
    auto* measured =
        corrected ? Series(Of(runs_[i].name + " : kW non corrigés"), colour, Qt::DashLine, 1.0)
                  : nullptr;
    for (const PowerPoint& p : c.points) {
      power->append(p.rpm, p.correctedKw);
      torque->append(p.rpm, p.correctedTorqueNm);
      if (measured) measured->append(p.rpm, p.wheelKw);
    }
    attach(power, kw);
    if (measured) attach(measured, kw);
    attach(torque, nm);
    // One legend entry a run, its conditions; the notes say the lines' styles.
    for (QLineSeries* series : {measured, torque}) {
      if (series == nullptr) continue;
      for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(false);
    }
  }
  return chart;
}

// What the figures rest on, each default said as one.
QString PowerView::Notes() const {
  const VehicleSettings defaults;
  const char s = separator_;
  std::string text = "Masse " + Decimal(vehicle_.massKg, 0, s) + " kg" +
                     DefaultSaid(vehicle_.massKg == defaults.massKg) + ", Cx·S " +
                     Decimal(vehicle_.cdaM2, 2, s) + " m²" +
                     DefaultSaid(vehicle_.cdaM2 == defaults.cdaM2) + ", Crr " +
                     Decimal(vehicle_.crr, 3, s) + DefaultSaid(vehicle_.crr == defaults.crr);
  if (!runs_.empty() && !runs_.front().curve.empty()) {
    const WheelPowerCurve& c = runs_.front().curve;
    text += ", inertie " + Decimal(c.inertiaPct, 1, s) + " %" +
            (c.inertiaFromSettings ? std::string()
             : c.overallRatio      ? " (selon le rapport " + Decimal(*c.overallRatio, 2, s) + ")"
                                   : std::string(" (défaut, pneus non indiqués)"));
    text += " ; " + Decimal(c.kmhPer1000Rpm, 1, s) + " km/h à 1000 tr/min" +
            (c.ratioSource == RatioSource::kFitted ? " ajustés sur la vitesse enregistrée (écart " +
                                                         Decimal(c.ratioDriftPct, 1, s) + " %)"
                                                   : std::string(" indiqués"));
    text += c.densityAssumed ? " ; air non enregistré : 1,2 kg/m³ supposé"
                             : " ; air sec supposé : " + Decimal(c.airDensity, 3, s) + " kg/m³";
    if (c.roadLoad) text += " ; résistance à l'avancement mesurée en roue libre";
  }
  text +=
      ". Traits pleins : puissance corrigée ; tirets : non corrigée ; traits mixtes : couple"
      " corrigé. Puissance à la roue : plus basse que la puissance du constructeur (au "
      "vilebrequin) "
      "des pertes de la transmission.";
  return Of(text);
}

void PowerView::Say(const QString& text) {
  status_->setText(text);
}

bool PowerView::SaveImage() {
  const std::string path = PowerFilePath(exportPath_, ".png");
  if (path.empty()) {
    Say("Indiquez d'abord le fichier d'export : l'image va à côté.");
    return false;
  }
  const std::string partial = path + ".part";
  if (!view_->grab().save(Of(partial), "PNG")) {
    Say(Of("Image non enregistrée : écriture impossible dans " + partial));
    return false;
  }
  std::string error;
  if (!PutInPlace(partial, path, error)) {
    Say(Of("Image non enregistrée : " + error));
    return false;
  }
  Say(Of("Image enregistrée : " + path));
  return true;
}

bool PowerView::ExportCurve() {
  const std::string path = PowerFilePath(exportPath_, ".csv");
  if (path.empty()) {
    Say("Indiquez d'abord le fichier d'export : la courbe va à côté.");
    return false;
  }
  if (runs_.empty() || runs_.front().curve.empty()) {
    Say("Pas de courbe de puissance à exporter.");
    return false;
  }
  std::string error;
  if (!WriteWhole(path, PowerCurveCsv(runs_.front().curve), error)) {
    Say(Of("Courbe non exportée : " + error));
    return false;
  }
  Say(Of("Courbe exportée : " + path));
  return true;
}
