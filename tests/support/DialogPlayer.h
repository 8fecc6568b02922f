#pragma once

// Plays the user on the next modal dialog of type D: act runs once, as soon
// as the dialog is up, however soon or late that is. A dialog that act leaves
// open fails the test within seconds and is closed (see ModalWatchdog), so a
// test never hangs on exec().

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <functional>

template <typename D>
class DialogPlayer {
 public:
  explicit DialogPlayer(std::function<void(D&)> act) : act_(std::move(act)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Play(); });
    timer_.start(5);
  }
  // Whether a dialog came and act ran on it.
  bool played() const { return played_; }

 private:
  void Play() {
    auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    timer_.stop();
    played_ = true;
    act_(*dialog);
  }

  std::function<void(D&)> act_;
  QTimer timer_;
  bool played_ = false;
};

// A name written in the file dialog's file-name box, then its Open or Save
// button's accept. The box, not selectFile(), which leaves a focused box as
// it is: the dialog is often focused before the test first looks at it.
inline void ChooseFileName(QFileDialog& dialog, const QString& name) {
  auto* edit = dialog.findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(edit, nullptr) << "no file-name box in « " << dialog.windowTitle().toStdString()
                           << " »";
  edit->setText(name);
  static_cast<QDialog&>(dialog).accept();
}
