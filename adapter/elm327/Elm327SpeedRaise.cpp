#include "adapter/elm327/Elm327SpeedRaise.h"

#include <charconv>

namespace {

constexpr int kPlainDeadlineMs = 1000;
constexpr int kMarginMs = 300;
constexpr int kBrtUnitMs = 5;       // AT BRT hh: hh x 5 ms
constexpr int kElmClock = 4000000;  // AT BRD hh: 4000 kbit/s / hh
constexpr int kElmDivisors[] = {0x08, 0x23};

// The printable lines of a raw answer, the command's echo left out.
std::vector<std::string> Lines(std::string_view raw, std::string_view echo) {
  std::vector<std::string> lines;
  std::string line;
  const auto end = [&] {
    const std::size_t first = line.find_first_not_of(' ');
    const std::size_t last = line.find_last_not_of(' ');
    if (first != std::string::npos) line = line.substr(first, last - first + 1);
    if (first != std::string::npos && line != echo) lines.push_back(line);
    line.clear();
  };
  for (char c : raw) {
    if (c == '\r' || c == '\n' || c == '>') {
      end();
    } else if (c != '\0') {
      line += c;
    }
  }
  end();
  return lines;
}

// "v1.4b" -> 14; 0 when not a version.
int VersionNumber(std::string_view version) {
  if (version.starts_with('v')) version.remove_prefix(1);
  int major = 0;
  const auto [dot, error] = std::from_chars(version.data(), version.data() + version.size(), major);
  if (error != std::errc() || dot == version.data() + version.size() || *dot != '.' ||
      dot + 1 == version.data() + version.size()) {
    return 0;
  }
  const char minor = dot[1];
  return minor >= '0' && minor <= '9' ? major * 10 + (minor - '0') : 0;
}

std::string Hex(int value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return {kDigits[static_cast<std::size_t>(value >> 4 & 0xF)],
          kDigits[static_cast<std::size_t>(value & 0xF)]};
}

}  // namespace

void Elm327SpeedRaise::Start(SerialLine& line, std::string banner, std::string_view version) {
  line_ = &line;
  base_ = line.LineSpeed();
  speed_ = base_;
  identity_ = std::move(banner);
  stn_ = false;
  refused_ = false;
  speeds_.clear();
  next_ = 0;
  // Below version 1.2 an ELM327 has no AT BRD; an STN may still answer as one.
  if (VersionNumber(version) < 12) identity_.clear();
  step_ = Step::kStnCheck;
  sent_ = "sti";
  sender_.Send("sti\r");
}

bool Elm327SpeedRaise::Answered(std::string_view raw) {
  switch (step_) {
    case Step::kStnCheck: StnChecked(raw); break;
    case Step::kWindow: TryNext(); break;  // a chip without the longer window keeps its own
    case Step::kRequest: {
      // "?": a speed the STN does not take, or an ELM327 without AT BRD; any
      // other answer with its prompt: the chip did not begin the handshake.
      const std::vector<std::string> lines = Lines(raw, sent_);
      refused_ = !stn_ && !lines.empty() && lines.front() == "?";
      if (stn_) TryNext();
      if (!stn_) Failed();
      break;
    }
    case Step::kConfirm: {
      const std::vector<std::string> lines = Lines(raw, "");
      if (!lines.empty() && lines.back() == "OK") {
        speed_ = speeds_[next_ - 1];
        step_ = Step::kIdle;
        log_.Append("Liaison portée à " + std::to_string(speed_) + " bauds.");
      }
      break;  // otherwise the deadline brings the line back
    }
    case Step::kIdentity:  // bytes at the wrong speed: the deadline brings the line back
    case Step::kIdle: break;
  }
  return step_ == Step::kIdle;
}

