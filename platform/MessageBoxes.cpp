#include "platform/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

namespace {

void Show(QMessageBox::Icon icon, const std::string& text) {
  QMessageBox box(icon, QString::fromUtf8(MessageBoxes::kApplicationTitle),
                  QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

std::function<void(const std::string&)>& ErrorLog() {
  static std::function<void(const std::string&)> log;
  return log;
}

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace

void MessageBoxes::ShowInformation(const std::string& text) {
  Show(QMessageBox::NoIcon, text);
}

void MessageBoxes::ShowError(const std::string& text) {
  if (ErrorLog()) ErrorLog()(OneLine(text));
  Show(QMessageBox::Critical, text);
}

void MessageBoxes::SetErrorLog(std::function<void(const std::string& line)> log) {
  ErrorLog() = std::move(log);
}
