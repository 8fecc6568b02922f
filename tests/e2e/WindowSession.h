#pragma once

// The real window offscreen, driven through its controls, against the
// simulator or a scripted interface on a pseudo-terminal.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "ConfigHome.h"
#include "EventLoop.h"
#include "PseudoTerminal.h"
#include "SimProcess.h"
#include "adapter/elm323/Elm323Dialogue.h"
#include "adapter/elm323/LinkState.h"
#include "app/TForm1.h"
#include "app/WindowFonts.h"
#include "platform/DeviceFolder.h"
#include "platform/EventGuard.h"

// One exported line, numbers read back.
struct ExportedLine {
  double time = 0.0;
  double rpm = 0.0;
};

// Closes every modal message box as it comes, noting its text and calling
// onShown while it is still open.
class BoxWatcher {
 public:
  explicit BoxWatcher(std::function<void()> onShown) : onShown_(std::move(onShown)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { CloseOpenBox(); });
    timer_.start(10);
  }
  const QStringList& texts() const { return texts_; }

 private:
  void CloseOpenBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    texts_ << box->text();
    if (onShown_) onShown_();
    box->accept();
  }

  std::function<void()> onShown_;
  QTimer timer_;
  QStringList texts_;
};

class WindowSession : public testing::Test {
 protected:
  static constexpr int kWaitMs = 5000;

  WindowSession() {
    EventGuard::SetReporter([this](const std::string& message) { errors.push_back(message); });
    form.show();
  }
  ~WindowSession() override { EventGuard::SetReporter(nullptr); }

  // A failed test shows the end of the session log and the errors a box
  // would have shown.
  void TearDown() override {
    if (!HasFailure()) return;
    const QStringList& lines = LogLines();
    for (const QString& line : lines.mid(std::max<qsizetype>(0, lines.size() - 20))) {
      std::cout << "  log| " << line.left(200).toStdString() << "\n";
    }
    for (const std::string& error : errors) std::cout << "  error| " << error << "\n";
  }

  static std::unique_ptr<TForm1> MakeForm() {
    SetWindowFonts();
    return std::make_unique<TForm1>();
  }

  std::unique_ptr<SimProcess> StartSim(std::vector<std::string> options) {
    return std::make_unique<SimProcess>(OBD_SIM_PATH, options, TempPath("truth.csv"));
  }
  std::string TempPath(const char* name) const { return dir.filePath(name).toStdString(); }

