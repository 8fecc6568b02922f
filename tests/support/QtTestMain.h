#pragma once

// A GoogleTest main for tests that need a QApplication, without a display.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

inline int RunQtTests(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
