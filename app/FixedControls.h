#pragma once

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

// The window's controls made at their fixed places and sizes, each with its
// object name.
namespace FixedControls {

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

// The object name only: what screen readers read is the control's own text
// (labels, radio buttons, groups) or the name the layout gives.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int x, int y,
                        int w = kButtonWidth, int h = kButtonHeight);
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y);
// An empty label of one line that keeps its size whatever it shows.
QLabel* MakeFixedLabel(QWidget* parent, const char* name, int x, int y);
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                    int h);
QFrame* MakeBevel(QWidget* parent, const char* name, int shape, int x, int y, int w, int h);
QFrame* MakeLoweredBevel(QWidget* parent, const char* name, int x, int y, int w, int h);
QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& caption, int x, int y, int w,
                     int h);
// The label's caption names the control, and the label points to it, so a
// screen reader reads the caption with the control.
void NameByLabel(QWidget* control, QLabel* label);

}  // namespace FixedControls
