#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

// One byte as the receiving UART made it out.
struct UartByte {
  char value;
  std::int64_t atUs;  // its stop bit was sampled
  bool framingError;  // the stop bit read low
  bool garbled;       // not a byte the sender sent, where it sent it
};

// What a UART at one speed makes of the bytes sent at another: 8N1 frames
// (start bit low, eight data bits from the lowest, stop bit high, the line
// high between frames). The receiver waits for a falling edge, samples each
// of its own bit times in the middle, drops a start bit that reads high,
// and looks for the next edge after the stop bit's sample. The same bytes at
// the same times always give the same result.
class UartSpeedMismatch {
 public:
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

  UartSpeedMismatch(int senderBaud, int receiverBaud);

  // A byte whose start bit begins at startUs, not before the last one ended.
  void Send(char byte, std::int64_t startUs);
  // The bytes made out by nowUs; the line must be known up to then.
  std::vector<UartByte> Take(std::int64_t nowUs);
  // When the next byte may be made out from what was sent, or kNever.
  std::int64_t NextUs() const;

 private:
  struct Frame {
    double startUs;
    unsigned char value;
  };

  double FrameEndUs(const Frame& frame) const { return frame.startUs + 10 * senderBitUs_; }
  bool HighAt(double us) const;
  // The first falling edge at or after fromUs, or a negative time if none.
  double NextFallingEdge(double fromUs) const;
  // A start bit that reads high: no byte.
  bool Glitch(double edgeUs) const;
  double ReadUs(double edgeUs) const;
  UartByte Sample(double edgeUs) const;

  double senderBitUs_;
  double receiverBitUs_;
  std::deque<Frame> frames_;
  double scanUs_ = -std::numeric_limits<double>::infinity();  // edges before were read
};
