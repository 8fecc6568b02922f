// "Démarrer" clicked twice at once, as a double click does, starts one capture.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>

#include "EventLoop.h"
#include "PseudoTerminal.h"
#include "WindowFixture.h"

namespace {

class StartButtonTest : public WindowFixture {
 protected:
  // Connected to a silent interface and ready, the hidden controls handing
  // fake engine-speed answers over.
  void ReadyOverPty() {
    form.Logic().SelectPort(pty.SlavePath());
    Control<QPushButton>("btConn")->click();
    Control<QPushButton>("Button5")->click();
  }
  // The mouse's events over the button, as the window system hands them on.
  static void Mouse(QWidget* button, QEvent::Type type) {
    const QPointF at = QRectF(button->rect()).center();
    QMouseEvent event(type, at, button->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(button, &event);
  }
  int Starts() {
    return static_cast<int>(LogLines().count("Démarrage de la capture du régime moteur."));
  }

  PseudoTerminal pty;
};

TEST_F(StartButtonTest, DoubleClickStartsOneCapture) {
  ReadyOverPty();
  auto* start = Control<QPushButton>("btDemAcq");
  Mouse(start, QEvent::MouseButtonPress);
  Mouse(start, QEvent::MouseButtonRelease);
  Control<QPushButton>("Button10")->click();  // an answer between the two clicks
  Mouse(start, QEvent::MouseButtonDblClick);  // the second press of a double click
  Mouse(start, QEvent::MouseButtonRelease);
  EXPECT_EQ(Starts(), 1);
  EXPECT_EQ(form.Logic().store().sampleCount, 1);
  RunFor(600);  // a click of its own starts a new capture
  start->click();
  EXPECT_EQ(Starts(), 2);
  EXPECT_EQ(form.Logic().store().sampleCount, 0);
}

}  // namespace
