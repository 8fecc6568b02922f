#include "sim/pty/SimOptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string_view>

#include "sim/wire/SerialSpeeds.h"

const char* const SimOptions::kUsage =
    "Usage: obd-sim [options]    (elm323-sim: its former name, for one more release)\n"
    "Serves a simulated interface (ELM323 or ELM327) and car on a pseudo-terminal,\n"
    "or on TCP; prints the device path (or 127.0.0.1:PORT) on the first line, then\n"
    "runs until SIGINT or SIGTERM.\n"
    "  --family NAME          elm323 (default) or elm327\n"
    "  --scenario NAME        normal (default), fast-init, no-init, no-rpm, noisy, vanish,\n"
    "                         lost-prompt\n"
    "  --linefeeds            CR LF line ends by default (the chip's linefeed pin)\n"
    "  --seed N               seed of the noisy scenario's corruptions (default 1)\n"
    "  --vanish-after SECONDS polling time before the vanish scenario goes silent (default 10)\n"
    "  --vanish-close         when it goes silent, close the line (or the connection) as well\n"
    "  --lost-prompt-after N  the engine-speed answer whose prompt the lost-prompt scenario\n"
    "                         leaves out, once (default 20)\n"
    "  --tcp 127.0.0.1:PORT   serve on TCP, loopback only, one client at a time; PORT 0\n"
    "                         picks a free port\n"
    "  --traffic FILE         log the bytes each way: time_us;in|out;bytes\n"
    "  --truth FILE           log each exchange: request_end_us;prompt_us;rpm;command;note;\n"
    "                         speed_kmh;throttle_pct;intake_air_c;baro_kpa;coolant_c;wheel_kw\n"
    "                         (the values the answer encoded, empty when it carried none;\n"
    "                         wheel_kw: the car's power at the wheels where the answer\n"
    "                         carried engine speed, 0 outside the pulls)\n"
    "  --script FILE          answers and delays for given commands, one rule a line:\n"
    "                           COMMAND -> ANSWER        ANSWER instead of the model's\n"
    "                           COMMAND -> ANSWER | MS   the same, MS milliseconds later\n"
    "                           COMMAND | MS             the model's answer, MS ms later\n"
    "                         (case and spaces of COMMAND do not matter; \\r between the\n"
    "                         lines of ANSWER; # starts a comment line)\n"
    "  --help                 this text\n"
    "ELM323 only:\n"
    "  --timing NAME          realistic (default), fast, link\n"
    "ELM327 only:\n"
    "  --variant NAME         genuine (default, v2.1), clone (v1.5), obdii (the clone\n"
    "                         resetting as \"OBDII  v1.5\") or stn (an STN chip: \"ELM327\n"
    "                         v1.4b\" at reset, STI \"STN1110 v4.0.1\", STDI, STBR, STBRT)\n"
    "  --elm-version VERSION  the banner's version instead of the variant's (v1.0, v1.5)\n"
    "  --speed-change NAME    what the chip does with AT BRD hh (4000 kbit/s / hh) and\n"
    "                         STBR: handshake (the default; the clones: refused) as the\n"
    "                         data sheet gives it, ok-no-switch (OK, then the old speed)\n"
    "                         or refused (?)\n"
    "  --bus NAME             can (default, ISO 15765-4 11/500) or iso9141\n"
    "  --baud N               the chip's serial speed (default 38400; 500000 for a USB\n"
    "                         cable fixed there); on the pseudo-terminal\n"
    "                         a program set to another speed gets garbled bytes\n"
    "  --ecus N               ECUs answering service 01: 1 (default) or 2\n"
    "  --answer-ms N          CAN: the ECU's answer time in milliseconds (default 10)\n"
    "  --p2-ms N              ISO 9141: each ECU's wait (P2) before its frame, at least 25\n"
    "                         (default 25); the frames go at 10.4 kbaud\n"
    "  --trailing-space       the genuine chip too ends each data line with a space (the\n"
    "                         clone always does)\n"
    "  The car answers service 01 PIDs 05 (coolant, 90 C), 0C (engine speed), 0D (vehicle\n"
    "  speed, third gear), 0F (intake air), 11 (throttle: wide open during the pull), 1C,\n"
    "  33 (barometric pressure) and the bitmaps 00, 20 and 40; on CAN up to six PIDs in one\n"
    "  request, on ISO 9141 the first PID of a request only.\n"
    "  --multi-pid NAME       CAN: how the car takes several PIDs in one request: in-order\n"
    "                         (default: one answer, the PIDs in the request's order),\n"
    "                         reversed (the same in reverse order), refused (7F 01 12),\n"
    "                         first-only (the first PID only) or silent (NO DATA)\n"
    "  --lacks PIDS           channels the car lacks, hex PIDs among 05,0D,0F,11,33\n"
    "                         separated by commas: NO DATA, and the bitmaps say so\n"
    "  --lies PIDS            channels the bitmaps announce that the car never answers,\n"
    "                         as --lacks: NO DATA, after the chip's timeout (AT ST)\n"
    "  --speed-ecu second     vehicle speed from a second ECU (7E9) that answers before\n"
    "                         the engine and gives nothing else (sets --ecus 2)\n"
    "  --intake-c N           the intake air temperature, -40 to 215 C (default 21)\n"
    "  --baro-kpa N           the barometric pressure, 0 to 255 kPa (default 101)\n"
    "                         (the two set the density of the air the car's drag meets)\n"
    "  --full-throttle-pct N  what the throttle reads wide open, 50 to 100 % (default 100)\n"
    "  --late-answer N        the N-th engine-speed answer comes late, once (the chip busy\n"
    "                         until then; a byte received meanwhile stops it)\n"
    "  --late-ms N            how late, in milliseconds (default 1200)\n"
    "  --late-prompt N        the same, its data line on time and only its prompt late\n"
    "  --coast-down           after each pull the driver declutches: the engine idles while\n"
    "                         the car rolls for 20 s, slowed by its rolling resistance and\n"
    "                         drag alone (1250 kg, 3 % rotating inertia declutched, Crr\n"
    "                         0.012, Cd.A 0.65 m2), then the gear goes back in\n"
    "Times are microseconds since the simulator started.\n";

