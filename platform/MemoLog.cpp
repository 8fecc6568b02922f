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
  if (pendingLines_ > 0) pending_ += QChar::LineSeparator;
  pending_ += text;
  // A full paragraph goes to the widget on the event loop's next pass, never
  // within the handling that logged it: a request may be due right after.
  if (++pendingLines_ >= kLinesPerParagraph) {
    if (flushTimer_.interval() != 0 || !flushTimer_.isActive()) flushTimer_.start(0);
  } else if (!flushTimer_.isActive()) {
    flushTimer_.start(kFlushIntervalMs);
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
