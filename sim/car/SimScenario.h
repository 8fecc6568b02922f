#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// What the car behind the interface does.
enum class ScenarioKind {
  kNormal,      // slow initiation works, standard code 06
  kFastInit,    // slow initiation fails, fast initiation works
  kNoInit,      // both initiations fail
  kNoRpm,       // engine speed is not supported: NO DATA
  kNoisy,       // now and then an engine-speed answer is corrupted
  kVanish,      // the interface goes silent after some seconds of polling
  kLostPrompt,  // once, the prompt after an engine-speed answer does not come
};

struct SimScenario {
  ScenarioKind kind = ScenarioKind::kNormal;
  std::uint32_t seed = 1;                   // drives the corruption of kNoisy
  std::int64_t vanishAfterUs = 10'000'000;  // kVanish: polling time before silence
  int lostPromptAfter = 20;                 // kLostPrompt: the answer whose prompt is lost

  std::string_view Name() const;
  // The scenario of that name with default settings, if any.
  static std::optional<SimScenario> Named(std::string_view name);

  bool SlowInitWorks() const {
    return kind != ScenarioKind::kFastInit && kind != ScenarioKind::kNoInit;
  }
  bool FastInitWorks() const { return kind != ScenarioKind::kNoInit; }
  // kLostPrompt: the prompt after the speedAnswer-th engine-speed answer (from 1) is lost.
  bool LosesPromptOf(int speedAnswer) const {
    return kind == ScenarioKind::kLostPrompt && speedAnswer == lostPromptAfter;
  }
  // kVanish: silent by nowUs once vanishAfterUs have passed since polling began.
  bool SilentAt(std::optional<std::int64_t> pollingOriginUs, std::int64_t nowUs) const {
    return kind == ScenarioKind::kVanish && pollingOriginUs &&
           nowUs >= *pollingOriginUs + vanishAfterUs;
  }
};