  template <typename T = QWidget>
  T* Control(const char* name) {
    T* widget = form.findChild<T*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // A click as the user makes it: only an enabled button reacts.
  void Click(const char* name) {
    auto* button = Control<QPushButton>(name);
    EXPECT_TRUE(button->isEnabled()) << name;
    button->click();
  }

  // The session log so far, one entry per line shown (a paragraph of the
  // log holds several lines).
  const QStringList& LogLines() {
    form.Log().Flush();
    const QTextDocument* doc = Control<QPlainTextEdit>("Memo")->document();
    for (; blocksRead_ < doc->blockCount(); ++blocksRead_) {
      lines_ << doc->findBlockByNumber(blocksRead_).text().split(QChar::LineSeparator);
    }
    return lines_;
  }
  bool Logged(const QString& line) { return LogLines().contains(line); }
  bool WaitForLine(const QString& line, int timeoutMs = kWaitMs) {
    return RunUntil([&] { return Logged(line); }, timeoutMs);
  }
  // True when the lines appear in this order, others between them allowed.
  bool LoggedInOrder(const QStringList& wanted) {
    qsizetype from = 0;
    for (const QString& line : wanted) {
      from = LogLines().indexOf(line, from);
      if (from < 0) return false;
      ++from;
    }
    return true;
  }

  LinkPhase Phase() { return form.Logic().phase(); }
  // The ELM323 dialogue's numbered state.
  int LinkState() {
    const Obd2Vantrel& logic = form.Logic();
    return dynamic_cast<const Elm323Dialogue&>(logic.family()).TracedState(logic.phase());
  }
  int SampleCount() { return form.Logic().store().sampleCount; }
  // Waits for the recording lamp ComLed4 to show on or off (a lamp stays lit
  // a moment after it is switched off).
  bool RecordingLampShows(bool on) {
    return RunUntil([&] { return Control<TComLed>("ComLed4")->IsOn() == on; });
  }

  // A link in the list's device folder, named like a real adapter's port, to
  // the device at that path (a simulator's pseudo-terminal): the name a person
  // sees in the list.
  static std::string ListedName(const std::string& devicePath,
                                const std::string& prefix = "ttyUSB") {
    const std::filesystem::path dir = DeviceFolder::FromEnvironment().dir();
    if (dir == "/dev") throw std::runtime_error("the tests' device folder is not set");
    for (int n = 0;; ++n) {
      const std::string name = prefix + std::to_string(n);
      std::error_code error;
      std::filesystem::create_symlink(devicePath, dir / name, error);
      if (!error) return name;
      if (error != std::errc::file_exists) throw std::filesystem::filesystem_error("link", error);
    }
  }
  // Opens the port list and picks the entry of that text, as a person does.
  void PickPort(const std::string& text) {
    auto* ports = Control<QComboBox>("ComComboBox1");
    ports->showPopup();
    const int index = ports->findText(QString::fromStdString(text));
    EXPECT_GE(index, 0) << text << " is not in the port list";
    ports->setCurrentIndex(index);
    ports->hidePopup();
  }
  // Types a port into the list's box: an address, or a path the list does not hold.
  void TypePort(const std::string& text) {
    auto* ports = Control<QComboBox>("ComComboBox1");
    ports->lineEdit()->clear();
    ports->lineEdit()->insert(QString::fromStdString(text));
  }
  // The simulator's device as a person reaches it: its name in the list.
  void ChooseDevice(const std::string& devicePath) { PickPort(ListedName(devicePath)); }

  // Connects to the device at that path through its name in the list and
  // waits for the proved link.
  bool ConnectTo(const std::string& path) {
    ChooseDevice(path);
    Click("btConn");
    return RunUntil([&] { return Phase() == LinkPhase::kReady; }, kWaitMs);
  }

  // Captures until the condition holds, then stops and waits for the last answer.
  bool Capture(const std::function<bool()>& enough, int timeoutMs) {
    Click("btDemAcq");
    const bool reached = RunUntil(enough, timeoutMs);
    Click("btStopAcq");
    return RunUntil([&] { return Phase() == LinkPhase::kReady; }) && reached;
  }

  // Drags the selection frame over the chart from one capture time to another.
  void SelectSeconds(double from, double to) {
    const TimeScale scale = form.Logic().chart().RunTimeScale();
    const auto column = [&](double seconds) {
      return static_cast<int>(std::lround(RunChart::chartLeftMargin + seconds * scale.timeScale));
    };
    Drag(column(from), column(to));
  }
  void Drag(int fromX, int toX) {
    Click("btSelec");
    auto* image = Control("img1");
    Mouse(image, QEvent::MouseButtonPress, fromX, Qt::LeftButton);
    const int step = toX < fromX ? -10 : 10;
    for (int x = fromX; (toX - x) * step > 0; x += step) {
      Mouse(image, QEvent::MouseMove, x, Qt::NoButton);
    }
    Mouse(image, QEvent::MouseMove, toX, Qt::NoButton);
    Mouse(image, QEvent::MouseButtonRelease, toX, Qt::LeftButton);
  }
  static void Mouse(QWidget* target, QEvent::Type type, int x, Qt::MouseButton button) {
    const QPointF at(x, target->height() / 2);
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }

  void ExportTo(const std::string& path) {
    Control<QLineEdit>("edExp")->setText(QString::fromStdString(path));
    Click("btExp");
  }
  // The exported file: every line "time;rpm" ended by CR LF.
  static std::vector<ExportedLine> ReadExport(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<ExportedLine> lines;
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t end = text.find("\r\n", at);
      EXPECT_NE(end, std::string::npos) << "line without CR LF at byte " << at;
      if (end == std::string::npos) break;
      lines.push_back(ParseLine(text.substr(at, end - at)));
      at = end + 2;
    }
    return lines;
  }
  static ExportedLine ParseLine(std::string line) {
    for (char& c : line) c = c == ',' ? '.' : c;
    const std::size_t semicolon = line.find(';');
    EXPECT_NE(semicolon, std::string::npos) << line;
    return {std::stod(line.substr(0, semicolon)), std::stod(line.substr(semicolon + 1))};
  }

  // Engine speeds the simulator sent, as the program stores them (raw div 4).
  static std::vector<int> SpeedTruth(SimProcess& sim) {
    sim.Stop();
    std::vector<int> speeds;
    for (const TruthRecord& r : sim.Truth()) {
      if (r.rpm >= 0) speeds.push_back(static_cast<int>(std::floor(r.rpm)));
    }
    return speeds;
  }

  // Pixels of the chart image drawn in the curve's red.
  int RedPixels() {
    const QImage image = Control("img1")->grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) red += image.pixelColor(x, y) == Qt::red;
    }
    return red;
  }

  QTemporaryDir dir;
  std::vector<std::string> errors;  // what the error box would have shown
  ConfigHome config;
  std::unique_ptr<TForm1> owned = MakeForm();
  TForm1& form = *owned;

 private:
  QStringList lines_;
  int blocksRead_ = 0;
};

// The window against a scripted interface: the test plays the interface.
class ScriptedSession : public WindowSession {
 protected:
  // Waits for the program's next command and answers it.
  void Expect(const std::string& command, const std::string& answer) {
    std::string got;
    RunUntil([&] {
      got += pty.Read(1, "\r");
      return got.find('\r') != std::string::npos;
    });
    EXPECT_EQ(got, command);
    pty.Write(answer);
  }
  // The connection dialogue up to a proved link.
  void ConnectScripted() {
    ChooseDevice(pty.SlavePath());
    Click("btConn");
    Expect("atz\r", "\r\rELM323 v2.0\r\r>");
    Expect("ate0\r", "ate0\rOK\r\r>");
    Expect("011c\r", "BUS INIT: ...OK\r41 1C 06\r\r>");
    Expect("010c\r", "41 0C 0D 48\r\r>");
    ASSERT_TRUE(RunUntil([&] { return Phase() == LinkPhase::kReady; }));
  }
  // Writes bytes and waits until the program has taken them all.
  void Deliver(const std::string& bytes) {
    const std::int32_t before = form.Logic().counters().bytesReceived;
    pty.Write(bytes);
    ASSERT_TRUE(RunUntil([&] {
      return form.Logic().counters().bytesReceived - before == static_cast<int>(bytes.size());
    }));
  }

  PseudoTerminal pty;
};
