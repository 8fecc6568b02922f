// Whole runs kept in their journals: read back, reopened in another window
// and exported, opened from the dialog, and kept by a program that is killed.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QShortcut>
#include <QUrl>
#include <bit>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>

#include "NamedPipe.h"
#include "WindowSession.h"
#include "journal/JournalFormat.h"
#include "journal/RunReader.h"

namespace {

// The path typed in the dialog's file name box, as a person does. The
// dialog's selectFile leaves the box alone while it has the focus, which the
// box may or may not have by then.
void TypeFileName(QFileDialog& dialog, const std::string& path) {
  dialog.findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
}

std::string Contents(const std::string& path) {
  // Binary mode matters for the comparisons of exports below, which are made byte for byte.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file dragged from the desktop and dropped on the window.
bool Drop(TForm1& window, const std::string& path) {
  // sendEvent returns once the event is handled, so this local data lives long enough for both
  // events.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  const QPoint at(400, 300);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  // A drop follows only an accepted entry, so a window that turns the file away at its edge counts
  // as a refusal.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  return drop.isAccepted();
}

class JournalRunTest : public WindowSession {
 protected:
  // Drags on that window's chart from one capture time to another.
  static void SelectOn(TForm1& window, double from, double to) {
    const TimeScale scale = window.Logic().chart().RunTimeScale();
    const auto column = [&](double seconds) {
      return static_cast<int>(std::lround(RunChart::chartLeftMargin + seconds * scale.timeScale));
    };
    window.findChild<QPushButton*>("btSelec")->click();
    auto* image = window.findChild<QWidget*>("img1");
    Mouse(image, QEvent::MouseButtonPress, column(from), Qt::LeftButton);
    Mouse(image, QEvent::MouseMove, column(to), Qt::NoButton);
    Mouse(image, QEvent::MouseButtonRelease, column(to), Qt::LeftButton);
  }
  // The file that window's "Exporter" writes, in that mode.
  std::string ExportFrom(TForm1& window, const char* name, bool interpolated) {
    const std::string path = TempPath(name);
    window.findChild<QLineEdit*>("edExp")->setText(QString::fromStdString(path));
    window.findChild<QRadioButton*>(interpolated ? "RadioButton2" : "RadioButton1")
        ->setChecked(true);
    window.findChild<QPushButton*>("btExp")->click();
    return Contents(path);
  }
  // The log's last line but `before` of them.
  static QString LogLineFromEnd(TForm1& window, int before) {
    window.Log().Flush();
    const QStringList lines = window.findChild<QPlainTextEdit*>("Memo")->toPlainText().split('\n');
    return lines.size() > before ? lines[lines.size() - 1 - before] : QString();
  }
};

TEST_F(JournalRunTest, RunReopenedFromItsJournalExportsWhatTheLiveRunExported) {
  auto sim = StartSim({"--timing", "link"});
  ASSERT_TRUE(ConnectTo(sim->DevicePath()));
  ASSERT_TRUE(Capture([&] { return SampleCount() >= 300; }, 30000));
  const SampleStore& store = form.Logic().store();
  const SelectedInterval offered = form.Logic().interval();
  const std::string journal = form.Logic().journal().path();
  const std::string text = Contents(journal);
  EXPECT_NE(text.find("\n# interface: ELM323\n# standard: EOBD\n# protocol: unknown\n"),
            std::string::npos)
      << text.substr(0, 300);
  EXPECT_TRUE(text.ends_with("\n# end: " + std::to_string(store.sampleCount) + " samples, stop\n"));
  const RunRead read = ReadRunFile(journal);
  ASSERT_FALSE(read.fault) << read.fault->line << " " << read.fault->fault;
  ASSERT_EQ(static_cast<int>(read.samples.size()), store.sampleCount);
  for (int i = 0; i < store.sampleCount; ++i) {
    ASSERT_EQ(std::bit_cast<std::uint32_t>(read.samples[i].Time),
              std::bit_cast<std::uint32_t>(store.samples[i].Time))
        << i;
    ASSERT_EQ(read.samples[i].Rpm, store.samples[i].Rpm) << i;
  }

  const double last = store.samples[store.sampleCount - 1].Time;
  SelectOn(form, 0.2 * last, 0.8 * last);
  const std::string direct = ExportFrom(form, "live-direct.txt", false);
  const std::string interpolated = ExportFrom(form, "live-interpolated.txt", true);
  ASSERT_GT(direct.size(), 1000u);
  ASSERT_GT(interpolated.size(), 1000u);

  // The program started again, the journal dropped on its window.
  const std::unique_ptr<TForm1> again = MakeForm();
  again->show();
  ASSERT_TRUE(Drop(*again, journal));
  // Summed up, then the same pull offered (or none) as after the capture.
  EXPECT_TRUE(LogLineFromEnd(*again, 1).startsWith(
      QString::fromStdString("Enregistrement ouvert : « " + journal + " », " +
                             std::to_string(store.sampleCount) + " échantillons en ")))
      << LogLineFromEnd(*again, 1).toStdString();
  EXPECT_EQ(again->Logic().interval().selStart, offered.selStart);
  EXPECT_EQ(again->Logic().interval().selEnd, offered.selEnd);
  EXPECT_TRUE(again->findChild<QPushButton*>("btSelec")->isEnabled());
  SelectOn(*again, 0.2 * last, 0.8 * last);
  EXPECT_EQ(again->Logic().interval().selStart, form.Logic().interval().selStart);
  EXPECT_EQ(again->Logic().interval().selEnd, form.Logic().interval().selEnd);
  EXPECT_EQ(ExportFrom(*again, "again-direct.txt", false), direct);
  EXPECT_EQ(ExportFrom(*again, "again-interpolated.txt", true), interpolated);
  EXPECT_TRUE(errors.empty());
}

// Ctrl+O shows the runs folder; a file chosen there opens.
TEST_F(JournalRunTest, ShortcutOpensTheDialogInTheRunsFolder) {
  const std::string runs = form.Logic().journal().folder();
  std::filesystem::create_directories(runs);
  const std::string path = runs + "/2026-12-21_14-03-22.obdrun";
  std::ofstream(path) << "# OBD2Vantrel run, format 1\n0.05;1000\n0.1;1100\n";
  QString shownFolder;
  QString title;
  QTimer chooser;  // plays the user once the dialog is up
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    chooser.stop();
    shownFolder = dialog->directory().absolutePath();
    title = dialog->windowTitle();
    TypeFileName(*dialog, path);
    static_cast<QDialog*>(dialog)->accept();
  });
  chooser.start(10);
  QShortcut* shortcut = form.findChild<QShortcut*>();
  ASSERT_NE(shortcut, nullptr);
  EXPECT_EQ(shortcut->key(), QKeySequence(QKeySequence::Open));
  emit shortcut->activated();
  EXPECT_EQ(shownFolder.toStdString(), runs);
  EXPECT_EQ(title, "Ouvrir un enregistrement");
  EXPECT_EQ(SampleCount(), 2);
  EXPECT_TRUE(Control("btSelec")->isEnabled());
}

