#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "ModelDriver.h"
#include "sim/elm327/Elm327Model.h"

// Talks to a simulated ELM327 in virtual time.
class Elm327Driver : public ModelDriver<Elm327Model> {
 public:
  explicit Elm327Driver(const Elm327Config& config = {}, ScenarioKind kind = ScenarioKind::kNormal)
      : ModelDriver(kGiveUpUs, SimScenario{.kind = kind}, config) {}
  Elm327Driver(const SimScenario& scenario, const Elm327Config& config, AnswerScript script = {})
      : ModelDriver(kGiveUpUs, scenario, config, std::move(script)) {}

  // Reset, echo off, the bus found: a program's connection.
  void Connect() {
    Exchange("atz\r");
    Exchange("ate0\r");
    Exchange("0100\r");
  }

  static constexpr std::int64_t kGiveUpUs = 20'000'000;
};
