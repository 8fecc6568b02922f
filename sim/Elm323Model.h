#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/AnswerNoise.h"
#include "sim/GroundTruth.h"
#include "sim/SimScenario.h"
#include "sim/SimTiming.h"
#include "sim/VehicleEcu.h"
#include "sim/WireTransmitter.h"

// An ELM323 and the car behind it, byte by byte, in the caller's time
// (microseconds from any origin, never going back). The caller sends bytes
// with Receive, asks NextEventUs when to come back, and collects with
// TakeOutput what has crossed the wire by then.
class Elm323Model {
 public:
  static constexpr std::int64_t kNever = WireTransmitter::kNever;
  static constexpr std::string_view kBanner = "ELM323 v2.0";

  // linefeedPin: the chip's linefeed default, as its mode pin would set it.
  Elm323Model(const SimScenario& scenario, const SimTiming& timing, bool linefeedPin = false);

  // Bytes the program starts sending at sentUs; each takes its wire time.
  void Receive(std::string_view bytes, std::int64_t sentUs);
  // The bytes whose last bit has left the chip by nowUs.
  std::string TakeOutput(std::int64_t nowUs);
  // Line errors among the bytes taken since the last call.
  int TakeLineErrors() { return transmitter_.TakeLineErrors(); }
  // When the model next has something to do or deliver, or kNever.
  std::int64_t NextEventUs() const;
  // True once a vanishing interface has gone silent.
  bool Vanished(std::int64_t nowUs) const;

  const GroundTruth& Truth() const { return truth_; }
  // The engine speed at that time, as the car really turns.
  double TrueRpmAt(std::int64_t nowUs) const { return ecu_.RpmAt(nowUs); }
  const SimTiming& Timing() const { return timing_; }

 private:
  struct Settings {
    bool echo = true;
    bool linefeeds = false;
    bool headers = false;
    bool fastInit = false;
  };
  enum class Action { kNone, kBusUp, kPrompt };
  struct Step {
    std::int64_t atUs;
    std::string text;
    Action action = Action::kNone;
    bool lineError = false;
  };
  struct Arrival {
    std::int64_t atUs;
    char byte;
  };

  void AdvanceTo(std::int64_t nowUs);
  void RunStep(const Step& step);
  void Arrive(char byte, std::int64_t atUs);
  void Interrupt(std::int64_t atUs);
  void Execute(std::int64_t atUs);
  void RunAt(std::string_view args, std::int64_t atUs);
  std::string AtReply(std::string_view args);
  void RunObd(std::string_view command, std::int64_t atUs);
  void StartInit(std::int64_t atUs);
  void PlanRequest(std::int64_t atUs);
  std::string AnswerLine(const EcuReply& reply, bool& lineError);
  void Reset(std::int64_t atUs);
  void Reply(std::string_view line, std::int64_t atUs);
  void Plan(std::int64_t atUs, std::string text, Action action = Action::kNone,
            bool lineError = false);
  void PlanPrompt(std::int64_t atUs) { Plan(atUs, Eol() + ">", Action::kPrompt); }
  void Finish(std::int64_t promptUs);
  std::optional<std::int64_t> VanishAtUs() const;
  std::string Eol() const { return settings_.linefeeds ? "\r\n" : "\r"; }

  SimScenario scenario_;
  SimTiming timing_;
  bool linefeedPin_;
  Settings settings_;
  VehicleEcu ecu_;
  AnswerNoise noise_;
  WireTransmitter transmitter_;
  GroundTruth truth_;

  std::deque<Arrival> arrivals_;
  std::int64_t inputFreeUs_ = std::numeric_limits<std::int64_t>::min();
  std::string buffer_;       // the command being typed, lowercase, without spaces
  std::string lastRequest_;  // repeated by a lone CR
  std::vector<std::uint8_t> request_;
  bool busUp_ = false;
  std::deque<Step> steps_;  // what the busy chip will still do
  bool interruptible_ = true;
  TruthExchange current_;
};
