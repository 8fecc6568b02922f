// Saves a picture of the main window at start, drawn without a display:
//   QT_QPA_PLATFORM=offscreen build/window_screenshot window.png

#include <QApplication>
#include <cstdio>

#include "app/WindowFonts.h"
#include "app/TForm1.h"

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_screenshot FILE.png\n");
    return 2;
  }
  QApplication app(argc, argv);
  SetWindowFonts();
  TForm1 form;
  form.show();
  QApplication::processEvents();
  form.Log().Flush();
  QApplication::processEvents();
  return form.grab().save(argv[1]) ? 0 : 1;
}
