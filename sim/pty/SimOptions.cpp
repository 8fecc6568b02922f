#include "sim/pty/SimOptions.h"

#include <charconv>
#include <cmath>

const char* const SimOptions::kUsage =
    "Usage: elm323-sim [options]\n"
    "Serves a simulated ELM323 and car on a pseudo-terminal; prints its path\n"
    "on the first line, then runs until SIGINT or SIGTERM.\n"
    "  --scenario NAME        normal (default), fast-init, no-init, no-rpm, noisy, vanish\n"
    "  --timing NAME          realistic (default), fast, link\n"
    "  --linefeeds            CR LF line ends by default (the chip's linefeed pin)\n"
    "  --seed N               seed of the noisy scenario's corruptions (default 1)\n"
    "  --vanish-after SECONDS polling time before the vanish scenario goes silent (default 10)\n"
    "  --vanish-close         when it goes silent, close the pseudo-terminal as well\n"
    "  --traffic FILE         log the bytes each way: time_us;in|out;bytes\n"
    "  --truth FILE           log each exchange: request_end_us;prompt_us;rpm;command;note\n"
    "  --help                 this text\n"
    "Times are microseconds since the simulator started.\n";

namespace {

template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

// Applies one option taking a value; false with error set when it is wrong.
bool ApplyValue(SimOptions& o, const std::string& name, const std::string& value,
                std::string& error) {
  if (name == "--scenario") {
    const std::optional<SimScenario> s = SimScenario::Named(value);
    if (s) o.scenario.kind = s->kind;
    error = s ? "" : "unknown scenario: " + value;
  } else if (name == "--timing") {
    const std::optional<SimTiming> t = SimTiming::Named(value);
    if (t) o.timing = *t;
    error = t ? "" : "unknown timing: " + value;
  } else if (name == "--seed") {
    error = ParseNumber(value, o.scenario.seed) ? "" : "bad seed: " + value;
  } else if (name == "--vanish-after") {
    double seconds = 0;
    const bool ok = ParseNumber(value, seconds) && seconds >= 0;
    if (ok) o.scenario.vanishAfterUs = std::llround(seconds * 1e6);
    error = ok ? "" : "bad number of seconds: " + value;
  } else if (name == "--traffic") {
    o.trafficPath = value;
  } else if (name == "--truth") {
    o.truthPath = value;
  } else {
    error = "unknown option: " + name;
  }
  return error.empty();
}

}  // namespace

std::optional<SimOptions> SimOptions::Parse(const std::vector<std::string>& args,
                                            std::string& error) {
  SimOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "--help") {
      o.help = true;
    } else if (name == "--linefeeds") {
      o.linefeeds = true;
    } else if (name == "--vanish-close") {
      o.closeOnVanish = true;
    } else if (i + 1 >= args.size()) {
      error = "unknown option or missing value: " + name;
      return std::nullopt;
    } else if (!ApplyValue(o, name, args[++i], error)) {
      return std::nullopt;
    }
  }
  return o;
}
