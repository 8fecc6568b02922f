#include "journal/RunJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "journal/JournalFormat.h"

namespace {

constexpr int kMaxNameTries = 100;

int UtcOffsetMinutesNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return 0;
  return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace

RunJournal::RunJournal(const SampleStore& store, std::string folder, std::string program,
                       SessionLog& log)
    : store_(store), folder_(std::move(folder)), program_(std::move(program)), log_(log) {}

void RunJournal::Begin(TDateTime start, const LinkDescription& link) {
  End(CaptureEnd::kStop);
  state_ = State::kIdle;
  path_.clear();
  written_ = 0;
  bytes_ = 0;
  if (folder_.empty() || !Open(start)) return;
  state_ = State::kWriting;
  Post(journal::HeaderText({program_, link.interface(), link.standard(), link.protocol(), start,
                            UtcOffsetMinutesNow()}));
}

// A new file that never replaces one: "...-2.obdrun" when the second is taken.
bool RunJournal::Open(TDateTime start) {
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  const std::string stem = folder_ + "/" + journal::FileStem(start);
  int fd = -1;
  for (int n = 1; fd < 0 && n <= kMaxNameTries; ++n) {
    path_ = stem;
    if (n > 1) path_ += '-' + std::to_string(n);
    path_ += journal::kFileExtension;
    fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    const int openError = errno;
    path_.clear();
    log_.Append("Les captures ne peuvent pas être enregistrées dans " + folder_ + " : " +
                std::strerror(openError) + " ; la capture continue en mémoire.");
    return false;
  }
  file_ = std::make_unique<JournalFile>(fd);
  return true;
}

void RunJournal::Follow() {
  if (state_ == State::kIdle || store_.sampleCount <= written_) return;
  if (state_ == State::kEnded && !Resume()) return;
  std::string lines;
  for (; written_ < store_.sampleCount; ++written_) {
    lines += journal::SampleLine(store_.samples[static_cast<std::size_t>(written_)]);
  }
  Post(lines);
  CheckWrites();
}

// The end line is cut off and the samples go on after the last one.
bool RunJournal::Resume() {
  const int fd = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0 || ftruncate(fd, bytes_) != 0 || lseek(fd, 0, SEEK_END) < 0) {
    const int error = errno;
    if (fd >= 0) close(fd);
    ReportFailure(error);
    return false;
  }
  file_ = std::make_unique<JournalFile>(fd);
  state_ = State::kWriting;
  return true;
}

void RunJournal::End(CaptureEnd end) {
  Follow();
  if (state_ != State::kWriting) return;
  file_->Post(journal::EndLine(written_, end));
  file_->Finish();
  CheckWrites();
  if (state_ != State::kWriting) return;
  file_.reset();
  state_ = State::kEnded;
}

void RunJournal::Forget() {
  End(CaptureEnd::kStop);
  state_ = State::kIdle;
}

void RunJournal::Post(const std::string& text) {
  file_->Post(text);
  bytes_ += static_cast<long long>(text.size());
}

void RunJournal::CheckWrites() {
  if (file_ && file_->Error() != 0) ReportFailure(file_->Error());
}

// Said once; the journal writes nothing more of this capture.
void RunJournal::ReportFailure(int error) {
  log_.Append("L'enregistrement de la capture dans " + path_ +
              " a échoué : " + std::strerror(error) + " ; la capture continue en mémoire.");
  file_.reset();
  state_ = State::kIdle;
}
