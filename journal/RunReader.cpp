#include "journal/RunReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "common/ChannelTable.h"
#include "common/SampleStore.h"
#include "journal/JournalFormat.h"

namespace {

constexpr double kMaxSeconds = 3600.0;
constexpr int kMaxContinuousHours = 240;
constexpr double kMaxRpm = 16383.0;
constexpr const char* kNotAFile = "ce n'est pas un fichier ordinaire";

// One byte sequence of valid UTF-8 without control characters but tabs.
bool IsText(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size()) {
    const auto c = static_cast<unsigned char>(line[i]);
    int more = 0;
    if (c < 0x80) {
      if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
    } else if (c >= 0xc2 && c <= 0xdf) {
      more = 1;
    } else if (c >= 0xe0 && c <= 0xef) {
      more = 2;
    } else if (c >= 0xf0 && c <= 0xf4) {
      more = 3;
    } else {
      return false;
    }
    if (more > 0 && i + static_cast<std::size_t>(more) >= line.size()) return false;
    for (int k = 1; k <= more; ++k) {
      if ((static_cast<unsigned char>(line[i + k]) & 0xc0) != 0x80) return false;
    }
    // Overlong three- and four-byte forms, surrogates, beyond U+10FFFF.
    const auto next = more > 0 ? static_cast<unsigned char>(line[i + 1]) : 0;
    if ((c == 0xe0 && next < 0xa0) || (c == 0xed && next > 0x9f) || (c == 0xf0 && next < 0x90) ||
        (c == 0xf4 && next > 0x8f)) {
      return false;
    }
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "-12", "12.5", "1,5E-5": the forms numbers are written in, with that separator.
bool IsNumber(std::string_view s, bool commaAllowed) {
  if (s.starts_with('-')) s.remove_prefix(1);
  const std::size_t e = s.find_first_of("eE");
  if (e != std::string_view::npos) {
    std::string_view exponent = s.substr(e + 1);
    if (exponent.starts_with('-') || exponent.starts_with('+')) exponent.remove_prefix(1);
    if (!IsDigits(exponent)) return false;
    s = s.substr(0, e);
  }
  const std::size_t separator = s.find_first_of(commaAllowed ? ".," : ".");
  if (separator == std::string_view::npos) return IsDigits(s);
  return IsDigits(s.substr(0, separator)) && IsDigits(s.substr(separator + 1));
}

template <typename T>
std::optional<T> Number(std::string_view field, bool commaAllowed) {
  if (!IsNumber(field, commaAllowed)) return std::nullopt;
  std::string text(field);
  for (char& c : text) c = c == ',' ? '.' : c;
  T value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// A text editor may have put one in front of an export.
std::string_view WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (text.starts_with(kMark)) text.remove_prefix(kMark.size());
  return text;
}

// A time as the store holds it: Time within the hour, and the whole hours it drops.
struct Stamp {
  float time = 0.0f;
  int hours = 0;
};

bool Before(const Stamp& a, int hours, float time) {
  return a.hours < hours || (a.hours == hours && a.time < time);
}

// Seconds past the first hour, to the millisecond, as the engine-speed sampler stamps them.
Stamp PastTheHour(double seconds) {
  const long long ms = std::llround(seconds * 1000.0);
  const long long within = ms % 3600000;
  return {static_cast<float>(static_cast<double>(within / 1000) + (within % 1000) * 0.001),
          static_cast<int>(ms / 3600000)};
}

// Reads the lines of one file, journal or export, into samples.
class RunParser {
 public:
  explicit RunParser(std::string_view text)
      : text_(WithoutByteOrderMark(text)), journal_(text_.starts_with('#')) {}

  RunRead Parse();

 private:
  bool NextLine(std::string_view& line);
  bool Line(std::string_view line);
  bool FormatLine(std::string_view line);
  bool CommentLine(std::string_view line);
  static void HeaderField(std::string_view line, std::string_view key, std::string& field);
  bool EndLine(std::string_view line);
  bool SampleLine(std::string_view line);
  bool ColumnsLine(std::string_view line);
  bool ChannelLine(std::string_view line);
  bool ChannelField(std::size_t column, std::string_view field, ChannelValues& values);
  bool TimeField(std::string_view field, std::string_view badForm, Stamp& stamp);
  bool AddSample(const Stamp& stamp, float rpm);
  bool Fail(std::string fault);

  std::string_view text_;
  bool journal_;
  std::size_t at_ = 0;
  int lineNumber_ = 0;
  bool ended_ = false;
  int version_ = journal::kFormatVersion;
  std::vector<std::size_t> columns_;  // of format 2, past time and rpm: indexes in kChannels
  bool columnsRead_ = false;
  bool continuous_ = false;  // the journal's times never go back
  float lastTime_ = 0.0f;    // the time last read, as written
  int restarts_ = 0;         // the times that went back to 0 at the hour, as once written
  RunRead read_;
};

RunRead RunParser::Parse() {
  if (text_.empty()) {
    read_.fault = RunFault{0, "le fichier est vide"};
    return read_;
  }
  if (text_.size() > kMaxRunFileBytes) {
    read_.fault = RunFault{0, "le fichier est trop grand pour être un enregistrement"};
    return read_;
  }
  std::string_view line;
  while (NextLine(line)) {
    if (!Line(line)) {
      read_.samples.clear();
      read_.hours.clear();
      read_.channels.clear();
      return read_;
    }
  }
  if (journal_ && lineNumber_ == 0) Fail("en-tête incomplet");
  if (version_ == journal::kChannelsFormatVersion && !columnsRead_ && !read_.fault) {
    Fail("en-tête incomplet");
  }
  if (read_.fault) {
    read_.samples.clear();
    read_.hours.clear();
    read_.channels.clear();
  }
  return read_;
}

// The next line without its end (LF, or CR LF); false at the end of the text.
// A journal's last line without LF is left out.
bool RunParser::NextLine(std::string_view& line) {
  if (at_ >= text_.size()) return false;
  const std::size_t end = text_.find('\n', at_);
  if (end == std::string_view::npos && journal_) return false;
  const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
  line = text_.substr(at_, stop - at_);
  at_ = stop + 1;
  if (line.ends_with('\r')) line.remove_suffix(1);
  ++lineNumber_;
  return true;
}

bool RunParser::Line(std::string_view line) {
  if (!IsText(line)) return Fail("ce n'est pas du texte");
  if (lineNumber_ == 1 && journal_) return FormatLine(line);
  if (line.find_first_not_of(" \t") == std::string_view::npos) return true;
  if (ended_) return Fail("ligne après la fin de l'enregistrement");
  if (journal_ && line.starts_with('#')) return CommentLine(line);
  if (version_ == journal::kChannelsFormatVersion) return ChannelLine(line);
  return SampleLine(line);
}

bool RunParser::FormatLine(std::string_view line) {
  if (!line.starts_with(journal::kFormatLine)) {
    return Fail("ce n'est pas un enregistrement OBD2Vantrel");
  }
  const std::string_view version = line.substr(journal::kFormatLine.size());
  if (!IsDigits(version)) return Fail("numéro de format illisible");
  if (version == std::to_string(journal::kChannelsFormatVersion)) {
    version_ = journal::kChannelsFormatVersion;
  } else if (version != std::to_string(journal::kFormatVersion)) {
    return Fail("format " + std::string(version) + " inconnu (ce programme lit les formats " +
                std::to_string(journal::kFormatVersion) + " et " +
                std::to_string(journal::kChannelsFormatVersion) + ")");
  }
  return true;
}

bool RunParser::CommentLine(std::string_view line) {
  if (line.starts_with(journal::kEndLine)) return EndLine(line);
  if (!read_.samples.empty() || !read_.channels.empty()) {
    return Fail("ligne d'en-tête au milieu des échantillons");
  }
  if (line.starts_with(journal::kChannelsLine)) return ColumnsLine(line);
  if (line == journal::kContinuousTimeLine) continuous_ = true;
  HeaderField(line, journal::kInterfaceLine, read_.header.interface);
  HeaderField(line, journal::kProtocolLine, read_.header.protocol);
  HeaderField(line, journal::kStartLine, read_.header.start);
  return true;
}

void RunParser::HeaderField(std::string_view line, std::string_view key, std::string& field) {
  if (line.starts_with(key)) field = line.substr(key.size());
}

// "# end: 212 samples, stop"
bool RunParser::EndLine(std::string_view line) {
  std::string_view rest = line.substr(journal::kEndLine.size());
  const std::size_t space = rest.find(' ');
  const std::string_view count = rest.substr(0, space);
  rest = space == std::string_view::npos ? std::string_view() : rest.substr(space);
  bool known = false;
  for (CaptureEnd end :
       {CaptureEnd::kStop, CaptureEnd::kFull, CaptureEnd::kLost, CaptureEnd::kClosed}) {
    known = known || rest == " samples, " + std::string(journal::EndName(end));
  }
  if (!IsDigits(count) || count.size() > 9 || !known) return Fail("ligne de fin illisible");
  const int announced = std::stoi(std::string(count));
  const int held = static_cast<int>(read_.samples.size());
  if (announced != held) {
    return Fail("la ligne de fin annonce " + std::to_string(announced) +
                " échantillons, le fichier en contient " + std::to_string(held));
  }
  ended_ = true;
  return true;
}

// "# channels: time s;rpm;speed km/h;baro kPa": known columns, at least one
// past rpm, each once, in order.
bool RunParser::ColumnsLine(std::string_view line) {
  constexpr std::string_view kFault = "colonnes illisibles";
  if (version_ != journal::kChannelsFormatVersion || columnsRead_) return Fail(std::string(kFault));
  std::string_view rest = line.substr(journal::kChannelsLine.size());
  constexpr std::string_view kFirst = "time s;rpm";
  if (!rest.starts_with(kFirst)) return Fail(std::string(kFault));
  rest.remove_prefix(kFirst.size());
  const auto& all = kChannels;
  std::size_t next = 0;
  while (!rest.empty()) {
    if (!rest.starts_with(';')) return Fail(std::string(kFault));
    rest.remove_prefix(1);
    const std::string_view name = rest.substr(0, rest.find(';'));
    rest.remove_prefix(name.size());
    while (next < all.size() && all[next].journalColumn != name) ++next;
    if (next == all.size()) return Fail(std::string(kFault));
    columns_.push_back(next);
    read_.recorded.*all[next++].recorded = true;
  }
  if (columns_.empty()) return Fail(std::string(kFault));  // format 1 holds engine speed alone
  columnsRead_ = true;
  return true;
}

// "0.052;1000;;12.5": time, engine speed or nothing, then each column's field.
bool RunParser::ChannelLine(std::string_view line) {
  constexpr std::string_view kFault = "ce n'est pas une ligne d'échange";
  if (!columnsRead_) return Fail("en-tête incomplet");
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t semicolon = line.find(';', start);
    fields.push_back(line.substr(start, semicolon - start));
    if (semicolon == std::string_view::npos) break;
    start = semicolon + 1;
  }
  if (fields.size() != columns_.size() + 2) return Fail(std::string(kFault));
  Stamp stamp;
  if (!TimeField(fields[0], kFault, stamp)) return false;
  ChannelStore::Row row{stamp.time, {}, stamp.hours};
  if (!fields[1].empty()) {
    const std::optional<int> rpm = Number<int>(fields[1], false);
    if (!rpm) return Fail(std::string(kFault));
    if (!AddSample(stamp, static_cast<float>(*rpm))) return false;
    row.values.engineSpeed = rpm;
  }
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (!ChannelField(columns_[i], fields[i + 2], row.values)) return Fail(std::string(kFault));
  }
  if (!read_.channels.empty() &&
      Before(stamp, read_.channels.back().hours, read_.channels.back().Time)) {
    return Fail("le temps revient en arrière");
  }
  if (static_cast<int>(read_.channels.size()) >= ChannelStore::kCapacity) {
    return Fail("plus de " + std::to_string(ChannelStore::kCapacity) + " échanges");
  }
  read_.channels.push_back(row);
  return true;
}