namespace {

constexpr std::array<std::string_view, 20> kElm327Only = {"--variant",
                                                          "--bus",
                                                          "--baud",
                                                          "--ecus",
                                                          "--answer-ms",
                                                          "--p2-ms",
                                                          "--trailing-space",
                                                          "--multi-pid",
                                                          "--lacks",
                                                          "--intake-c",
                                                          "--baro-kpa",
                                                          "--late-answer",
                                                          "--late-ms",
                                                          "--lies",
                                                          "--speed-ecu",
                                                          "--late-prompt",
                                                          "--elm-version",
                                                          "--speed-change",
                                                          "--full-throttle-pct",
                                                          "--coast-down"};
constexpr std::array<std::string_view, 1> kElm323Only = {"--timing"};

template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end;
}

// Seconds or milliseconds as microseconds; false when not a number >= 0.
bool ParseDuration(const std::string& text, double unitUs, std::int64_t& us) {
  double value = 0;
  if (!ParseNumber(text, value) || value < 0) return false;
  us = std::llround(value * unitUs);
  return true;
}

// The car's options; error set when the value is wrong.
void ApplyCar(CarConfig& car, const std::string& name, const std::string& value,
              std::string& error) {
  if (name == "--multi-pid") {
    const auto mode = CarConfig::MultiPidNamed(value);
    if (mode) car.multiPid = *mode;
    error = mode ? "" : "unknown --multi-pid: " + value;
  } else if (name == "--lacks") {
    const auto pids = CarConfig::ChannelPids(value);
    if (pids) car.lacking = *pids;
    error = pids ? "" : "--lacks takes PIDs among 05,0D,0F,11,33: " + value;
  } else if (name == "--lies") {
    const auto pids = CarConfig::ChannelPids(value);
    if (pids) car.unanswered = *pids;
    error = pids ? "" : "--lies takes PIDs among 05,0D,0F,11,33: " + value;
  } else if (name == "--speed-ecu") {
    car.speedFromSecond = value == "second";
    error = value == "second" || value == "engine" ? "" : "--speed-ecu takes engine or second";
  } else if (name == "--intake-c") {
    const bool ok =
        ParseNumber(value, car.intakeAirC) && car.intakeAirC >= -40 && car.intakeAirC <= 215;
    error = ok ? "" : "--intake-c takes -40 to 215: " + value;
  } else if (name == "--baro-kpa") {
    const bool ok = ParseNumber(value, car.baroKpa) && car.baroKpa >= 0 && car.baroKpa <= 255;
    error = ok ? "" : "--baro-kpa takes 0 to 255: " + value;
  } else {  // --full-throttle-pct
    const bool ok = ParseNumber(value, car.fullThrottlePct) && car.fullThrottlePct >= 50 &&
                    car.fullThrottlePct <= 100;
    error = ok ? "" : "--full-throttle-pct takes 50 to 100: " + value;
  }
}

