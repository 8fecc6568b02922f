#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// A round signal lamp, green or red, on or off. A lamp switched off right
// after it came on stays lit a moment, so that traffic can be seen.
class TComLed : public QWidget {
  Q_OBJECT

 public:
  enum class Colour { Green, Red };

  TComLed(Colour colour, QWidget* parent = nullptr);

  void SetOn(bool on);
  bool IsOn() const { return on_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Switch(bool on);
  QRectF Lamp() const;

  static constexpr int kMinimumOnMs = 60;

  QColor colour_;
  bool on_ = false;
  QElapsedTimer litSince_;
  QTimer offTimer_;
};
