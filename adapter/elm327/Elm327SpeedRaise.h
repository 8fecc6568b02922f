#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/CommandSender.h"
#include "common/SerialLine.h"
#include "common/SessionLog.h"

// Raises the line's speed once an ELM327 or an STN chip is found, with the
// chips' own handshake, which leaves them at the old speed when it fails.
//
// "sti" tells an STN chip (its firmware, "STN1110 v4.0.1") from an ELM327
// ("?"). An STN is asked "stbr <baud>" for each of kStnSpeeds in turn ("?":
// a speed it does not take, the next one); an ELM327 of version 1.2 or later
// "at brd 08" (500000 baud), then "at brd 23" (115200). Only the speeds the
// device takes, above the current one, are tried; the window of the
// handshake is lengthened first (AT BRT, STBRT) to kWindowMs.
//
// The handshake: the chip says "OK" and CR at the old speed (no prompt), and
// the line switches; the chip sends its identity at the new speed (the
// reset's banner, or the STI string), the program answers CR, the chip says
// "OK" at the new speed. Anything else, or silence until the deadline: the
// chip goes back to the old speed by itself at its window's end, the line
// does too, and the next speed is tried. One line says the result.
class Elm327SpeedRaise {
 public:
  static constexpr int kWindowMs = 200;
  static constexpr int kStnSpeeds[] = {2000000, 1000000, 500000, 230400, 115200};

  Elm327SpeedRaise(SessionLog& log, CommandSender& sender) : log_(log), sender_(sender) {}

  // Begins on that line with "sti"; banner: the chip's reset banner
  // ("ELM327 v2.1"), version its version ("v2.1").
  void Start(SerialLine& line, std::string banner, std::string_view version);
  // A complete answer (up to its prompt): true when the raise is over.
  bool Answered(std::string_view raw);
  // What was received since the last prompt.
  void Unfinished(std::string_view received);
  // The request's deadline passed: true when the raise is over.
  bool Silence();
  // How long a request of the raise waits for its answer.
  int DeadlineMs() const;

  // The speed the line was found at, and the one it runs at once over.
  int BaseSpeed() const { return base_; }
  int Speed() const { return speed_; }

 private:
  enum class Step { kIdle, kStnCheck, kWindow, kRequest, kIdentity, kConfirm };

  void StnChecked(std::string_view raw);
  void TryNext();
  void Failed();
  std::string Command() const;
  std::string Tried() const;

  SessionLog& log_;
  CommandSender& sender_;
  SerialLine* line_ = nullptr;
  Step step_ = Step::kIdle;
  std::string identity_;  // what the chip sends at the new speed
  std::string sent_;      // the last command, without its CR, to drop its echo
  bool stn_ = false;
  bool refused_ = false;  // the chip does not know the command
  std::vector<int> speeds_;
  std::size_t next_ = 0;
  int base_ = 0;
  int speed_ = 0;
};
