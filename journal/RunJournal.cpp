#include "journal/RunJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "journal/JournalFormat.h"

namespace {

constexpr int kMaxNameTries = 100;
constexpr std::uint64_t kFingerprintStart = 14695981039346656037ull;  // FNV-1a
constexpr std::uint64_t kFingerprintPrime = 1099511628211ull;

int UtcOffsetMinutesNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return 0;
  return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace

RunJournal::RunJournal(const SampleStore& store, std::string folder, std::string program,
                       SessionLog& log, const ChannelStore* channels)
    : store_(store),
      folder_(std::move(folder)),
      program_(std::move(program)),
      log_(log),
      channels_(channels) {}

void RunJournal::Begin(TDateTime start, const LinkFacts& link) {
  End(CaptureEnd::kStop);
  state_ = State::kIdle;
  path_.clear();
  start_ = start;
  recorded_ = link.channels.value_or(RecordedChannels{});
  if (channels_ == nullptr) recorded_ = {};
  header_ =
      journal::HeaderText({program_, link.InterfaceText(), link.standard.value_or(""),
                           link.protocol.value_or(""), start, UtcOffsetMinutesNow(), recorded_});
  written_ = 0;
  linesWritten_ = 0;
  writtenPrint_ = kFingerprintStart;
  bytes_ = 0;
  if (folder_.empty() || !Open()) return;
  state_ = State::kWriting;
  Post(header_);
}

// A new file that never replaces one: "...-2.obdrun" when the second is taken.
bool RunJournal::Open() {
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  const std::string stem = folder_ + "/" + journal::FileStem(start_);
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
  file_ = std::make_unique<JournalFile>(fd, path_, JournalFile::Made::kCreated);
  return true;
}

void RunJournal::Follow() {
  if (state_ == State::kIdle || Followed() <= linesWritten_) return;
  if (state_ == State::kEnded && !Resume()) return;
  const int count = Followed();
  const int samples = written_ + SamplesIn(linesWritten_, count);
  writtenPrint_ = Fingerprint(written_, samples, writtenPrint_);
  const std::string lines = Lines(linesWritten_, count);
  written_ = samples;
  linesWritten_ = count;
  Post(lines);
  CheckWrites();
}

// The lines the stores hold: samples, or exchanges with channels.
int RunJournal::Followed() const {
  return WithChannels() ? channels_->rowCount : store_.sampleCount;
}

// The samples among lines from .. to - 1.
int RunJournal::SamplesIn(int from, int to) const {
  if (!WithChannels()) return to - from;
  int samples = 0;
  for (int i = from; i < to; ++i) {
    samples += channels_->rows[static_cast<std::size_t>(i)].values.engineSpeed.has_value();
  }
  return samples;
}

// The end line is cut off and the samples go on after the last one. A store
// that no longer begins with the samples written holds another run: the
// journal's file stays as it ended.
bool RunJournal::Resume() {
  if (Fingerprint(0, written_, kFingerprintStart) != writtenPrint_) {
    state_ = State::kIdle;
    return false;
  }
  if (path_.empty()) return Recreate();  // ended without a sample, so not kept
  const int fd = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return WriteAnew();
  if (fd < 0 || ftruncate(fd, bytes_) != 0 || lseek(fd, 0, SEEK_END) < 0) {
    const int error = errno;
    if (fd >= 0) close(fd);
    ReportFailure(error);
    return false;
  }
  file_ = std::make_unique<JournalFile>(fd, path_, JournalFile::Made::kReopened);
  state_ = State::kWriting;
  return true;
}

// A new file holding the header and every sample written so far.
bool RunJournal::Recreate() {
  file_.reset();
  if (!Open()) {
    state_ = State::kIdle;
    return false;
  }
  state_ = State::kWriting;
  bytes_ = 0;
  Post(header_ + Lines(0, linesWritten_));
  return true;
}

// Said once per loss; the samples are in the store.
bool RunJournal::WriteAnew() {
  log_.Append("Le fichier " + path_ +
              " a disparu du dossier des captures : la capture y est écrite à nouveau.");
  return Recreate();
}

void RunJournal::End(CaptureEnd end) {
  Follow();
  Close(end);
}

// The end line after the samples written; the store is not read again.
void RunJournal::Close(CaptureEnd end) {
  if (state_ != State::kWriting) return;
  if (written_ == 0) return Discard();
  const std::string line = journal::EndLine(written_, end);
  file_->Post(line);
  file_->Finish();
  if (file_->Error() == 0 && file_->Gone()) {
    if (!WriteAnew()) return;
    file_->Post(line);
    file_->Finish();
  }
  if (file_->Error() != 0) return ReportFailure(file_->Error());
  file_.reset();
  state_ = State::kEnded;
}

// A capture without a sample is no run: its file is not kept.
void RunJournal::Discard() {
  file_->Finish();
  if (!file_->Gone()) unlink(path_.c_str());
  file_.reset();
  path_.clear();
  state_ = State::kEnded;
}

void RunJournal::Forget() {
  Close(CaptureEnd::kStop);
  state_ = State::kIdle;
}

std::string RunJournal::Lines(int from, int to) const {
  std::string lines;
  for (int i = from; i < to; ++i) {
    const auto at = static_cast<std::size_t>(i);
    lines += WithChannels() ? journal::ChannelLine(channels_->rows[at], recorded_)
                            : journal::SampleLine(store_.samples[at], store_.hours[at]);
  }
  return lines;
}

// The fingerprint carried on over the store's samples from .. to - 1.
std::uint64_t RunJournal::Fingerprint(int from, int to, std::uint64_t start) const {
  std::uint64_t print = start;
  for (int i = from; i < to; ++i) {
    const TRpmSample& s = store_.samples[static_cast<std::size_t>(i)];
    for (const float value : {s.Time, s.Rpm}) {
      print = (print ^ std::bit_cast<std::uint32_t>(value)) * kFingerprintPrime;
    }
  }
  return print;
}

void RunJournal::Post(const std::string& text) {
  file_->Post(text);
  bytes_ += static_cast<long long>(text.size());
}

// A failure is said once and ends the writing; a file that left the folder
// is written anew.
void RunJournal::CheckWrites() {
  if (!file_) return;
  if (file_->Error() != 0) return ReportFailure(file_->Error());
  if (file_->Gone()) WriteAnew();
}

// Said once; the journal writes nothing more of this capture.
void RunJournal::ReportFailure(int error) {
  log_.Append("L'enregistrement de la capture dans " + path_ +
              " a échoué : " + std::strerror(error) + " ; la capture continue en mémoire.");
  file_.reset();
  state_ = State::kIdle;
}
