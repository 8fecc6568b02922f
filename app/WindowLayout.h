#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <filesystem>

#include "platform/ChartImage.h"
#include "platform/ImageCanvas.h"
#include "platform/TComLed.h"

// The window's fixed layout: its caption, flags and size, every control at
// its place with its object name, and the names screen readers read. The
// controls are children of the window, which owns them.
class WindowLayout {
 public:
  WindowLayout(QWidget& window, const std::filesystem::path& deviceDir, const ImageCanvas& canvas);

  // Header
  QFrame* Bevel1;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  // Configuration
  QGroupBox* GroupBox1;
  QComboBox* ComComboBox1;
  QLineEdit* edExp;
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QPushButton* Button9;
  QLineEdit* edCmd;
  QPushButton* btMCmd;
  // Pilotage
  QGroupBox* GroupBox5;
  QPushButton* btConn;
  QPushButton* btDisco;
  QCheckBox* cbRpmOnly;
  QPlainTextEdit* Memo;
  // Contrôle
  QGroupBox* GroupBox3;
  QProgressBar* ProgressBar1;
  TComLed* ComLed1;
  TComLed* ComLed2;
  TComLed* ComLed3;
  QLabel* lbOut;
  QLabel* lbIn;
  QLabel* lbTime;
  QLabel* lbFreq;
  QLabel* Label6;
  // Visualisation / Correction / Exportation
  QGroupBox* GroupBox4;
  QPushButton* btObs;
  QPushButton* btDemAcq;
  QPushButton* btStopAcq;
  QLabel* lbRpm;
  QLabel* lbRpmMax;
  QProgressBar* pb2;
  QLabel* lbSpeed;
  QLabel* lbThrottle;
  QFrame* Shape1;
  ChartImage* img1;
  QFrame* bvSelec;
  QPushButton* btSelec;
  QLineEdit* edSelec;
  QPushButton* btExp;
  TComLed* ComLed4;
  QLabel* Label22;
  // A propos
  QGroupBox* GroupBox2;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* btExpCsv;
  QPushButton* btRuns;
  QPushButton* btCurves;
  QPushButton* btVehicle;
  QPushButton* btPower;
  // Hidden test controls
  QLineEdit* Edit1;
  QPushButton* Button6;
  QPushButton* Button5;
  QPushButton* Button10;

 private:
  void BuildHeader(QWidget& window);
  void BuildConfiguration(QWidget& window, const std::filesystem::path& deviceDir);
  void BuildPilotage(QWidget& window);
  void BuildControle(QWidget& window);
  void BuildChartGroup(QWidget& window, const ImageCanvas& canvas);
  void BuildAbout(QWidget& window);
  void BuildHiddenControls(QWidget& window);
  void NameForScreenReaders(QWidget& window);
};
