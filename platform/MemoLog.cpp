#include "platform/MemoLog.h"

#include <QScrollBar>

MemoLog::MemoLog(QPlainTextEdit& memo) : memo_(memo) {
  flushTimer_.setSingleShot(true);
  connect(&flushTimer_, &QTimer::timeout, this, &MemoLog::Flush);
}

void MemoLog::Append(std::string_view line) {
  QString text = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
  // CR, LF and CR LF inside a line break it, as in a multi-line text box.
  text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
  text.replace(QLatin1Char('\r'), QChar::LineSeparator);
  text.replace(QLatin1Char('\n'), QChar::LineSeparator);
  text.replace(QChar(0), QChar(0x2400));  // a NUL shows as its symbol
  if (pendingLines_ == 0) pendingSince_.start();
  if (pendingLines_ > 0) pending_ += QChar::LineSeparator;
  pending_ += text;
  // A full paragraph, or lines that have waited long enough, go to the
  // widget on the event loop's pass after the handling that logged them.
  // While polling that handling follows a request just written, so the
  // widget's layout and paint (a millisecond or more) fall while the
  // interface answers; a timer of its own, at any moment, would land on
  // some prompt. The idle timer takes the last lines when no more come.
  if (++pendingLines_ >= kLinesPerParagraph || pendingSince_.elapsed() >= kFlushIntervalMs) {
    if (flushTimer_.interval() != 0 || !flushTimer_.isActive()) flushTimer_.start(0);
  } else if (!flushTimer_.isActive()) {
    flushTimer_.start(kIdleFlushMs);
  }
}

void MemoLog::Flush() {
  flushTimer_.stop();
  if (pendingLines_ == 0) return;
  const bool first = memo_.document()->isEmpty();
  memo_.appendPlainText(pending_);
  pending_.clear();
  pendingLines_ = 0;
  if (first) {
    // The text cursor, carried to the end by the append, would have the box
    // shown at its end: the first lines (the help) are shown from the top.
    memo_.moveCursor(QTextCursor::Start);
  } else {
    memo_.verticalScrollBar()->setValue(memo_.verticalScrollBar()->maximum());
  }
}
