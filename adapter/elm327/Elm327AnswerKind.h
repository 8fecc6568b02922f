#pragma once

#include <string_view>

// What one ELM327 answer is: an acknowledgement, the reset banner, data
// lines, "?", one of the chip's error texts, or none of these (garbled).
enum class Elm327AnswerKind {
  kOk,
  kBanner,
  kData,
  kUnknownCommand,  // "?"
  kNoData,
  kStopped,
  kUnableToConnect,
  kBusInitError,  // "BUS INIT: ...ERROR"
  kBusBusy,
  kBusError,
  kCanError,
  kDataError,
  kChecksumError,  // "<DATA ERROR" after the data it refers to
  kRxError,        // "<RX ERROR": a CAN frame received with an error
  kBufferFull,
  kFbError,
  kLvReset,
  kActAlert,
  kLpAlert,        // "LP ALERT": the chip is about to go to low power
  kInternalError,  // "ERRxx"
  kGarbled,
};

// The token that names the kind in the trace line.
std::string_view TokenOf(Elm327AnswerKind kind);

// True for the chip's error texts: neither an acknowledgement, a banner,
// data, "?" nor garbled.
bool IsChipError(Elm327AnswerKind kind);
