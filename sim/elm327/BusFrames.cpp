/*
 * Turns the data bytes of one ECU's answer into bus frames, and those into the hex text lines the
 * chip prints. Frames picks the framing by bus: Frame builds the one ISO 9141-2 frame, CanFrames
 * the CAN split. AnswerLine and AnswerLines then add or leave out headers and PCI bytes as the
 * LineFormat asks, and pass each line through Spaced last. Nothing is kept between calls. The
 * split sizes are shared with DataBytesThrough, which has to agree with CanFrames about where each
 * frame ends.
 */
#include "sim/elm327/BusFrames.h"

#include <algorithm>
#include <array>

#include "sim/HexBytes.h"

namespace bus_frames {

namespace {

// Row n - 1 holds protocol n, so the order is fixed: row 0 is protocol 1, row 11 protocol 12 (C).
constexpr std::array<std::string_view, kProtocolCount> kNames = {"SAE J1850 PWM",
                                                                 "SAE J1850 VPW",
                                                                 "ISO 9141-2",
                                                                 "ISO 14230-4 (KWP 5BAUD)",
                                                                 "ISO 14230-4 (KWP FAST)",
                                                                 "ISO 15765-4 (CAN 11/500)",
                                                                 "ISO 15765-4 (CAN 29/500)",
                                                                 "ISO 15765-4 (CAN 11/250)",
                                                                 "ISO 15765-4 (CAN 29/250)",
                                                                 "SAE J1939 (CAN 29/250)",
                                                                 "USER1 (CAN 11/125)",
                                                                 "USER2 (CAN 11/50)"};

// Both the protocol of the CAN car and the border between the ranges: IsKLine ends just below it,
// IsCan starts at it.
constexpr int kCanProtocol = 6;
constexpr int kIso9141Protocol = 3;
constexpr int kCanEngineId = 0x7E8;
constexpr std::array<std::uint8_t, 2> kIso9141Header = {0x48, 0x6B};
constexpr std::uint8_t kIso9141EngineSource = 0x10;
// The engine answers as 10, the second ECU as 10 + 08 = 18.
constexpr std::uint8_t kIso9141SourceStep = 0x08;
// Eight bytes of a CAN frame less one PCI byte; a first frame spends two on PCI and so holds six.
constexpr std::size_t kSingleFrameBytes = 7;
constexpr std::size_t kFirstFrameBytes = 6;
constexpr std::size_t kConsecutiveFrameBytes = 7;
constexpr std::size_t kCanFrameBytes = 8;
constexpr std::uint8_t kFirstFramePci = 0x10;
constexpr std::uint8_t kConsecutiveFramePci = 0x20;
constexpr std::uint8_t kPadding = 0x00;
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// Three hex digits: a CAN identifier, or a byte count.
std::string ThreeDigits(std::size_t n) {
  // Only the low 12 bits are printed, with leading zeros: 0x7E8 gives "7E8", 8 gives "008".
  return {kHexDigits[(n >> 8) & 0xF], kHexDigits[(n >> 4) & 0xF], kHexDigits[n & 0xF]};
}

std::string Identified(int ecu, const LineFormat& format, const std::vector<std::uint8_t>& frame) {
  // The length digit is a fixed 8, the full CAN frame, even where the frame passed in is a
  // shorter, unpadded single frame.
  return ThreeDigits(static_cast<std::size_t>(CanAnswerId(ecu))) + (format.dlc ? " 8 " : " ") +
         FormatHexBytes(frame);
}

// Spaces as the settings say.
std::string Spaced(std::string line, const LineFormat& format) {
  // Removes every space in the line, those after the identifier and the sequence digit too, so
  // callers can write their separators without looking at the setting.
  if (!format.spaces) line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
  if (format.spaces && format.trailingSpace) line += ' ';
  return line;
}

std::vector<std::vector<std::uint8_t>> CanFrames(const std::vector<std::uint8_t>& data) {
  // A single frame is its length and the data, without padding: 41 0C 1A F8 becomes 04 41 0C 1A
  // F8. Empty data still gives one frame, 00.
  if (data.size() <= kSingleFrameBytes) {
    std::vector<std::uint8_t> frame = {static_cast<std::uint8_t>(data.size())};
    frame.insert(frame.end(), data.begin(), data.end());
    return {frame};
  }
  std::vector<std::vector<std::uint8_t>> frames;
  // The length is 12 bits wide, its top four beside the frame type: 8 bytes give 10 08, 300 bytes
  // (0x12C) give 11 2C. Data must therefore stay within 4095 bytes.
  std::vector<std::uint8_t> first = {static_cast<std::uint8_t>(kFirstFramePci | data.size() >> 8),
                                     static_cast<std::uint8_t>(data.size() & 0xFF)};
  // More than seven bytes are certain here, so six can be taken without a check.
  first.insert(first.end(), data.begin(), data.begin() + kFirstFrameBytes);
  frames.push_back(first);
  // The first frame counts as sequence 0, so the consecutive ones start at 1; only the low four
  // bits are sent, and 2F is followed by 20.
  for (std::size_t at = kFirstFrameBytes, sequence = 1; at < data.size();
       at += kConsecutiveFrameBytes, ++sequence) {
    std::vector<std::uint8_t> frame = {
        static_cast<std::uint8_t>(kConsecutiveFramePci | (sequence & 0xF))};
    const std::size_t end = std::min(at + kConsecutiveFrameBytes, data.size());
    frame.insert(frame.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                 data.begin() + static_cast<std::ptrdiff_t>(end));
    // Only the last frame can be short: of 8 data bytes two are left for it, and 21 with those two
    // gets five bytes of padding.
    frame.resize(kCanFrameBytes, kPadding);
    frames.push_back(frame);
  }
  return frames;
}

}  // namespace

std::string_view ProtocolName(int number) {
  // The empty name for 0 lets AT DP print a bare "AUTO" when no protocol is chosen yet.
  if (number < 1 || number > kProtocolCount) return "";
  return kNames[static_cast<std::size_t>(number - 1)];
}

int ProtocolOf(Elm327Config::Bus bus) {
  return bus == Elm327Config::Bus::kCan11_500 ? kCanProtocol : kIso9141Protocol;
}

bool IsCan(int number) {
  return number >= kCanProtocol && number <= kProtocolCount;
}

bool IsKLine(int number) {
  return number >= kIso9141Protocol && number < kCanProtocol;
}

int CanAnswerId(int ecu) {
  return kCanEngineId + ecu;
}

std::vector<std::uint8_t> Frame(Elm327Config::Bus bus, int ecu,
                                const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> frame;
  // On CAN this makes a single frame only and never splits, so the data must be at most seven
  // bytes; AnswerLines sends longer answers through CanFrames.
  if (bus == Elm327Config::Bus::kIso9141) {
    frame.assign(kIso9141Header.begin(), kIso9141Header.end());
    frame.push_back(static_cast<std::uint8_t>(kIso9141EngineSource + ecu * kIso9141SourceStep));
  } else {
    frame.push_back(static_cast<std::uint8_t>(data.size()));
  }
  frame.insert(frame.end(), data.begin(), data.end());
  if (bus == Elm327Config::Bus::kIso9141) {
    // The sum of header and data modulo 256, so it has to come after both are in the frame: 48 6B
    // 10 41 0C 1A F8 adds up to 0x322, checksum 22.
    std::uint8_t checksum = 0;
    for (std::uint8_t b : frame) checksum = static_cast<std::uint8_t>(checksum + b);
    frame.push_back(checksum);
  }
  return frame;
}

std::vector<std::vector<std::uint8_t>> Frames(Elm327Config::Bus bus, int ecu,
                                              const std::vector<std::uint8_t>& data) {
  if (bus == Elm327Config::Bus::kIso9141) return {Frame(bus, ecu, data)};
  return CanFrames(data);
}

std::size_t DataBytesThrough(std::size_t dataBytes, std::size_t frame) {
  if (dataBytes <= kSingleFrameBytes) return dataBytes;
  // Follows the split in CanFrames, frame counted from 0: of 8 bytes, frame 0 reaches 6 and frame
  // 1 reaches min(8, 13) = 8. The model takes two neighbouring results as the range of bytes one
  // frame brings.
  return std::min(dataBytes, kFirstFrameBytes + kConsecutiveFrameBytes * frame);
}

std::string AnswerLine(Elm327Config::Bus bus, int ecu, const std::vector<std::uint8_t>& data,
                       const LineFormat& format) {
  const bool can = bus == Elm327Config::Bus::kCan11_500;
  std::string line;
  if (format.headers) {
    line = can ? Identified(ecu, format, Frame(bus, ecu, data))
               : FormatHexBytes(Frame(bus, ecu, data));
  } else {
    // The PCI byte exists on CAN alone, so on ISO 9141-2 the pci setting changes nothing.
    line = FormatHexBytes(can && format.pci ? Frame(bus, ecu, data) : data);
  }
  return Spaced(std::move(line), format);
}

std::vector<std::string> AnswerLines(Elm327Config::Bus bus, int ecu,
                                     const std::vector<std::uint8_t>& data,
                                     const LineFormat& format, std::string_view eol) {
  const std::vector<std::vector<std::uint8_t>> frames = Frames(bus, ecu, data);
  // ISO 9141-2 always leaves here, so the code below deals with CAN answers of several frames
  // only.
  if (frames.size() == 1) return {AnswerLine(bus, ecu, data, format)};
  const bool assembled = !format.headers && !format.pci;
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    std::string line;
    if (format.headers) {
      line = Identified(ecu, format, frames[i]);
    } else if (format.pci) {
      line = FormatHexBytes(frames[i]);
    } else {
      // The first frame opens with type and length in two bytes, the others with one. The padding
      // of the last frame stays and is printed.
      const std::size_t pciBytes = i == 0 ? 2 : 1;
      line = std::string(1, kHexDigits[i & 0xF]) + ": " +
             FormatHexBytes(
                 {frames[i].begin() + static_cast<std::ptrdiff_t>(pciBytes), frames[i].end()});
    }
    lines.push_back(Spaced(std::move(line), format));
  }
  // Joined to the first line instead of added as its own, so that lines[i] still belongs to frame
  // i, which the model relies on when it picks a line by frame number. Done after Spaced, so the
  // count gets no trailing space.
  if (assembled) lines.front() = ThreeDigits(data.size()) + std::string(eol) + lines.front();
  return lines;
}

}  // namespace bus_frames
