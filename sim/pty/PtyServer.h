#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <ostream>
#include <string>

#include "sim/Elm323Model.h"
#include "sim/pty/TrafficLog.h"

// Serves a model on a pseudo-terminal in real time: bytes written by the
// program reach the model, the model's output is written when it is due.
class PtyServer {
 public:
  // Opens the pseudo-terminal; throws std::runtime_error on failure.
  PtyServer(Elm323Model& model, bool closeOnVanish);
  ~PtyServer();
  PtyServer(const PtyServer&) = delete;
  PtyServer& operator=(const PtyServer&) = delete;

  const std::string& SlavePath() const { return slavePath_; }
  void SetTrafficLog(TrafficLog* log) { traffic_ = log; }
  void SetTruthFile(std::ostream* file) { truth_ = file; }

  // Serves until stop becomes non-zero.
  void Run(const volatile std::sig_atomic_t& stop);

 private:
  std::int64_t NowUs() const;
  void Deliver(std::int64_t nowUs);
  void ReadInput();
  void WriteTruth();
  void CloseLine();
  timespec PollTimeout(std::int64_t nowUs) const;

  Elm323Model& model_;
  bool closeOnVanish_;
  int master_ = -1;
  int slaveKeeper_ = -1;  // keeps the master readable before the program opens
  std::string slavePath_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  TrafficLog* traffic_ = nullptr;
  std::ostream* truth_ = nullptr;
  std::size_t truthWritten_ = 0;
};
