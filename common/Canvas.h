#pragma once

#include <string_view>

// A drawing surface with the semantics the chart needs. Points outside the
// surface are clipped.
enum class PenColor { Black, Red };

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void MoveTo(int x, int y) = 0;
  // Draws from the current position to (x, y), the end pixel not drawn.
  virtual void LineTo(int x, int y) = 0;
  // Draws text with the top-left corner of its text cell at (x, y).
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  // Outlines with the pen and fills white; x2 and y2 exclusive.
  virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
  virtual void SetPenColor(PenColor color) = 0;
};