// A named pipe given as a run, by each road a file comes to the window: it
// is refused at once with one line naming it, and nothing waits for a writer.
TEST_F(JournalRunTest, NamedPipeAsARunIsRefusedAtOnce) {
  const NamedPipe pipe(TempPath("pull.obdrun"));
  ASSERT_TRUE(pipe.made());
  const std::string refused =
      "Ouverture de « " + pipe.path() + " » impossible : ce n'est pas un fichier ordinaire.";
  const std::pair<const char*, std::function<void()>> roads[] = {
      {"command line", [&] { form.OpenRun(QString::fromStdString(pipe.path())); }},
      {"drop", [&] { EXPECT_TRUE(Drop(form, pipe.path())); }},
      {"Ctrl+O",
       [&] {
         QTimer chooser;  // plays the user once the dialog is up
         QObject::connect(&chooser, &QTimer::timeout, [&] {
           auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
           if (dialog == nullptr) return;
           chooser.stop();
           TypeFileName(*dialog, pipe.path());
           static_cast<QDialog*>(dialog)->accept();
         });
         chooser.start(10);
         emit form.findChild<QShortcut*>()->activated();
       }},
  };
  for (const auto& [road, open] : roads) {
    const qsizetype before = LogLines().size();
    open();
    EXPECT_EQ(LogLines().mid(before).join('\n').toStdString(), refused) << road;
  }
  EXPECT_FALSE(pipe.waitedFor());
  EXPECT_EQ(SampleCount(), 0);
  EXPECT_TRUE(errors.empty());
}

// The environment with one variable set anew.
std::vector<std::string> EnvironmentWith(const std::string& name, const std::string& value) {
  std::vector<std::string> variables;
  for (char** e = environ; *e != nullptr; ++e) {
    // The "=" is part of the comparison, so a variable whose name merely begins the same way is
    // kept. The old value is dropped, leaving a single entry for the name.
    if (!std::string_view(*e).starts_with(name + "=")) variables.emplace_back(*e);
  }
  variables.push_back(name + "=" + value);
  return variables;
}

