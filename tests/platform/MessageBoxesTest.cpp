// The error box says its text in the log too, in one line, before it shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/MessageBoxes.h"

namespace {

// Closes each box as it shows, noting its text and whether the log had it by then.
struct BoxCloser {
  explicit BoxCloser(const std::vector<std::string>& logged) {
    QObject::connect(&timer, &QTimer::timeout, [this, &logged] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      shown.push_back(box->text().toStdString());
      loggedBefore.push_back(logged.size());
      box->accept();
    });
    timer.start(10);
  }
  QTimer timer;
  std::vector<std::string> shown;
  std::vector<std::size_t> loggedBefore;
};

TEST(MessageBoxes, ErrorBoxLeavesItsTextInTheLogInOneLine) {
  std::vector<std::string> logged;
  MessageBoxes::SetErrorLog([&](const std::string& line) { logged.push_back(line); });
  BoxCloser closer(logged);
  MessageBoxes::ShowError("Unable to open com port ttyS0 : No such file or directory.");
  MessageBoxes::ShowError("Aide introuvable :\n/usr/share/obd2vantrel\n/opt");
  MessageBoxes::ShowInformation("Tampon d'acquisition plein !!");
  MessageBoxes::SetErrorLog(nullptr);
  MessageBoxes::ShowError("après");
  EXPECT_EQ(logged,
            (std::vector<std::string>{"Unable to open com port ttyS0 : No such file or directory.",
                                      "Aide introuvable : /usr/share/obd2vantrel /opt"}));
  ASSERT_EQ(closer.shown.size(), 4u);
  EXPECT_EQ(closer.shown[1], "Aide introuvable :\n/usr/share/obd2vantrel\n/opt");
  EXPECT_EQ(closer.loggedBefore, (std::vector<std::size_t>{1, 2, 2, 2}));
}

}  // namespace