// An STN names its firmware; an ELM327 from version 1.2 takes AT BRD.
void Elm327SpeedRaise::StnChecked(std::string_view raw) {
  const std::vector<std::string> lines = Lines(raw, sent_);
  stn_ = !lines.empty() && lines.front().starts_with("STN");
  if (stn_) identity_ = lines.front();
  if (identity_.empty()) {
    step_ = Step::kIdle;
    log_.Append("Liaison laissée à " + std::to_string(base_) +
                " bauds : l'interface ne change pas de vitesse (AT BRD depuis la version 1.2).");
    return;
  }
  std::vector<int> wanted(std::begin(kStnSpeeds), std::end(kStnSpeeds));
  if (!stn_) wanted = {kElmClock / kElmDivisors[0], 115200};
  for (int speed : wanted) {
    if (speed > base_ && line_->TakesLineSpeed(speed)) speeds_.push_back(speed);
  }
  if (speeds_.empty()) {
    step_ = Step::kIdle;
    log_.Append("Liaison laissée à " + std::to_string(base_) +
                " bauds : aucune vitesse plus haute que le port et l'interface prennent.");
    return;
  }
  step_ = Step::kWindow;
  sent_ = stn_ ? "stbrt" + std::to_string(kWindowMs) : "atbrt" + Hex(kWindowMs / kBrtUnitMs);
  sender_.Send(sent_ + "\r");
}

void Elm327SpeedRaise::TryNext() {
  if (next_ >= speeds_.size()) return Failed();
  ++next_;
  step_ = Step::kRequest;
  sent_ = Command();
  sender_.Send(sent_ + "\r");
}

// The speed tried now as its command asks it.
std::string Elm327SpeedRaise::Command() const {
  const int speed = speeds_[next_ - 1];
  if (stn_) return "stbr" + std::to_string(speed);
  return "atbrd" + Hex(speed == 115200 ? kElmDivisors[1] : kElmDivisors[0]);
}

// "OK" and its CR at the old speed: the line switches; the identity and its
// CR at the new one: the program answers. Bytes read wrong: the deadline
// brings the line back.
void Elm327SpeedRaise::Unfinished(std::string_view received) {
  const std::size_t end = received.find_last_of('\r');
  if (end == std::string_view::npos || received.find('>') != std::string_view::npos) return;
  const std::vector<std::string> lines = Lines(received.substr(0, end), sent_);
  if (lines.empty()) return;
  if (step_ == Step::kRequest && lines.back() == "OK" &&
      received.find_first_not_of("\r\n", end) == std::string_view::npos) {
    step_ = Step::kIdentity;
    line_->SetLineSpeed(speeds_[next_ - 1]);
  } else if (step_ == Step::kIdentity && lines.front() == identity_) {
    step_ = Step::kConfirm;
    sender_.Send("\r");
  }
}

bool Elm327SpeedRaise::Silence() {
  switch (step_) {
    case Step::kStnCheck:
    case Step::kWindow: Failed(); break;
    case Step::kRequest:
    case Step::kIdentity:
    case Step::kConfirm:
      // The chip's window is over: it is back at the old speed.
      line_->SetLineSpeed(base_);
      TryNext();
      break;
    case Step::kIdle: break;
  }
  return step_ == Step::kIdle;
}

void Elm327SpeedRaise::Failed() {
  step_ = Step::kIdle;
  if (line_->LineSpeed() != base_) line_->SetLineSpeed(base_);
  std::string why = "l'interface n'a pas tenu " + Tried() + " bauds";
  if (next_ == 0) why = "pas de réponse de l'interface à " + sent_;
  if (refused_) why = "l'interface ne connaît pas AT BRD";
  log_.Append("Liaison laissée à " + std::to_string(base_) + " bauds : " + why + ".");
}

std::string Elm327SpeedRaise::Tried() const {
  std::string tried;
  for (std::size_t i = 0; i < next_; ++i) {
    tried += (i == 0 ? "" : i + 1 == next_ ? " ni " : ", ") + std::to_string(speeds_[i]);
  }
  return tried;
}

int Elm327SpeedRaise::DeadlineMs() const {
  if (step_ == Step::kStnCheck || step_ == Step::kWindow) return kPlainDeadlineMs;
  return 2 * kWindowMs + kMarginMs;
}
