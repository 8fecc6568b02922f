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
#include "sim/car/SentChannels.h"
#include "sim/car/SimScenario.h"
#include "sim/car/VehicleEcu.h"
#include "sim/elm327/BusFrames.h"
#include "sim/elm327/Elm327Bus.h"
#include "sim/elm327/Elm327CommandTable.h"
#include "sim/elm327/Elm327Config.h"
#include "sim/elm327/Elm327Settings.h"
#include "sim/elm327/Elm327Timing.h"
#include "sim/scripts/AnswerScript.h"
#include "sim/wire/AnswerNoise.h"
#include "sim/wire/UartSpeedMismatch.h"
#include "sim/wire/WireTransmitter.h"

// An ELM327 (genuine or clone) and the car behind it, on CAN 11/500 or
// ISO 9141-2, with one or two ECUs. Each byte takes 10 bit times at the
// chip's speed; the answer waits are Elm327Timing's. The AT commands are
// those of Elm327CommandTable. The chip's own delays:
//
//   ATZ to the banner                             900 ms
//   AT WS to the banner                           50 ms
//   a CAN or J1850 protocol tried in vain         100 ms
//   5-baud initiation (ISO 9141-2, KWP 5BAUD)     2.5 s, "BUS INIT: ..." when fixed
//   fast initiation (KWP FAST)                    350 ms
//
// The ECUs' answer times are Elm327Bus's.
//
// The automatic search (protocol 0, or A with a first choice) prints
// "SEARCHING..." and tries CAN 6, 7, 8, 9, then 3, 4, 5, then 1, 2 until
// the car's protocol answers: a CAN car at once, an ISO 9141 car after the
// four CAN tries and its initiation; then the request goes out.
//
// The scenario's kinds: kNoInit, no ECU answers at all: UNABLE TO CONNECT
// after the whole search (BUS INIT: ...ERROR, or NO DATA on a fixed CAN
// protocol). kFastInit: a CAN car needs no initiation and connects; an
// ISO 9141 car, whose 5-baud initiation fails and which has no other, does
// not. kNoRpm: the ECUs answer NO DATA to PID 0C. kNoisy, kVanish,
// kLostPrompt: as the ELM323 model.
//
// The car's channels and how it takes several PIDs in one request are
// Elm327Config::car's. An answer too long for one CAN frame comes in
// several, a line each (bus_frames::AnswerLines); a response count counts
// frames. The truth records each channel of the frames printed.
//
// The clone ("ELM327 v1.5") answers "?" to AT S0/S1 and the v2.x commands,
// ignores the response-count digit and ends data lines with a space;
// otherwise it behaves as the genuine chip. An AnswerScript's rules come
// before the model's own answers.
//
// A serial speed change (AT BRD hh: 4000 kbit/s / hh; the STN's STBR with
// the speed itself) goes as Elm327Config::SpeedChange says. The handshake:
// "OK" and CR at the old speed, no prompt; the chip switches, waits its
// window (AT BRT, STBRT; 75 ms after a reset), sends its identity (the
// banner, or the STN's STI string) at the new speed, and keeps that speed
// when a CR comes within the window after it ("OK" and the prompt there);
// otherwise it goes back to the old speed, silent. ATZ brings the chip back
// to its own speed (config's baudRate). Two speeds within 3 % of each other
// pass clean bytes.
//
// A byte received between a request's CR and its prompt stops the chip:
// "STOPPED" and the prompt, the byte discarded. With the host's line at
// another speed (SetHostBaudRate), bytes each way pass a UartSpeedMismatch;
// a command line holding a byte read wrong answers "?", so garbage never
// runs as a command.
class Elm327Model : public SimulatedInterface {
 public:
  static constexpr std::int64_t kResetUs = 900'000;
  static constexpr std::int64_t kWarmStartUs = 50'000;
  static constexpr std::int64_t kSecondEcuLagUs = Elm327Bus::kSecondEcuLagUs;
  static constexpr std::int64_t kKLineByteUs = Elm327Bus::kKLineByteUs;

