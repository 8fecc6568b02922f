#include "sim/wire/UartSpeedMismatch.h"

#include <cmath>

namespace {

constexpr int kFrameBits = 10;
constexpr double kStopSample = 9.5;  // bit times from the start edge

// Bit k of a frame: 0 the start bit, 1..8 the data, 9 the stop bit.
bool FrameBit(unsigned char value, int k) {
  if (k == 0) return false;
  if (k == kFrameBits - 1) return true;
  return ((value >> (k - 1)) & 1) != 0;
}

}  // namespace

UartSpeedMismatch::UartSpeedMismatch(int senderBaud, int receiverBaud)
    : senderBitUs_(1e6 / senderBaud), receiverBitUs_(1e6 / receiverBaud) {}

void UartSpeedMismatch::Send(char byte, std::int64_t startUs) {
  frames_.push_back({static_cast<double>(startUs), static_cast<unsigned char>(byte)});
}

bool UartSpeedMismatch::HighAt(double us) const {
  for (const Frame& frame : frames_) {
    if (us < frame.startUs) return true;
    if (us < FrameEndUs(frame)) {
      return FrameBit(frame.value, static_cast<int>((us - frame.startUs) / senderBitUs_));
    }
  }
  return true;
}

double UartSpeedMismatch::NextFallingEdge(double fromUs) const {
  for (const Frame& frame : frames_) {
    if (FrameEndUs(frame) <= fromUs) continue;
    // The start bit follows a high line: idle or the last stop bit.
    if (frame.startUs >= fromUs) return frame.startUs;
    for (int k = 1; k < kFrameBits; ++k) {
      const double edgeUs = frame.startUs + k * senderBitUs_;
      if (edgeUs >= fromUs && FrameBit(frame.value, k - 1) && !FrameBit(frame.value, k)) {
        return edgeUs;
      }
    }
  }
  return -1;
}

UartByte UartSpeedMismatch::Sample(double edgeUs) const {
  unsigned value = 0;
  for (int k = 1; k <= 8; ++k) {
    if (HighAt(edgeUs + (k + 0.5) * receiverBitUs_)) value |= 1u << (k - 1);
  }
  const double stopUs = edgeUs + kStopSample * receiverBitUs_;
  UartByte byte{static_cast<char>(value), static_cast<std::int64_t>(std::ceil(stopUs)),
                !HighAt(stopUs), true};
  for (const Frame& frame : frames_) {
    if (frame.startUs == edgeUs) byte.garbled = frame.value != value || byte.framingError;
  }
  return byte;
}

std::vector<UartByte> UartSpeedMismatch::Take(std::int64_t nowUs) {
  std::vector<UartByte> bytes;
  for (double edgeUs = NextFallingEdge(scanUs_); edgeUs >= 0; edgeUs = NextFallingEdge(scanUs_)) {
    const double readUs = ReadUs(edgeUs);
    if (readUs > static_cast<double>(nowUs)) break;
    if (!Glitch(edgeUs)) bytes.push_back(Sample(edgeUs));
    scanUs_ = readUs;
  }
  while (!frames_.empty() && FrameEndUs(frames_.front()) <= scanUs_) frames_.pop_front();
  return bytes;
}

std::int64_t UartSpeedMismatch::NextUs() const {
  const double edgeUs = NextFallingEdge(scanUs_);
  if (edgeUs < 0) return kNever;
  return static_cast<std::int64_t>(std::ceil(ReadUs(edgeUs)));
}

bool UartSpeedMismatch::Glitch(double edgeUs) const {
  return HighAt(edgeUs + 0.5 * receiverBitUs_);
}

// A glitch is over at its start bit's sample, a byte read at its stop bit's.
double UartSpeedMismatch::ReadUs(double edgeUs) const {
  return edgeUs + (Glitch(edgeUs) ? 0.5 : kStopSample) * receiverBitUs_;
}
