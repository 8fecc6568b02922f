#include "sim/pty/TrafficLog.h"

#include <cstdio>
#include <stdexcept>

namespace {

std::string Escaped(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\\') {
      text += "\\\\";
    } else if (u < 0x20 || u >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      text += hex;
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

TrafficLog::TrafficLog(const std::string& path) : file_(path) {
  if (!file_) throw std::runtime_error("cannot create " + path);
}

void TrafficLog::Log(std::int64_t nowUs, std::string_view direction, std::string_view bytes) {
  file_ << nowUs << ';' << direction << ';' << Escaped(bytes) << '\n' << std::flush;
}