// One line the capturing process printed, and when it came.
struct Printed {
  // Keeps its newline, so that it can be compared directly with what SampleLine returns.
  std::string line;
  std::chrono::steady_clock::time_point at;
};

// The window capturing in a process of its own, killed without warning.
class KilledCaptureTest : public WindowSession {
 protected:
  ~KilledCaptureTest() override {
    // Reached with a live process when an assertion ended the test early. The test sets pid_ to -1
    // after its own kill, and the guard matters: kill with -1 would signal every process it may.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  void Start() {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    std::vector<std::string> env = EnvironmentWith("XDG_DATA_HOME", dir.path().toStdString());
    std::vector<char*> envp;
    // envp points into the strings of env, which must stay unchanged and alive until the process
    // is spawned.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = CAPTURE_UNTIL_KILLED_PATH;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    ASSERT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its writing end, or the pipe would stay open after the kill and
    // Read would not see its end.
    close(pipeEnds[1]);
    out_ = pipeEnds[0];
  }
  // Reads what has come within the wait; false once the process has closed its side.
  bool Read(int waitMs) {
    pollfd p{out_, POLLIN, 0};
    // A wait that runs out, or a poll that fails, counts as nothing new and not as the end.
    if (poll(&p, 1, waitMs) <= 0) return true;
    char buffer[4096];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) return false;
    // A read can stop in the middle of a line. "0.05;10" stays here until "00" and a newline
    // arrive, and then becomes one line.
    partial_.append(buffer, static_cast<std::size_t>(n));
    // Lines from one read share its time, which is no earlier than their printing.
    const auto now = std::chrono::steady_clock::now();
    for (std::size_t end; (end = partial_.find('\n')) != std::string::npos;) {
      lines_.push_back({partial_.substr(0, end + 1), now});
      partial_.erase(0, end + 1);
    }
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string partial_;
  std::vector<Printed> lines_;
};

TEST_F(KilledCaptureTest, JournalHoldsEverySampleRecordedAQuarterSecondBeforeTheKill) {
  Start();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  // Some three seconds of samples: the kill falls in the middle of the pull.
  while ((lines_.size() < 2 || lines_.back().at - lines_[1].at < std::chrono::seconds(3)) &&
         std::chrono::steady_clock::now() < deadline) {
    ASSERT_TRUE(Read(100)) << "the capturing process ended";
  }
  ASSERT_GT(lines_.size(), 20u);
  // Taken before the signal is sent, so lines drained after the kill carry a later time and do not
  // count as due.
  const auto killedAt = std::chrono::steady_clock::now();
  ASSERT_EQ(kill(pid_, SIGKILL), 0);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  EXPECT_TRUE(WIFSIGNALED(status));
  // What was printed before the kill can still be in the pipe; this empties it until the end is
  // seen.
  while (Read(1000)) {
  }
  ASSERT_TRUE(lines_[0].line.starts_with("journal ")) << lines_[0].line;
  // Takes off "journal ", 8 characters, and the final newline: "journal /a" with its newline has
  // 11, and 11 - 9 leaves the 2 of "/a".
  const std::string journal = lines_[0].line.substr(8, lines_[0].line.size() - 9);

  const RunRead read = ReadRunFile(journal);
  ASSERT_FALSE(read.fault) << read.fault->line << " " << read.fault->fault;
  std::size_t due = 0;  // samples printed more than 0.25 s before the kill
  while (1 + due < lines_.size() &&
         lines_[1 + due].at < killedAt - std::chrono::milliseconds(250)) {
    ++due;
  }
  EXPECT_GE(read.samples.size(), due) << "printed " << lines_.size() - 1;
  // This bound also keeps the index 1 + i below within the printed lines.
  ASSERT_LE(read.samples.size(), lines_.size() - 1);
  for (std::size_t i = 0; i < read.samples.size(); ++i) {
    ASSERT_EQ(journal::SampleLine(read.samples[i]), lines_[1 + i].line) << i;
  }
  // A killed process has no chance to write how its capture ended.
  EXPECT_EQ(Contents(journal).find("# end: "), std::string::npos);

  ASSERT_TRUE(Drop(form, journal));  // and it opens
  EXPECT_EQ(SampleCount(), static_cast<int>(read.samples.size()));
}

}  // namespace