// One channel's field, empty when the exchange did not read it; whole
// numbers but for the throttle, each within what its PID can carry.
bool RunParser::ChannelField(std::size_t column, std::string_view field, ChannelValues& values) {
  if (field.empty()) return true;
  const Channel& channel = kChannels[column];
  std::optional<double> number;
  if (channel.whole) {
    if (const std::optional<int> value = Number<int>(field, false)) number = *value;
  } else {
    number = Number<double>(field, false);
  }
  if (!number || *number < channel.low || *number > channel.high) return false;
  channel.Set(values, *number);
  return true;
}

bool RunParser::SampleLine(std::string_view line) {
  const std::size_t semicolon = line.find(';');
  if (semicolon == std::string_view::npos) return Fail("ce n'est pas une ligne temps;régime");
  const std::string_view timeField = line.substr(0, semicolon);
  const std::string_view rpmField = line.substr(semicolon + 1);
  constexpr std::string_view kFault = "ce n'est pas une ligne temps;régime";
  if (journal_) {
    const std::optional<float> rpm = Number<float>(rpmField, false);
    if (!rpm || !Number<double>(timeField, false)) return Fail(std::string(kFault));
    Stamp stamp;
    return TimeField(timeField, kFault, stamp) && AddSample(stamp, *rpm);
  }
  const std::optional<double> time = Number<double>(timeField, true);
  const std::optional<double> rpm = Number<double>(rpmField, true);
  if (!time || !rpm) return Fail(std::string(kFault));
  const Stamp stamp{static_cast<float>(*time), 0};
  if (!(stamp.time >= 0.0f && stamp.time < kMaxSeconds)) return Fail("temps hors de 0 à 3600 s");
  return AddSample(stamp, static_cast<float>(*rpm));
}

