#pragma once

// The state of the dialogue with the interface. The numbers matter: the
// dialogue tests for "at most 5", "7 or more" and "below 7".
enum LinkState : int {
  stIdle = 0,
  stResetSent = 1,
  stEchoOffSent = 2,
  stBusInitSent = 3,
  stFastInitSent = 4,
  stFastBusInitSent = 5,
  stSpeedCheckSent = 6,
  stReady = 7,
  stObserving = 8,
  stManualCommand = 9,
};
