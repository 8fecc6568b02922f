#include "platform/MemoLog.h"

#include <QScrollBar>

MemoLog::MemoLog(QPlainTextEdit& memo) : memo_(memo) {
  flushTimer_.setSingleShot(true);
  flushTimer_.setInterval(0);
  connect(&flushTimer_, &QTimer::timeout, this, &MemoLog::Flush);
}

void MemoLog::Append(std::string_view line) {
  QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  // CR, LF and CR LF inside a line break it, as in a multi-line text box.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  text.replace(QChar(0), QChar(0x2400));  // a NUL shows as its symbol
  if (hasPending_) pending_ += QLatin1Char('\n');
  pending_ += text;
  hasPending_ = true;
  if (!flushTimer_.isActive()) flushTimer_.start();
}

void MemoLog::Flush() {
  flushTimer_.stop();
  if (!hasPending_) return;
  memo_.appendPlainText(pending_);
  pending_.clear();
  hasPending_ = false;
  memo_.verticalScrollBar()->setValue(memo_.verticalScrollBar()->maximum());
}
