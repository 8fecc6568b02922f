// Faults a user met in the window: the selection frame's edge lost on the
// chart, the log opened at its end, a blank line in the about box, and
// non-ASCII manual commands garbled.

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

#include "DialogPlayer.h"
#include "EventLoop.h"
#include "PseudoTerminal.h"
#include "WindowFixture.h"

namespace {

class WindowFaultsTest : public WindowFixture {
 protected:
  void Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
};

bool IsDark(QRgb pixel) {
  return qGray(pixel) < 128;
}

TEST_F(WindowFaultsTest, SelectionFrameShowsADarkEdgeOnEverySideDuringADrag) {
  auto* selec = Control<QPushButton>("btSelec");
  selec->setEnabled(true);
  selec->click();
  QWidget* chart = Control("img1");
  Mouse(chart, QEvent::MouseButtonPress, {100, 80}, Qt::LeftButton);
  Mouse(chart, QEvent::MouseMove, {220, 80}, Qt::LeftButton);
  QWidget* frame = Control("bvSelec");
  ASSERT_TRUE(frame->isVisibleTo(&form));
  ASSERT_EQ(frame->width(), 120);
  const QImage shot = form.grab().toImage();
  const QRect r(frame->mapTo(&form, QPoint(0, 0)), frame->size());
  for (int y = r.top() + 10; y < r.bottom() - 10; y += 20) {
    EXPECT_TRUE(IsDark(shot.pixel(r.right(), y))) << "right, y " << y;
    EXPECT_TRUE(IsDark(shot.pixel(r.left(), y))) << "left, y " << y;
  }
  for (int x = r.left() + 10; x < r.right() - 10; x += 20) {
    EXPECT_TRUE(IsDark(shot.pixel(x, r.top()))) << "top, x " << x;
    EXPECT_TRUE(IsDark(shot.pixel(x, r.bottom()))) << "bottom, x " << x;
  }
  // Inside the frame the chart stays white.
  EXPECT_FALSE(IsDark(shot.pixel(r.center().x(), r.top() + 4)));
}

TEST_F(WindowFaultsTest, LogOpensAtTheFirstHelpLineAndFollowsLaterLines) {
  form.show();
  RunFor(20);
  auto* memo = Control<QPlainTextEdit>("Memo");
  EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
  QTextCursor top = memo->cursorForPosition(QPoint(4, 4));
  top.select(QTextCursor::LineUnderCursor);
  EXPECT_EQ(top.selectedText(), "OBD to Vantrel :");
  for (int i = 0; i < 5; ++i) form.Log().Append("ligne " + std::to_string(i));
  form.Log().Flush();
  RunFor(20);
  EXPECT_GT(memo->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(memo->verticalScrollBar()->value(), memo->verticalScrollBar()->maximum());
}

// Closes the next modal message box, noting its text and how many lines its
// label draws.
struct BoxReader {
  QString text;
  int drawnLines = 0;
  DialogPlayer<QMessageBox> player{[this](QMessageBox& box) {
    text = box.text();
    if (auto* label = box.findChild<QLabel*>("qt_msgbox_label")) {
      drawnLines = label->sizeHint().height() / label->fontMetrics().lineSpacing();
    }
    box.accept();
  }};
};

TEST_F(WindowFaultsTest, AboutBoxPartsTheCreditsWithOneBreak) {
  BoxReader box;
  Control<QPushButton>("Button1")->click();
  EXPECT_EQ(box.text,
            "OBD->Vantrel Beta 1.0, par le projet OBD2Vantrel (2026)\n"
            "Mesure du régime moteur par interface ELM323, pour Vantrel.");
  EXPECT_EQ(box.drawnLines, 2);
}

TEST_F(WindowFaultsTest, ManualCommandGoesOutAndIsLoggedAsWindows1252) {
  PseudoTerminal pty;
  form.Logic().SelectPort(pty.SlavePath());
  Control<QPushButton>("btConn")->click();
  RunUntil([&] { return !pty.Read(10, "\r").empty(); });
  Control<QLineEdit>("edCmd")->setText("é€");
  ASSERT_TRUE(Control("btMCmd")->isEnabled());
  Control<QPushButton>("btMCmd")->click();
  std::string sent;
  RunUntil([&] {
    sent += pty.Read(10);
    return sent.find("\r") != std::string::npos;
  });
  EXPECT_NE(sent.find("\xE9\x80\r"), std::string::npos) << sent;
  EXPECT_TRUE(LogLines().contains("Envoi de commande >é€"));
  Control<QPushButton>("btDisco")->click();
}

TEST_F(WindowFaultsTest, WindowShowsTheProgramIcon) {
  const QImage icon = form.windowIcon().pixmap(32, 32).toImage();
  ASSERT_FALSE(icon.isNull());
  int drawn = 0;
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) drawn += qAlpha(icon.pixel(x, y)) > 0 ? 1 : 0;
  }
  EXPECT_GT(drawn, 32 * 32 / 2);
}

}  // namespace
