#include "sim/BusFrames.h"

#include <algorithm>
#include <array>

#include "sim/HexBytes.h"

namespace bus_frames {

namespace {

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

constexpr int kCanProtocol = 6;
constexpr int kIso9141Protocol = 3;
constexpr int kCanEngineId = 0x7E8;
constexpr std::array<std::uint8_t, 2> kIso9141Header = {0x48, 0x6B};
constexpr std::uint8_t kIso9141EngineSource = 0x10;
constexpr std::uint8_t kIso9141SourceStep = 0x08;

std::string CanId(int id) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return {kDigits[(id >> 8) & 0xF], kDigits[(id >> 4) & 0xF], kDigits[id & 0xF]};
}

}  // namespace

std::string_view ProtocolName(int number) {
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
  if (bus == Elm327Config::Bus::kIso9141) {
    frame.assign(kIso9141Header.begin(), kIso9141Header.end());
    frame.push_back(static_cast<std::uint8_t>(kIso9141EngineSource + ecu * kIso9141SourceStep));
  } else {
    frame.push_back(static_cast<std::uint8_t>(data.size()));
  }
  frame.insert(frame.end(), data.begin(), data.end());
  if (bus == Elm327Config::Bus::kIso9141) {
    std::uint8_t checksum = 0;
    for (std::uint8_t b : frame) checksum = static_cast<std::uint8_t>(checksum + b);
    frame.push_back(checksum);
  }
  return frame;
}

std::string AnswerLine(Elm327Config::Bus bus, int ecu, const std::vector<std::uint8_t>& data,
                       const LineFormat& format) {
  const bool can = bus == Elm327Config::Bus::kCan11_500;
  std::string line;
  if (format.headers) {
    line = FormatHexBytes(Frame(bus, ecu, data));
    if (can) line = CanId(CanAnswerId(ecu)) + (format.dlc ? " 8 " : " ") + line;
  } else {
    line = FormatHexBytes(can && format.pci ? Frame(bus, ecu, data) : data);
  }
  if (!format.spaces) line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
  if (format.spaces && format.trailingSpace) line += ' ';
  return line;
}

}  // namespace bus_frames
