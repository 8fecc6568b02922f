#pragma once

#include <string>
#include <vector>

#include "common/Canvas.h"

// A canvas that records every drawing call as a short text, e.g. "LineTo 30 155".
class RecordingCanvas : public Canvas {
 public:
  RecordingCanvas(int width, int height) : width_(width), height_(height) {}

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void MoveTo(int x, int y) override { calls.push_back(Move(x, y)); }
  void LineTo(int x, int y) override { calls.push_back(Line(x, y)); }
  void TextOut(int x, int y, std::string_view text) override { calls.push_back(Text(x, y, text)); }
  void Rectangle(int x1, int y1, int x2, int y2) override {
    calls.push_back("Rectangle " + Pair(x1, y1) + " " + Pair(x2, y2));
  }
  void SetPenColor(PenColor color) override {
    calls.push_back(color == PenColor::Red ? "Pen Red" : "Pen Black");
  }

  static std::string Move(int x, int y) { return "MoveTo " + Pair(x, y); }
  static std::string Line(int x, int y) { return "LineTo " + Pair(x, y); }
  static std::string Text(int x, int y, std::string_view text) {
    return "TextOut " + Pair(x, y) + " " + std::string(text);
  }

  std::vector<std::string> calls;

 private:
  static std::string Pair(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

  int width_;
  int height_;
};
