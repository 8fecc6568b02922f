#pragma once

#include <QImage>
#include <string_view>

#include "common/Canvas.h"

// The chart's drawing surface: a persistent image, white at creation. Lines
// and rectangles are set pixel by pixel so their end pixels are exact.
class ImageCanvas : public Canvas {
 public:
  ImageCanvas(int width, int height);

  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void TextOut(int x, int y, std::string_view text) override;
  void Rectangle(int x1, int y1, int x2, int y2) override;
  void SetPenColor(PenColor color) override;

  const QImage& Image() const { return image_; }

 private:
  void Plot(int x, int y, QRgb color);

  QImage image_;
  QRgb pen_;
  int penX_ = 0;
  int penY_ = 0;
};
