/*
 * Sends mouse events straight to the chart widget and checks the x positions it reports and the
 * picture it paints from its canvas. The three callbacks write to one list, so the order of the
 * reports is checked along with their values.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <string>
#include <vector>

#include "platform/ChartImage.h"
#include "platform/ImageCanvas.h"

namespace {

class ChartImageTest : public ::testing::Test {
 protected:
  ChartImageTest() {
    image.SetOnMouseDown([this](int x) { reports.push_back("down " + std::to_string(x)); });
    image.SetOnMouseMove([this](int x) { reports.push_back("move " + std::to_string(x)); });
    image.SetOnMouseUp([this](int x) { reports.push_back("up " + std::to_string(x)); });
  }

  void Send(QEvent::Type type, double x, Qt::MouseButton button, Qt::MouseButtons held) {
    // The second point is the global position. It is offset by 153, so a report that used it in
    // place of the local x would show 235 for 82.
    QMouseEvent event(type, QPointF(x, 40), QPointF(x + 153, 140), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&image, &event);
  }

  // Declared before image, which is built on it and takes its size.
  ImageCanvas canvas{551, 175};
  ChartImage image{canvas};
  std::vector<std::string> reports;
};

TEST_F(ChartImageTest, IsTheImageNamedImg1WithTheCanvasSizeAndTracksTheMouse) {
  EXPECT_EQ(image.accessibleName(), "img1");
  EXPECT_EQ(image.size(), QSize(551, 175));
  EXPECT_TRUE(image.hasMouseTracking());
}

TEST_F(ChartImageTest, ReportsPressMovesAndReleaseWithUnclampedX) {
  Send(QEvent::MouseMove, 20, Qt::NoButton, Qt::NoButton);
  Send(QEvent::MouseButtonPress, 82, Qt::LeftButton, Qt::LeftButton);
  Send(QEvent::MouseMove, -12, Qt::NoButton, Qt::LeftButton);
  Send(QEvent::MouseMove, 600.4, Qt::NoButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, 640, Qt::LeftButton, Qt::NoButton);
  // Positions outside the 551 pixel width come through as they are, -12 and 640, so a drag can be
  // followed past the edges. The fraction of 600.4 is dropped.
  EXPECT_EQ(reports,
            (std::vector<std::string>{"move 20", "down 82", "move -12", "move 600", "up 640"}));
}

TEST_F(ChartImageTest, PaintsTheCanvasPicture) {
  canvas.SetPenColor(PenColor::Red);
  canvas.MoveTo(0, 10);
  canvas.LineTo(551, 10);
  const QImage shown = image.grab().toImage();
  EXPECT_EQ(shown.pixel(300, 10), qRgb(255, 0, 0));
  // The pen is one pixel thick: the row below the line keeps the white background.
  EXPECT_EQ(shown.pixel(300, 11), qRgb(255, 255, 255));
}

}  // namespace
