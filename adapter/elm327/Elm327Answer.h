#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "adapter/elm327/Elm327AnswerKind.h"
#include "adapter/elm327/Elm327DataLine.h"

// One complete ELM327 answer, split into lines and classified.
struct Elm327Answer {
  Elm327AnswerKind kind = Elm327AnswerKind::kGarbled;
  std::vector<std::string> lines;  // the lines that count, as printed
  std::string version;             // the banner's version, as printed: "v1.5"
  // When garbled: the first line that could name a chip of the family
  // under another name ("OBDII  v1.5"): printable text with a version
  // number and a letter, neither a message nor data, naming no ELM32x.
  std::string identity;
  bool busInitOk = false;            // "BUS INIT: ...OK" came before the answer
  std::vector<Elm327DataLine> data;  // the data lines, when kind is kData
  std::string errorText;             // the chip's error line, as printed
  std::string trace;                 // the answer's trace form for the log

  // Splits a raw answer (every byte up to and including the prompt) on CR
  // and LF, drops the empty lines, a first line that echoes the command,
  // "SEARCHING..." and "BUS INIT: ...OK", and classifies what
  // is left. With headers on, data lines are split into header and data.
  static Elm327Answer Classify(std::string_view raw, std::string_view echo, bool headers);

  // The answer lowercased, reduced to its letters, digits, '?' and '.':
  // "atz\r\rELM327 v1.5\r\r>" -> "atzelm327v1.5".
  static std::string Trace(std::string_view raw);

  // The raw answer without the NUL bytes some clones send around it.
  static std::string WithoutNuls(std::string_view raw);

  // True when a line of the raw answer names the ELM327.
  static bool HoldsBanner(std::string_view raw);
  // True when a reset's raw answer names a chip under another name, which
  // may be one of the family (see identity).
  static bool NamesAChip(std::string_view raw);
};
