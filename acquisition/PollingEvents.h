#pragma once

// What the polling loop tells the acquisition it serves.
class PollingEvents {
 public:
  virtual ~PollingEvents() = default;
  // The last sample filled the store.
  virtual void StoreFull() = 0;
  // The loop stopped and its last request was answered: the link is ready.
  virtual void ReadyAgain() = 0;
};
