#pragma once

#include "Fakes.h"
#include "acquisition/PollingLoop.h"
#include "acquisition/RequestLine.h"
#include "acquisition/SpeedSampler.h"
#include "adapter/elm323/Elm323Dialogue.h"
#include "adapter/elm323/LinkState.h"
#include "core/AcquisitionControl.h"

// The acquisition operations, the polling loop and the sampler over fakes,
// the link proved.
struct AcquisitionFixture {
  AcquisitionFixture() {
    loop.ForceReady();
    acquisition.SetDrawRunChart([this] {
      ++chartsDrawn;
      countAtDraw = store.sampleCount;
    });
  }

  int LinkState() const { return dialogue.TracedState(loop.phase()); }
  // An engine-speed answer's filtered text as the dialogue hands it on.
  // Each is followed as the core follows it.
  void TakeSpeed(std::string_view filtered) {
    acquisition.Follow(loop.Take(AnswerMeaning::EngineSpeed(filtered)));
  }
  void Answer(std::string_view answer) { acquisition.Follow(loop.HandleAnswer(answer)); }
  void Take(const AnswerMeaning& meaning) { acquisition.Follow(loop.Take(meaning)); }

  SampleStore store;
  LinkCounters counters;
  FakeSessionLog log;
  FakeSerialLine sender;
  RequestLine requests{sender, nullptr};
  FakeClock clock;
  FakeSessionView view;
  FakeSelectionFrame frame;
  Elm323Dialogue dialogue{AdapterContext{log, requests}};
  SpeedSampler sampler{store, clock};
  PollingLoop loop{dialogue, requests, log, counters, sampler};
  AcquisitionControl acquisition{loop, sampler, store, log, clock, view, frame};
  int chartsDrawn = 0;
  int countAtDraw = -1;
};
