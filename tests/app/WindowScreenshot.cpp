// Saves a picture of the main window, drawn without a display:
//   QT_QPA_PLATFORM=offscreen build/window_screenshot window.png
//   QT_QPA_PLATFORM=offscreen build/window_screenshot run.png 25
//   QT_QPA_PLATFORM=offscreen build/window_screenshot curves.png 25 --curves
//   QT_QPA_PLATFORM=offscreen build/window_screenshot power.png 25 --power
// With a number of seconds, it first records a run that long from the
// simulated interface, as a user would with "Démarrer" and "Stopper". The
// export path shown is a user's, not the folder the tool was built in. With
// --curves it records a run from each simulator (ELM323, then ELM327), lays
// the first over the second from the runs list, and saves the curves' view.
// With --power it records two runs from the simulated ELM327, the car set
// as the simulator's, lays the first over the second and saves the
// "Puissance" view.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EventLoop.h"
#include "app/PowerView.h"
#include "app/RunView.h"
#include "app/RunsDialog.h"
#include "app/TForm1.h"
#include "app/WindowFonts.h"
#include "platform/PortList.h"

namespace {

const char kNeutralExportPath[] = "/home/utilisateur/Documents/DynData001.txt";

void Click(TForm1& form, const char* name) {
  form.findChild<QPushButton*>(name)->click();
}

bool RecordRun(TForm1& form, int seconds, const char* simulator = PortList::kElm323Simulator) {
  auto* ports = form.findChild<QComboBox*>("ComComboBox1");
  ports->setCurrentIndex(ports->findText(simulator));
  Click(form, "btConn");
  const bool proved = RunUntil([&] { return form.Logic().phase() == LinkPhase::kReady; }, 15000);
  if (!proved) return false;
  Click(form, "btDemAcq");
  RunFor(seconds * 1000);
  Click(form, "btStopAcq");
  return true;
}

// Picks the older of the two kept runs in the runs list and lays it over.
bool LayOverTheOlderRun(TForm1& form) {
  Click(form, "btRuns");
  auto* runs = form.findChild<RunsDialog*>();
  if (!RunUntil([runs] { return runs->listed(); }, 5000)) return false;
  auto* list = runs->findChild<QTreeView*>();
  if (list->model()->rowCount() < 2) return false;
  list->selectionModel()->select(list->model()->index(1, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  for (auto* button : runs->findChildren<QPushButton*>()) {
    if (button->text() == "Superposer") button->click();
  }
  return true;
}

// The ELM323's run laid over the ELM327's, as the runs list lays them.
bool SaveCurves(TForm1& form, int seconds, const char* path) {
  if (!RecordRun(form, seconds)) return false;
  Click(form, "btDisco");
  if (!RecordRun(form, seconds, PortList::kElm327Simulator)) return false;
  if (!LayOverTheOlderRun(form)) return false;
  auto* view = form.findChild<RunView*>();
  if (view == nullptr) return false;
  view->resize(760, 660);
  RunFor(200);
  return view->grab().save(path);
}

// The simulated ELM327's car: 1250 kg with 8 % rotating inertia, Cd·A and
// Crr the defaults, SAE J1349.
void SetTheSimulatorsCar(const QString& configHome) {
  QDir().mkpath(configHome + "/OBD2Vantrel");
  QFile file(configHome + "/OBD2Vantrel/obd2vantrel.conf");
  if (file.open(QIODevice::WriteOnly)) file.write("[vehicle]\nmass_kg=1250\ninertia_pct=8\n");
}

// Two runs from the simulated ELM327, the first laid over the second on
// the power view.
bool SavePower(TForm1& form, int seconds, const char* path) {
  if (!RecordRun(form, seconds, PortList::kElm327Simulator)) return false;
  Click(form, "btDisco");
  RunFor(500);
  if (!RecordRun(form, seconds, PortList::kElm327Simulator)) return false;
  Click(form, "btPower");
  if (!LayOverTheOlderRun(form)) return false;
  auto* view = form.findChild<PowerView*>();
  if (view == nullptr) return false;
  view->resize(820, 700);
  RunFor(200);
  return view->grab().save(path);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_screenshot FILE.png [SECONDS [--curves|--power]]\n");
    return 2;
  }
  // The window's remembered choices and kept runs are not the user's: a neutral picture.
  const QTemporaryDir config;
  setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
  const bool power = argc > 3 && std::strcmp(argv[3], "--power") == 0;
  if (power) SetTheSimulatorsCar(config.path());
  const QTemporaryDir data;
  setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
  QApplication app(argc, argv);
  SetWindowFonts();
  TForm1 form;
  form.findChild<QLineEdit*>("edExp")->setText(kNeutralExportPath);
  form.show();
  if (power) {
    if (SavePower(form, std::atoi(argv[2]), argv[1])) return 0;
    std::fprintf(stderr, "the runs could not be recorded and laid over\n");
    return 1;
  }
  if (argc > 3 && std::strcmp(argv[3], "--curves") == 0) {
    if (SaveCurves(form, std::atoi(argv[2]), argv[1])) return 0;
    std::fprintf(stderr, "the runs could not be recorded and laid over\n");
    return 1;
  }
  if (argc > 2 && !RecordRun(form, std::atoi(argv[2]))) {
    std::fprintf(stderr, "the simulated interface did not answer\n");
    return 1;
  }
  QApplication::processEvents();
  form.Log().Flush();
  QApplication::processEvents();
  return form.grab().save(argv[1]) ? 0 : 1;
}
