#include "journal/JournalFile.h"

#include <unistd.h>

#include <cerrno>

JournalFile::JournalFile(int fd) : fd_(fd), thread_([this] { Run(); }) {}

JournalFile::~JournalFile() {
  Finish();
}

void JournalFile::Post(std::string_view text) {
  const std::lock_guard lock(mutex_);
  pending_ += text;
}

void JournalFile::Finish() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    finishing_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void JournalFile::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait_for(lock, kWritePeriod, [this] { return finishing_; });
    std::string text;
    text.swap(pending_);
    const bool last = finishing_;
    lock.unlock();
    WriteOut(text);
    if (last) {
      if (Error() == 0 && fsync(fd_) != 0) Fail(errno);
      if (close(fd_) != 0) Fail(errno);
      return;
    }
    lock.lock();
  }
}

void JournalFile::WriteOut(const std::string& text) {
  if (text.empty() || Error() != 0) return;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd_, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(errno);
    done += static_cast<std::size_t>(n);
  }
  if (fdatasync(fd_) != 0) Fail(errno);
}

void JournalFile::Fail(int error) {
  int none = 0;
  error_.compare_exchange_strong(none, error);
}
