#pragma once

#include <map>
#include <optional>
#include <string>

#include "sim/elm327/Elm327CommandTable.h"

// What a simulated ELM327 keeps over resets, as the real one keeps it in
// its EEPROM: the saved protocol, the identifier, the saved byte, the
// programmable parameters and the voltage calibration.
struct Elm327Stored {
  struct Parameter {
    int value = 0xFF;
    bool on = false;
  };

  int protocol = 0;  // as AT SP saved it: 1 to C, or 0
  bool automatic = true;
  std::optional<std::string> identifier;  // stored once with AT @3
  int savedByte = 0xFF;
  std::map<int, Parameter> parameters;  // those changed with AT PP
  std::optional<int> centivolts;        // AT CV: what AT RV reads
};

// The settings of a simulated ELM327 that a reset restores, and the answers
// of the commands that only read or change them.
struct Elm327Settings {
  bool echo = true;
  bool linefeeds = false;
  bool headers = false;
  bool spaces = true;
  bool dlc = false;           // D1: the CAN length digit with the headers
  bool responses = true;      // R0: the chip waits for no answer
  bool canFormatting = true;  // CAF0: the host types the PCI byte, answers show it
  bool memory = false;        // M1: the protocol found is saved
  int protocol = 0;           // 1 to C, or 0: none chosen
  bool automatic = true;
  std::optional<std::string> header;     // AT SH's hex digits
  std::optional<std::string> canFilter;  // AT CRA's hex digits, x any
  int initAddress = 0x33;                // AT IIA

  // The answer to such a command, the settings changed; none when the
  // command does more (the model carries it out).
  std::optional<std::string> Apply(const Elm327CommandMatch& match, Elm327Stored& stored);
};
