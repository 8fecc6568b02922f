#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/TForm1.h"
#include "app/WindowFonts.h"
#include "platform/EventGuard.h"
#include "platform/MessageBoxes.h"
#include "platform/QtFrench.h"

namespace {

// Without a display Qt would abort with a platform error: say so plainly.
bool DisplayAvailable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && *platform != '\0') return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!DisplayAvailable()) {
    std::fprintf(stderr,
                 "obd2vantrel : aucun affichage graphique (DISPLAY n'est pas défini). "
                 "Lancez le programme depuis une session graphique.\n");
    return 1;
  }
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName(MessageBoxes::kApplicationTitle);
  InstallQtFrench();
  SetWindowFonts();
  EventGuard::Run([&] {
    TForm1 form;
    form.show();
    // "obd2vantrel FILE": a kept run opened at once.
    if (const QStringList arguments = QApplication::arguments(); arguments.size() > 1) {
      form.OpenRun(arguments.at(1));
    }
    QApplication::exec();
  });
  return 0;
}
