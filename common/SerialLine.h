#pragma once

#include "common/CommandSender.h"
#include "common/RepeatShape.h"

// The open line to the interface: what is sent over it, and its speed.
class SerialLine : public CommandSender {
 public:
  // A new speed for the open line; what was received at the old one is dropped.
  virtual void SetLineSpeed(int baudRate) = 0;
  // False over a network: the line has no speed to search.
  virtual bool HasLineSpeed() const = 0;
  virtual int LineSpeed() const = 0;
  // Whether the interface may be asked to change the line's speed: a serial
  // device the user lets it on, not a Bluetooth module, whose own serial
  // speed is fixed inside the adapter whatever the host sets.
  virtual bool MayRaiseSpeed() const { return false; }
  // Whether the device can be set to that speed.
  virtual bool TakesLineSpeed(int /*baudRate*/) const { return true; }
  // While polling: after an answer of this shape, the line may write this
  // request itself the moment the prompt is read. A line that cannot has no reflex.
  virtual void ArmRepeat(const RepeatShape& /*shape*/) {}
  virtual void DisarmRepeat() {}
};
