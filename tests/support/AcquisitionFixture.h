#pragma once

#include "Fakes.h"
#include "acquisition/AcquisitionControl.h"
#include "acquisition/PollingLoop.h"
#include "acquisition/RequestLine.h"
#include "acquisition/SpeedSampler.h"
#include "adapter/elm323/Elm323Dialogue.h"
#include "adapter/elm323/LinkState.h"

// The acquisition operations, the polling loop and the sampler over fakes,
// the link proved.
struct AcquisitionFixture {
  AcquisitionFixture() {
    dialogue.SetLinkState(stReady);
    acquisition.SetDrawRunChart([this] {
      ++chartsDrawn;
      countAtDraw = store.sampleCount;
    });
  }

  int LinkState() const { return dialogue.linkState(); }
  // An engine-speed answer's filtered text as the dialogue hands it on.
  void TakeSpeed(std::string_view filtered) { loop.Take(AnswerMeaning::EngineSpeed(filtered)); }

  SampleStore store;
  LinkCounters counters;
  FakeSessionLog log;
  FakeSerialLine sender;
  RequestLine requests{sender, nullptr};
  FakeClock clock;
  FakeSessionView view;
  FakeSelectionFrame frame;
  Elm323Dialogue dialogue{AdapterContext{log, requests, view, {}}};
  SpeedSampler sampler{store, view, clock};
  PollingLoop loop{dialogue, requests, log, counters, sampler};
  AcquisitionControl acquisition{loop, sampler, dialogue, store, log, clock, view, frame};
  int chartsDrawn = 0;
  int countAtDraw = -1;
};
