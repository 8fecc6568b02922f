#pragma once

// A GoogleTest main for tests that need a QApplication, without a display.
// The home and its XDG folders, where the window keeps its runs and the file
// dialogs their history, are temporary ones: tests never write into the real
// home. A modal dialog left open fails its test within seconds instead of
// hanging it.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "ModalWatchdog.h"
#include "TemporaryHome.h"

inline int RunQtTests(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const TemporaryHome home;
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  const ModalWatchdog watchdog;
  return RUN_ALL_TESTS();
}