// The ELM327's own options; error set when the value is wrong.
void ApplyElm327(Elm327Config& c, const std::string& name, const std::string& value,
                 std::string& error) {
  if (name == "--multi-pid" || name == "--lacks" || name == "--intake-c" || name == "--baro-kpa" ||
      name == "--full-throttle-pct" || name == "--lies" || name == "--speed-ecu") {
    ApplyCar(c.car, name, value, error);
    if (c.car.speedFromSecond) c.ecuCount = 2;
  } else if (name == "--variant") {
    const auto variant = Elm327Config::VariantNamed(value);
    if (variant) c.variant = *variant;
    error = variant ? "" : "unknown variant: " + value;
  } else if (name == "--speed-change") {
    const auto change = Elm327Config::SpeedChangeNamed(value);
    if (change) c.speedChange = *change;
    error = change ? "" : "unknown --speed-change: " + value;
  } else if (name == "--elm-version") {
    int major = 0;
    int minor = 0;
    const std::size_t dot = value.find('.');
    const bool ok = value.size() == 4 && value[0] == 'v' && dot == 2 &&
                    ParseNumber(value.substr(1, 1), major) && ParseNumber(value.substr(3), minor) &&
                    major + minor > 0;
    if (ok) c.version = major * 10 + minor;
    error = ok ? "" : "--elm-version takes a version as v1.5: " + value;
  } else if (name == "--bus") {
    const auto bus = Elm327Config::BusNamed(value);
    if (bus) c.bus = *bus;
    error = bus ? "" : "unknown bus: " + value;
  } else if (name == "--baud") {
    const bool ok =
        ParseNumber(value, c.baudRate) && serial_speeds::TermiosSpeed(c.baudRate).has_value();
    error = ok ? "" : "not a serial speed (1200 to 2000000 baud): " + value;
  } else if (name == "--ecus") {
    const bool ok = ParseNumber(value, c.ecuCount) && (c.ecuCount == 1 || c.ecuCount == 2);
    error = ok ? "" : "--ecus takes 1 or 2: " + value;
  } else if (name == "--p2-ms") {
    const bool ok =
        ParseDuration(value, 1e3, c.kLineP2Us) && c.kLineP2Us >= Elm327Config::kMinKLineP2Us;
    error = ok ? "" : "--p2-ms takes 25 or more: " + value;
  } else if (name == "--late-answer" || name == "--late-prompt") {
    const bool ok = ParseNumber(value, c.lateAnswer) && c.lateAnswer > 0;
    c.latePromptOnly = name == "--late-prompt";
    error = ok ? "" : name + " takes a number from 1: " + value;
  } else if (name == "--late-ms") {
    error = ParseDuration(value, 1e3, c.lateAnswerUs) ? "" : "bad number of milliseconds: " + value;
  } else {  // --answer-ms
    error = ParseDuration(value, 1e3, c.ecuAnswerUs) ? "" : "bad number of milliseconds: " + value;
  }
}

