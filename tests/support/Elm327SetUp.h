#pragma once

#include <string>
#include <vector>

#include "Fakes.h"

// An ELM327 clone's answers to the set-up, from echo off to the count trial,
// on a CAN car (spaces stay on: the clone refuses to turn them off), then
// the car's answers to the PID bitmaps asked when channels are wanted.
inline void AnswerElm327SetUp(FakeSerialPort& port, const std::vector<std::string>& bitmaps = {}) {
  const std::string speed = "41 0C 1A F8\r\r>";
  for (const std::string& answer :
       {std::string("ate0\rOK\r\r>"), std::string("OK\r\r>"), std::string("OK\r\r>"),
        std::string("?\r\r>"), std::string("OK\r\r>"), std::string("OK\r\r>"),
        std::string("SEARCHING...\r41 1C 06\r\r>"),
        std::string("AUTO, ISO 15765-4 (CAN 11/500)\r\r>"), speed, speed}) {
    port.Receive(answer);
  }
  for (const std::string& bitmap : bitmaps) port.Receive(bitmap + "\r\r>");
}