// A journal line's time. A journal without the continuous time line was
// written with each time within its hour: a time that goes back starts the
// next hour.
bool RunParser::TimeField(std::string_view field, std::string_view badForm, Stamp& stamp) {
  const std::optional<double> seconds = Number<double>(field, false);
  if (!seconds) return Fail(std::string(badForm));
  if (continuous_ && *seconds >= kMaxSeconds) {
    if (*seconds >= kMaxContinuousHours * kMaxSeconds) return Fail("temps hors de 0 à 240 h");
    stamp = PastTheHour(*seconds);
    return true;
  }
  const std::optional<float> time = Number<float>(field, false);
  if (!time || !(*time >= 0.0f && *time < kMaxSeconds)) {
    return Fail(continuous_ ? "temps hors de 0 à 240 h" : "temps hors de 0 à 3600 s");
  }
  if (!continuous_ && *time < lastTime_) ++restarts_;
  lastTime_ = *time;
  stamp = {*time, restarts_};
  return true;
}

bool RunParser::AddSample(const Stamp& stamp, float rpm) {
  if (!(rpm >= 0.0f && rpm <= kMaxRpm)) return Fail("régime hors de 0 à 16383 tr/min");
  if (!read_.samples.empty() && Before(stamp, read_.hours.back(), read_.samples.back().Time)) {
    return Fail("le temps revient en arrière");
  }
  if (static_cast<int>(read_.samples.size()) >= SampleStore::kCapacity) {
    return Fail("plus de " + std::to_string(SampleStore::kCapacity) + " échantillons");
  }
  read_.samples.push_back({stamp.time, rpm});
  read_.hours.push_back(stamp.hours);
  return true;
}

