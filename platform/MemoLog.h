#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QString>
#include <QTimer>

#include "common/SessionLog.h"

// The session log on a read-only plain-text box, never trimmed. Lines reach
// the widget in order, a few at a time, from the event loop: those appended
// within one flush interval (or until a paragraph is full) become one
// paragraph of separate lines, so a long polling run costs little memory per
// line and logging never slows an answer's handling.
// The first lines stay shown from the top; each later flush scrolls to the end.
class MemoLog : public QObject, public SessionLog {
  Q_OBJECT

 public:
  static constexpr int kFlushIntervalMs = 100;
  static constexpr int kIdleFlushMs = 2 * kFlushIntervalMs;
  static constexpr int kLinesPerParagraph = 128;

  explicit MemoLog(QPlainTextEdit& memo);

  void Append(std::string_view line) override;
  // Adds the waiting lines to the widget now.
  void Flush();

 private:
  QPlainTextEdit& memo_;
  QString pending_;
  int pendingLines_ = 0;
  QElapsedTimer pendingSince_;  // since the first waiting line
  QTimer flushTimer_;
};