  Elm327Model(const SimScenario& scenario, const Elm327Config& config, AnswerScript script = {});

  void Receive(std::string_view bytes, std::int64_t sentUs) override;
  std::string TakeOutput(std::int64_t nowUs) override;
  // Noise line errors and, across a speed mismatch, each byte the host read
  // wrong (a framing error, or not the byte sent there: a real UART's
  // framing and noise checks flag most of these).
  int TakeLineErrors() override;
  std::int64_t NextEventUs() const override;
  bool Vanished(std::int64_t nowUs) const override {
    return scenario_.SilentAt(engine_.PollingOriginUs(), nowUs);
  }
  const GroundTruth& Truth() const override { return truth_; }
  double TrueRpmAt(std::int64_t nowUs) const override { return engine_.RpmAt(nowUs); }
  int BaudRate() const override { return chipBaudRate_; }
  // 0 (a network link) or the chip's speed: clean bytes; another: garbled.
  void SetHostBaudRate(int baudRate) override;
  int HostBaudRate() const { return hostBaudRate_; }

  std::string_view Banner() const;
  const Elm327Config& Config() const { return config_; }
  // One byte's wire time at the chip's speed (10 bits, rounded up).
  std::int64_t ByteUs() const { return transmitter_.ByteUs(); }
  // The wait after an answer for more, with the current settings.
  std::int64_t AnswerWaitUs() const { return timing_.WaitUs(); }
  // The ideal engine-speed poll, connected, on a clean line: from the first
  // byte of request ("\r" repeats the last command, or e.g. "010C1\r") sent
  // to the prompt's last bit, with the current settings, every ECU
  // answering at its time and no corruption.
  std::int64_t PollExchangeUs(std::string_view request = "\r") const;

 private:
  enum class Action { kNone, kBusUp, kInitDone, kExecute, kPrompt, kSwitchSpeed, kSpeedTimeout };
  struct Step {
    std::int64_t atUs;
    std::string text;  // printed; for kExecute the command run then
    Action action = Action::kNone;
    bool lineError = false;
    std::optional<double> rpm = std::nullopt;  // the engine's speed this line carries
    SentChannels channels = {};                // and the engine's other channels
  };
  // A speed change's handshake under way.
  struct SpeedChange {
    int oldBaudRate;
    int newBaudRate;
    std::int64_t identityUs;  // the identity's first bit at the new speed
  };
  struct Arrival {
    std::int64_t atUs;
    char byte;
    bool garbled;
  };
  using Schedule = ChipSchedule<Step, Arrival>;
  struct Request {
    std::vector<std::uint8_t> bytes;
    int responseCount = 0;  // 0: none given, or ignored
  };
  struct EcuAnswer {
    std::int64_t afterUs;  // from the request's end
    int ecu;
    EcuReply reply;
  };
  // One frame of an answer: the chip prints a line for each.
  struct AnswerFrame {
    std::int64_t afterUs;  // from the request's end
    std::size_t answer;    // its index among the answers
    std::size_t frame;     // its index in that answer
  };

