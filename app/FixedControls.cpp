#include "app/FixedControls.h"

#include "app/BevelFrame.h"

namespace FixedControls {

namespace {

constexpr int kLiveLabelWidth = 96;
constexpr int kLiveLabelHeight = 16;

}  // namespace

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                        int h) {
  auto* button = Named(new QPushButton(text, parent), name);
  button->setGeometry(x, y, w, h);
  button->setAccessibleName(text);
  return button;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int x, int y) {
  auto* label = Named(new QLabel(text, parent), name);
  label->move(x, y);
  label->adjustSize();
  return label;
}

QLabel* MakeFixedLabel(QWidget* parent, const char* name, int x, int y) {
  auto* label = Named(new QLabel(parent), name);
  label->move(x, y);
  label->setFixedSize(kLiveLabelWidth, kLiveLabelHeight);
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                    int h) {
  auto* edit = Named(new QLineEdit(text, parent), name);
  edit->setGeometry(x, y, w, h);
  return edit;
}

QFrame* MakeBevel(QWidget* parent, const char* name, int shape, int x, int y, int w, int h) {
  auto* bevel = Named(new QFrame(parent), name);
  bevel->setFrameStyle(shape);
  bevel->setGeometry(x, y, w, h);
  bevel->setAttribute(Qt::WA_TransparentForMouseEvents);
  return bevel;
}

QFrame* MakeLoweredBevel(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* bevel = Named(new BevelFrame(parent), name);
  bevel->setGeometry(x, y, w, h);
  bevel->setAttribute(Qt::WA_TransparentForMouseEvents);
  return bevel;
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& caption, int x, int y, int w,
                     int h) {
  auto* group = Named(new QGroupBox(caption, parent), name);
  group->setGeometry(x, y, w, h);
  return group;
}

void NameByLabel(QWidget* control, QLabel* label) {
  label->setBuddy(control);
  control->setAccessibleName(label->text());
}

}  // namespace FixedControls