bool RunParser::Fail(std::string fault) {
  read_.fault = RunFault{lineNumber_, std::move(fault)};
  return false;
}

}  // namespace

RunRead ReadRun(std::string_view text) {
  return RunParser(text).Parse();
}

double SampleSeconds(const RunRead& read, std::size_t i) {
  return static_cast<double>(read.samples[i].Time) + kMaxSeconds * read.hours[i];
}

// Opened without waiting (a named pipe would wait for a writer for ever);
// only a regular file is read.
RunRead ReadRunFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {{}, {}, RunFault{0, std::strerror(errno)}, {}, {}, {}};
  struct stat file {};
  const char* refused = fstat(fd, &file) != 0    ? std::strerror(errno)
                        : !S_ISREG(file.st_mode) ? kNotAFile
                                                 : nullptr;
  if (refused != nullptr) {
    close(fd);
    return {{}, {}, RunFault{0, refused}, {}, {}, {}};
  }
  std::string text;
  char buffer[65536];
  ssize_t n = 0;
  while (text.size() <= kMaxRunFileBytes && (n = read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  const int error = n < 0 ? errno : 0;
  close(fd);
  if (error != 0) return {{}, {}, RunFault{0, std::strerror(error)}, {}, {}, {}};
  return ReadRun(text);
}