  void AdvanceTo(std::int64_t nowUs);
  void DecodeInput(std::int64_t nowUs);
  void RunStep(const Step& step);
  void Arrive(const Arrival& arrival);
  void Interrupt(std::int64_t atUs);
  void Execute(std::int64_t atUs);
  void Run(std::string_view command, std::int64_t atUs);
  void RunAt(std::string_view args, std::int64_t atUs);
  void RunChipCommand(const Elm327CommandMatch& match, std::int64_t atUs);
  void RunStn(std::string_view command, std::int64_t atUs);
  void ChangeSpeed(int baudRate, std::string_view identity, std::int64_t atUs);
  void SpeedChangeByte(const Arrival& arrival);
  void SpeedChangeOver(const Step& step);
  void SetChipBaudRate(int baudRate, std::int64_t atUs);
  std::string SetProtocol(std::string_view argument, bool save);
  std::string DescribeProtocol(bool byNumber) const;
  std::string BypassInit();
  std::string BufferDump() const;
  void RunInit(bool fast, std::int64_t atUs);
  std::optional<Request> ParseRequest(std::string_view command) const;
  void RunObd(std::string_view command, std::int64_t atUs);
  void Connect(std::int64_t atUs);
  void Search(std::int64_t atUs);
  void InitKLine(int protocol, std::int64_t atUs, Action done);
  void BusUp(int protocol, bool ecusHear);
  void PlanRequest(std::int64_t atUs);
  std::vector<EcuAnswer> Answers(std::int64_t atUs);
  std::vector<AnswerFrame> FramesOf(const std::vector<EcuAnswer>& answers) const;
  void PlanFrame(const EcuAnswer& answer, std::size_t frame, std::int64_t atUs, bool& losesPrompt,
                 std::int64_t& lateUs);
  std::string FrameText(const EcuAnswer& answer, std::size_t frame, bool carriesRpm,
                        bool& lineError);
  bus_frames::LineFormat Format() const;
  std::string LineOf(int ecu, const std::vector<std::uint8_t>& data) const;
  void Reset(std::int64_t atUs, std::int64_t bannerAfterUs);
  void Defaults();
  bool CarConnects() const;
  void Reply(std::string_view line, std::int64_t atUs);
  void Plan(std::int64_t atUs, std::string text, Action action = Action::kNone,
            bool lineError = false, std::optional<double> rpm = std::nullopt,
            const SentChannels& channels = {});
  void PlanPrompt(std::int64_t atUs) { Plan(atUs, Eol() + ">", Action::kPrompt); }
  void Finish(std::int64_t promptUs);
  std::string DecodeOutput(std::int64_t nowUs);
  std::string Eol() const { return settings_.linefeeds ? "\r\n" : "\r"; }
  // Either clone: the one that names itself ELM327 and the one that does not.
  bool Clone() const { return config_.Clone(); }

  SimScenario scenario_;
  Elm327Config config_;
  AnswerScript script_;
  Elm327Settings settings_;
  Elm327Stored stored_;
  Elm327Timing timing_;
  VehicleEcu engine_;
  VehicleEcu second_;
  AnswerNoise noise_;
  WireTransmitter transmitter_;
  Elm327Bus bus_;
  GroundTruth truth_;

  int chipBaudRate_;
  std::string versionBanner_;       // the banner with the configured version
  std::int64_t speedWindowUs_ = 0;  // AT BRT, STBRT
  std::optional<SpeedChange> speedChange_;
  std::string readBeforeSwitch_;  // by the host, before the chip's speed changed
  int hostBaudRate_ = 0;
  std::optional<UartSpeedMismatch> inputLine_;   // host to chip, when mismatched
  std::optional<UartSpeedMismatch> outputLine_;  // chip to host, when mismatched
  int misreadBytes_ = 0;

  Schedule schedule_;  // what the busy chip will still do, and the bytes coming
  std::int64_t inputFreeUs_ = std::numeric_limits<std::int64_t>::min();
  std::string buffer_;       // the command being typed, lowercase, without spaces
  bool spoilt_ = false;      // a garbled byte came in the command being typed
  std::string lastCommand_;  // repeated by a lone CR
  Request request_;
  bool busUp_ = false;
  int activeProtocol_ = 0;               // the protocol found, while the bus is up
  bool ecusHear_ = false;                // the bus is up on the car's protocol, the ECUs awake
  bool keyBytesKnown_ = false;           // a K-line initiation succeeded since the reset
  std::vector<std::uint8_t> lastFrame_;  // the last ECU frame received, for AT BD
  bool lowPower_ = false;                // after AT LP: the next byte wakes the chip
  int speedAnswers_ = 0;                 // engine-speed answers so far, for kLostPrompt
  bool interruptible_ = true;
  TruthExchange current_;
};
