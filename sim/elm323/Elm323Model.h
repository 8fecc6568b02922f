#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ChipSchedule.h"
#include "sim/GroundTruth.h"
#include "sim/SimulatedInterface.h"
#include "sim/car/SimScenario.h"
#include "sim/car/VehicleEcu.h"
#include "sim/elm323/SimTiming.h"
#include "sim/scripts/AnswerScript.h"
#include "sim/wire/AnswerNoise.h"
#include "sim/wire/WireTransmitter.h"

// An ELM323 and the car behind it, at 9600 baud. The scenario kLostPrompt
// sends the empty line but not the prompt after one engine-speed answer.
class Elm323Model : public SimulatedInterface {
 public:
  static constexpr std::string_view kBanner = "ELM323 v2.0";

  // linefeedPin: the chip's linefeed default, as its mode pin would set it;
  // the script's rules come before the model's own answers.
  Elm323Model(const SimScenario& scenario, const SimTiming& timing, bool linefeedPin = false,
              AnswerScript script = {});

  // Bytes the program starts sending at sentUs; each takes its wire time.
  void Receive(std::string_view bytes, std::int64_t sentUs) override;
  // The bytes whose last bit has left the chip by nowUs.
  std::string TakeOutput(std::int64_t nowUs) override;
  // Line errors among the bytes taken since the last call.
  int TakeLineErrors() override { return transmitter_.TakeLineErrors(); }
  // When the model next has something to do or deliver, or kNever.
  std::int64_t NextEventUs() const override;
  // True once a vanishing interface has gone silent.
  bool Vanished(std::int64_t nowUs) const override {
    return scenario_.SilentAt(ecu_.PollingOriginUs(), nowUs);
  }

  const GroundTruth& Truth() const override { return truth_; }
  // The engine speed at that time, as the car really turns.
  double TrueRpmAt(std::int64_t nowUs) const override { return ecu_.RpmAt(nowUs); }
  // An ELM323 runs at 9600 baud only; the host's setting is not modelled.
  int BaudRate() const override { return 9600; }
  void SetHostBaudRate(int) override {}
  const SimTiming& Timing() const { return timing_; }

 private:
  enum class InitMethod { kAuto, kSlow, kFast };  // kAuto: slow, then fast if it fails
  struct Settings {
    bool echo = true;
    bool linefeeds = false;
    bool headers = false;
    InitMethod init = InitMethod::kAuto;
    std::optional<std::vector<std::uint8_t>> header;  // set by AT SH, for the requests
  };
  enum class Action { kNone, kBusUp, kExecute, kPrompt };
  struct Step {
    std::int64_t atUs;
    std::string text;  // printed; for kExecute the command run then
    Action action = Action::kNone;
    bool lineError = false;
  };
  struct Arrival {
    std::int64_t atUs;
    char byte;
  };
  using Schedule = ChipSchedule<Step, Arrival>;

  Settings Defaults() const;  // after a reset: linefeeds as the pin says
  void AdvanceTo(std::int64_t nowUs);
  void RunStep(const Step& step);
  void Arrive(char byte, std::int64_t atUs);
  void Interrupt(std::int64_t atUs);
  void Execute(std::int64_t atUs);
  bool RunScripted(const std::string& command, std::int64_t atUs);
  void Run(std::string_view command, std::int64_t atUs);
  void RunAt(std::string_view args, std::int64_t atUs);
  std::string AtReply(std::string_view args);
  std::optional<std::string> BusAtReply(std::string_view args);
  void Monitor();
  std::string BufferDump() const;
  void RunObd(std::string_view command, std::int64_t atUs);
  void StartInit(std::int64_t atUs);
  std::vector<std::uint8_t> HeaderFor(const std::vector<std::uint8_t>& data) const;
  bool EcuListens() const;
  void PlanRequest(std::int64_t atUs);
  std::string AnswerLine(const EcuReply& reply, bool& lineError);
  void Reset(std::int64_t atUs);
  void Reply(std::string_view line, std::int64_t atUs);
  void Plan(std::int64_t atUs, std::string text, Action action = Action::kNone,
            bool lineError = false);
  void PlanPrompt(std::int64_t atUs) { Plan(atUs, Eol() + ">", Action::kPrompt); }
  void Finish(std::int64_t promptUs);
  std::string Eol() const { return settings_.linefeeds ? "\r\n" : "\r"; }

  SimScenario scenario_;
  SimTiming timing_;
  bool linefeedPin_;
  AnswerScript script_;
  Settings settings_;
  VehicleEcu ecu_;
  AnswerNoise noise_;
  WireTransmitter transmitter_;
  GroundTruth truth_;

  Schedule schedule_;  // what the busy chip will still do, and the bytes coming
  std::int64_t inputFreeUs_ = std::numeric_limits<std::int64_t>::min();
  std::string buffer_;       // the command being typed, lowercase, without spaces
  std::string lastRequest_;  // repeated by a lone CR
  std::vector<std::uint8_t> request_;
  bool busUp_ = false;
  bool kwpBus_ = false;                  // the bus came up with the fast (ISO 14230) initiation
  std::vector<std::uint8_t> lastFrame_;  // the last ECU frame received, as AT BD shows it
  int speedAnswers_ = 0;                 // engine-speed answers so far, for kLostPrompt
  bool interruptible_ = true;
  TruthExchange current_;
};
