#include "bench/LinkProfile.h"

#include "adapter/elm323/Elm323Dialogue.h"
#include "adapter/elm327/Elm327Commands.h"
#include "bench/Elm327PollExchange.h"

LinkProfile LinkProfile::Elm323(const SimTiming& timing) {
  const std::string name(timing.name);
  const PollScript script{
      Elm323Dialogue::kBaudRate, {"atz\r", "ate0\r", "011c\r", "010c\r"}, "\r", "\r"};
  return {name, {"--timing", name}, timing.PollExchangeUs(), script};
}

LinkProfile LinkProfile::Raised(const Elm327Config& config, int raisedBaudRate) {
  const bool stn = config.variant == Elm327Config::Variant::kStn;
  std::string version(1, 'v');
  version += std::to_string(config.version / 10);
  version += '.';
  version += std::to_string(config.version % 10);
  const std::string baud = std::to_string(config.baudRate);
  const std::string answerMs = std::to_string(config.ecuAnswerUs / 1000);
  PollScript script{config.baudRate, Elm327PollExchange::SetUp(), Elm327PollExchange::FirstPoll(),
                    std::string(elm327::kRepeat)};
  std::string name = (stn ? std::string("STN") : "ELM327 genuine " + version) + " " + baud + " bd";
  Elm327Config final = config;
  if (raisedBaudRate != 0) {
    script.raise = stn ? "stbr" + std::to_string(raisedBaudRate) + "\r" : "atbrd08\r";
    script.raisedBaudRate = raisedBaudRate;
    final.baudRate = raisedBaudRate;
    name += " raised to " + std::to_string(raisedBaudRate) + " bd";
  } else {
    name += ", raise off";
  }
  std::vector<std::string> options{"--family",    "elm327", "--bus",     "can",
                                   "--ecus",      "1",      "--baud",    baud,
                                   "--answer-ms", answerMs, "--variant", stn ? "stn" : "genuine"};
  if (!stn) options.insert(options.end(), {"--elm-version", version});
  LinkProfile profile{name + ", ECU " + answerMs + " ms", options, Elm327PollExchange::Us(final),
                      script};
  profile.engineSpeedAlone = true;
  return profile;
}

LinkProfile LinkProfile::Elm327(const Elm327Config& config) {
  const bool clone = config.variant == Elm327Config::Variant::kClone;
  const std::string variant = clone ? "clone" : "genuine";
  const std::string baud = std::to_string(config.baudRate);
  const std::string answerMs = std::to_string(config.ecuAnswerUs / 1000);
  const PollScript script{config.baudRate, Elm327PollExchange::SetUp(),
                          Elm327PollExchange::FirstPoll(), std::string(elm327::kRepeat)};
  return {"ELM327 " + variant + " " + baud + " bd, ECU " + answerMs + " ms",
          {"--family", "elm327", "--variant", variant, "--bus", "can", "--ecus", "1", "--baud",
           baud, "--answer-ms", answerMs},
          Elm327PollExchange::Us(config),
          script};
}
