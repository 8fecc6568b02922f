#pragma once

// Keeps a test from waiting forever on a modal dialog: one that stays up
// longer than kOpenLimitMs fails the running test, naming the dialog and its
// text, and is closed so that its exec() returns and the test goes on.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <string>

class ModalWatchdog {
 public:
  static constexpr int kOpenLimitMs = 5000;

  ModalWatchdog() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Check(); });
    timer_.start(100);
  }

 private:
  void Check() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != watched_) {
      watched_ = modal;
      open_.start();
      return;
    }
    if (modal == nullptr || open_.elapsed() < kOpenLimitMs) return;
    ADD_FAILURE() << "the dialog « " << modal->windowTitle().toStdString() << " » ("
                  << modal->metaObject()->className() << ") stayed open " << open_.elapsed() / 1000
                  << " s" << TextOf(*modal) << "; closed so that the test goes on";
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->done(QDialog::Rejected);
    } else {
      modal->close();
    }
    watched_ = nullptr;
  }

  static std::string TextOf(const QWidget& modal) {
    std::string text;
    for (const QLabel* label : modal.findChildren<QLabel*>()) {
      if (!label->text().isEmpty()) text += " | " + label->text().toStdString();
    }
    return text.empty() ? "" : ", showing" + text;
  }

  QTimer timer_;
  QPointer<QWidget> watched_;
  QElapsedTimer open_;
};
