#include "bench/Elm327PollExchange.h"

#include <stdexcept>

#include "adapter/elm327/Elm327Commands.h"

std::vector<std::string> Elm327PollExchange::SetUp() {
  const std::string countCheck = std::string(elm327::kCountCheckPrefix) + "1\r";
  return {std::string(elm327::kReset),
          std::string(elm327::kEchoOff),
          std::string(elm327::kLinefeedsOff),
          std::string(elm327::kHeadersOff),
          std::string(elm327::kSpacesOff),
          std::string(elm327::kAdaptiveTiming2),
          std::string(elm327::kAutomaticProtocol),
          std::string(elm327::kStandardRequest),
          std::string(elm327::kDescribeProtocol),
          std::string(elm327::kSpeedCheck),
          countCheck};
}

std::string Elm327PollExchange::FirstPoll() {
  return std::string(elm327::kSpeedPollPrefix) + "1\r";
}

std::int64_t Elm327PollExchange::Us(const Elm327Config& config) {
  if (config.ecuCount != 1) throw std::invalid_argument("one ECU only");
  Elm327Model model(SimScenario{}, config);
  std::int64_t nowUs = 0;
  for (const std::string& command : SetUp()) nowUs = Exchange(model, command, nowUs);
  nowUs = Exchange(model, FirstPoll(), nowUs);
  return model.PollExchangeUs(elm327::kRepeat);
}

std::int64_t Elm327PollExchange::Exchange(Elm327Model& model, std::string_view text,
                                          std::int64_t atUs) {
  model.Receive(text, atUs);
  std::string out;
  std::int64_t nowUs = atUs;
  while (out.find('>') == std::string::npos) {
    nowUs = model.NextEventUs();
    if (nowUs == Elm327Model::kNever) throw std::runtime_error("the model gave no prompt");
    out += model.TakeOutput(nowUs);
  }
  return nowUs;
}
