#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <QTimer>

#include "common/SessionLog.h"

// The session log on a read-only plain-text box. Lines are shown in order;
// those appended during one event are added to the widget together when the
// event loop is next idle, so logging never slows an answer's handling.
class MemoLog : public QObject, public SessionLog {
  Q_OBJECT

 public:
  explicit MemoLog(QPlainTextEdit& memo);

  void Append(std::string_view line) override;
  // Adds the waiting lines to the widget now.
  void Flush();

 private:
  QPlainTextEdit& memo_;
  QString pending_;
  bool hasPending_ = false;
  QTimer flushTimer_;
};
