#include "platform/ImageCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdlib>

namespace {

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

QFont ChartFont() {
  QFont font("Liberation Sans");
  font.setPixelSize(11);
  return font;
}

}  // namespace

ImageCanvas::ImageCanvas(int width, int height)
    : image_(width, height, QImage::Format_RGB32), pen_(kBlack) {
  image_.fill(kWhite);
}

void ImageCanvas::MoveTo(int x, int y) {
  penX_ = x;
  penY_ = y;
}

// Bresenham from the pen position to (x, y), the end pixel left out.
void ImageCanvas::LineTo(int x, int y) {
  const int dx = std::abs(x - penX_);
  const int dy = -std::abs(y - penY_);
  const int stepX = penX_ < x ? 1 : -1;
  const int stepY = penY_ < y ? 1 : -1;
  int error = dx + dy;
  int px = penX_;
  int py = penY_;
  while (px != x || py != y) {
    Plot(px, py, pen_);
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      px += stepX;
    }
    if (doubled <= dx) {
      error += dx;
      py += stepY;
    }
  }
  MoveTo(x, y);
}

void ImageCanvas::TextOut(int x, int y, std::string_view text) {
  QPainter painter(&image_);
  const QFont font = ChartFont();
  painter.setFont(font);
  painter.setPen(QColor(kBlack));
  painter.drawText(x, y + QFontMetrics(font).ascent(),
                   QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void ImageCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  for (int x = x1; x < x2; ++x) {
    Plot(x, y1, pen_);
    Plot(x, y2 - 1, pen_);
  }
  for (int y = y1; y < y2; ++y) {
    Plot(x1, y, pen_);
    Plot(x2 - 1, y, pen_);
  }
  const int left = std::max(x1 + 1, 0);
  const int right = std::min(x2 - 1, Width());
  for (int y = std::max(y1 + 1, 0); y < std::min(y2 - 1, Height()); ++y) {
    for (int x = left; x < right; ++x) Plot(x, y, kWhite);
  }
}

void ImageCanvas::SetPenColor(PenColor color) {
  pen_ = color == PenColor::Red ? kRed : kBlack;
}

void ImageCanvas::Plot(int x, int y, QRgb color) {
  if (x >= 0 && x < Width() && y >= 0 && y < Height()) image_.setPixel(x, y, color);
}
