// The real window capturing from the simulated ELM327, for a test that kills
// this process in the middle of the capture. Prints "journal PATH" once the
// capture has started, then every sample the store gains, as the journal
// writes it, within a few milliseconds of its recording.

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "EventLoop.h"
#include "app/TForm1.h"
#include "app/WindowFonts.h"
#include "journal/JournalFormat.h"
#include "platform/PortList.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  SetWindowFonts();
  TForm1 form;
  form.show();
  auto* ports = form.findChild<QComboBox*>("ComComboBox1");
  ports->setCurrentIndex(ports->findText(PortList::kElm327Simulator));
  form.findChild<QPushButton*>("btConn")->click();
  if (!RunUntil([&] { return form.Logic().phase() == LinkPhase::kReady; }, 30000)) return 1;
  form.findChild<QPushButton*>("btDemAcq")->click();
  std::printf("journal %s\n", form.Logic().journal().path().c_str());
  std::fflush(stdout);
  int printed = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const SampleStore& store = form.Logic().store();
    for (; printed < store.sampleCount; ++printed) {
      std::fputs(journal::SampleLine(store.samples[static_cast<std::size_t>(printed)]).c_str(),
                 stdout);
    }
    std::fflush(stdout);
  });
  timer.start(2);
  return QApplication::exec();
}