// The rules of a script file; error set when it cannot be read or is wrong.
std::optional<AnswerScript> ReadScript(const std::string& path, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = "cannot read " + path;
    return std::nullopt;
  }
  std::stringstream text;
  text << file.rdbuf();
  std::optional<AnswerScript> script = AnswerScript::Parse(text.str(), error);
  if (!script) error = path + ": " + error;
  return script;
}

// Applies one option taking a value; false with error set when it is wrong.
bool ApplyValue(SimOptions& o, const std::string& name, const std::string& value,
                std::string& error) {
  if (name == "--family") {
    const bool ok = value == "elm323" || value == "elm327";
    if (ok)
      o.family = value == "elm327" ? SimOptions::Family::kElm327 : SimOptions::Family::kElm323;
    error = ok ? "" : "unknown family: " + value;
  } else if (name == "--scenario") {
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
    const bool ok = ParseDuration(value, 1e6, o.scenario.vanishAfterUs);
    error = ok ? "" : "bad number of seconds: " + value;
  } else if (name == "--lost-prompt-after") {
    const bool ok =
        ParseNumber(value, o.scenario.lostPromptAfter) && o.scenario.lostPromptAfter > 0;
    error = ok ? "" : "--lost-prompt-after takes a number from 1: " + value;
  } else if (name == "--script") {
    error.clear();
    o.script = ReadScript(value, error);
  } else if (name == "--tcp") {
    error.clear();
    o.tcp = TcpEndpoint::Parse(value, error);
  } else if (name == "--traffic") {
    o.trafficPath = value;
  } else if (name == "--truth") {
    o.truthPath = value;
  } else if (std::find(kElm327Only.begin(), kElm327Only.end(), name) != kElm327Only.end()) {
    ApplyElm327(o.elm327, name, value, error);
  } else {
    error = "unknown option: " + name;
  }
  return error.empty();
}

// An option of the other family's chip given; empty when there is none.
std::string OtherFamilysOption(const SimOptions& o, const std::vector<std::string>& names) {
  const bool elm327 = o.family == SimOptions::Family::kElm327;
  for (const std::string& name : names) {
    const bool for327 =
        std::find(kElm327Only.begin(), kElm327Only.end(), name) != kElm327Only.end();
    const bool for323 =
        std::find(kElm323Only.begin(), kElm323Only.end(), name) != kElm323Only.end();
    if (for327 && !elm327) return name + " is for --family elm327";
    if (for323 && elm327) return name + " is for --family elm323";
  }
  return "";
}

}  // namespace

std::optional<SimOptions> SimOptions::Parse(const std::vector<std::string>& args,
                                            std::string& error) {
  SimOptions o;
  std::vector<std::string> named;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    named.push_back(name);
    if (name == "--help") {
      o.help = true;
    } else if (name == "--linefeeds") {
      o.linefeeds = true;
    } else if (name == "--vanish-close") {
      o.closeOnVanish = true;
    } else if (name == "--trailing-space") {
      o.elm327.trailingSpace = true;
    } else if (name == "--coast-down") {
      o.elm327.car.coastDown = true;
    } else if (i + 1 >= args.size()) {
      error = "unknown option or missing value: " + name;
      return std::nullopt;
    } else if (!ApplyValue(o, name, args[++i], error)) {
      return std::nullopt;
    }
  }
  o.elm327.linefeeds = o.linefeeds;
  error = OtherFamilysOption(o, named);
  if (!error.empty()) return std::nullopt;
  return o;
}
