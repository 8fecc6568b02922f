#include "bench/BusyWindow.h"

#include <QProgressBar>

#include "app/ChartDescription.h"
#include "platform/ChartImage.h"

BusyWindow::BusyWindow(TForm1& form)
    : form_(form), canvas_(551, 175), chart_(canvas_, form.Logic().store()) {
  QObject::connect(&timer_, &QTimer::timeout, [this] { Redraw(); });
  timer_.start(kIntervalMs);
}

void BusyWindow::Redraw() {
  ++redraws_;
  chart_.DrawRunChart(form_.findChild<QProgressBar*>("pb2")->maximum());
  auto* image = form_.findChild<ChartImage*>("img1");
  image->update();
  image->setAccessibleDescription(
      QString::fromStdString(ChartDescription(form_.Logic().store(), ',')));
  const std::string count = std::to_string(redraws_);
  form_.View().ShowControlFigures(
      {count + " Hz", count + " (1o/s)", count + " (1o/s)", count + "s", 1});
}
