#include "app/RunView.h"

#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "app/NumberLocale.h"

namespace {

QColor RunColour(std::size_t run) {
  static const QColor kColours[RunView::kMostRuns] = {
      Qt::red,     QColor(0, 90, 200), QColor(0, 140, 0), QColor(230, 130, 0), QColor(140, 0, 160),
      Qt::darkCyan};
  return kColours[run % RunView::kMostRuns];
}

QLineSeries* Series(const QString& name, const QColor& colour, Qt::PenStyle style) {
  auto* series = new QLineSeries;
  series->setName(name);
  QPen pen(colour);
  pen.setWidthF(1.5);
  pen.setStyle(style);
  series->setPen(pen);
  return series;
}

QValueAxis* Axis(const QString& title) {
  auto* axis = new QValueAxis;
  axis->setTitleText(title);
  // With the chart's numbers localized, a format needs its precision (%g gives no label).
  axis->setLabelFormat("%.6g");
  return axis;
}

QChartView* View(QChart* chart, const QString& name, QWidget* parent) {
  chart->legend()->setAlignment(Qt::AlignBottom);
  auto* view = new QChartView(chart, parent);
  view->setRenderHint(QPainter::Antialiasing);
  view->setAccessibleName(name);
  view->setMinimumSize(720, 280);
  return view;
}

void Attach(QChart* chart, QLineSeries* series, QValueAxis* x, QValueAxis* y) {
  chart->addSeries(series);
  series->attachAxis(x);
  series->attachAxis(y);
}

}  // namespace

RunView::RunView(const std::vector<PullCurves>& runs, char decimalSeparator, QWidget* parent)
    : QDialog(parent), separator_(decimalSeparator), scroll_(new QScrollArea(this)) {
  setWindowTitle("Courbes");
  setAccessibleName("Courbes des enregistrements");
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(scroll_);
  scroll_->setWidget(Charts(runs));
  FitScreen(*scroll_->widget());
}

// The charts of the runs in place of the last ones.
void RunView::Draw(const std::vector<PullCurves>& runs) {
  scroll_->setWidget(Charts(runs));  // the last charts are deleted
}

QWidget* RunView::Charts(const std::vector<PullCurves>& runs) {
  auto* charts = new QWidget;
  auto* layout = new QVBoxLayout(charts);
  layout->addWidget(SpeedChart(runs));
  const bool channels = std::any_of(runs.begin(), runs.end(), [](const PullCurves& run) {
    return !run.throttle.empty() || !run.vehicleSpeed.empty();
  });
  if (channels) layout->addWidget(ChannelsChart(runs));
  layout->addWidget(TorqueChart(runs));
  auto* peaks = new QLabel(Peaks(runs), charts);
  peaks->setAccessibleName("Régimes des maxima");
  layout->addWidget(peaks);
  return charts;
}

// As large as the charts ask, within the screen: on a low screen (a laptop's
// 768 lines) they scroll rather than run off its bottom.
void RunView::FitScreen(const QWidget& charts) {
  const QRect room = screen()->availableGeometry();
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const QSize wanted = charts.sizeHint() + QSize(scrollBar, 0);
  constexpr int kFrameRoom = 64;  // the title bar and the frame around the dialog
  resize(std::min(wanted.width(), room.width()),
         std::min(wanted.height(), room.height() - kFrameRoom));
}

// The axes write their numbers as the window does.
QChart* RunView::NewChart(const QString& title) const {
  auto* chart = new QChart;
  chart->setTitle(title);
  chart->setLocalizeNumbers(true);
  chart->setLocale(NumberLocale(separator_));
  return chart;
}

QChartView* RunView::SpeedChart(const std::vector<PullCurves>& runs) {
  QChart* chart = NewChart("Régime en fonction du temps, depuis le début de l'accélération");
  QValueAxis* x = Axis("Temps (s)");
  QValueAxis* y = Axis("Régime (tr/min)");
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    QLineSeries* series = Series(QString::fromStdString(runs[i].name), RunColour(i), Qt::SolidLine);
    for (const SpeedPoint& p : runs[i].speed) series->append(p.seconds, p.rpm);
    Attach(chart, series, x, y);
  }
  x->applyNiceNumbers();
  y->applyNiceNumbers();
  return View(chart, "Régime en fonction du temps", this);
}

// Throttle (solid, left axis) and vehicle speed (dashed, right axis) of the
// runs that read them, against the speed chart's time.
QChartView* RunView::ChannelsChart(const std::vector<PullCurves>& runs) {
  QChart* chart =
      NewChart("Papillon (trait plein) et vitesse (tirets), depuis le début de l'accélération");
  QValueAxis* x = Axis("Temps (s)");
  QValueAxis* throttle = Axis("Papillon (%)");
  throttle->setRange(0, 100);
  throttle->setTickCount(6);
  QValueAxis* speed = Axis("Vitesse (km/h)");
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(throttle, Qt::AlignLeft);
  chart->addAxis(speed, Qt::AlignRight);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const QString name = QString::fromStdString(runs[i].name);
    if (!runs[i].throttle.empty()) {
      QLineSeries* series = Series(name + " (papillon)", RunColour(i), Qt::SolidLine);
      for (const ChannelPoint& p : runs[i].throttle) series->append(p.seconds, p.value);
      Attach(chart, series, x, throttle);
    }
    if (!runs[i].vehicleSpeed.empty()) {
      QLineSeries* series = Series(name + " (vitesse)", RunColour(i), Qt::DashLine);
      for (const ChannelPoint& p : runs[i].vehicleSpeed) series->append(p.seconds, p.value);
      Attach(chart, series, x, speed);
    }
  }
  x->applyNiceNumbers();
  speed->applyNiceNumbers();
  return View(chart, "Papillon et vitesse en fonction du temps", this);
}

QChartView* RunView::TorqueChart(const std::vector<PullCurves>& runs) {
  QChart* chart =
      NewChart("Couple (trait plein) et puissance (tirets) relatifs, en fonction du régime");
  QValueAxis* x = Axis("Régime (tr/min)");
  QValueAxis* y = Axis("% du maximum");
  y->setRange(0, 100);
  y->setTickCount(6);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const QString name = QString::fromStdString(runs[i].name);
    QLineSeries* torque = Series(name, RunColour(i), Qt::SolidLine);
    QLineSeries* power = Series(name + " (puissance)", RunColour(i), Qt::DashLine);
    for (const TorquePoint& p : runs[i].torque.points) {
      torque->append(p.rpm, p.torquePercent);
      power->append(p.rpm, p.powerPercent);
    }
    Attach(chart, torque, x, y);
    Attach(chart, power, x, y);
    chart->legend()->markers(power).first()->setVisible(false);  // one legend entry a run
  }
  x->applyNiceNumbers();
  return View(chart, "Couple et puissance relatifs", this);
}

QString RunView::Peaks(const std::vector<PullCurves>& runs) {
  QStringList lines;
  for (const PullCurves& run : runs) {
    const QString name = QString::fromStdString(run.name);
    if (run.torque.empty()) {
      lines << name + " : aucune accélération trouvée.";
    } else {
      lines << QString("%1 : couple maxi à %2 tr/min, puissance maxi à %3 tr/min.")
                   .arg(name)
                   .arg(std::lround(run.torque.peakTorqueRpm))
                   .arg(std::lround(run.torque.peakPowerRpm));
    }
  }
  return lines.join('\n');
}
