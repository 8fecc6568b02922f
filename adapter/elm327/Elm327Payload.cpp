#include "adapter/elm327/Elm327Payload.h"

#include <functional>

#include "common/ChannelTable.h"
#include "common/HexDigit.h"
#include "common/Service01Pid.h"

namespace {

std::optional<int> Byte(std::string_view data, std::size_t at) {
  if (at + 2 > data.size()) return std::nullopt;
  const int high = HexDigitValue(data[at]);
  const int low = HexDigitValue(data[at + 1]);
  if (high < 0 || low < 0) return std::nullopt;
  return high * 16 + low;
}

// Calls visit with each PID and the digit index of its first byte.
void EachPid(std::string_view data, const std::function<void(int, std::size_t)>& visit) {
  if (Byte(data, 0) != 0x41) return;
  std::size_t at = 2;
  while (const std::optional<int> pid = Byte(data, at)) {
    const int length = Service01DataBytes(*pid);
    const std::size_t end = at + 2 + 2 * static_cast<std::size_t>(length);
    if (length == 0 || end > data.size()) return;
    for (std::size_t i = at + 2; i < end; i += 2) {
      if (!Byte(data, i)) return;
    }
    visit(*pid, at + 2);
    at = end;
  }
}

}  // namespace

namespace elm327_payload {

ChannelValues Channels(std::string_view data) {
  ChannelValues values;
  EachPid(data, [&](int pid, std::size_t at) {
    const Channel* channel = ChannelOfPid(pid);
    if (!channel) return;
    const int a = *Byte(data, at);
    const int b = channel->dataBytes > 1 ? *Byte(data, at + 2) : 0;
    channel->Decode(values, a, b);
  });
  return values;
}

std::optional<std::uint32_t> Bitmap(std::string_view data, std::uint8_t rangePid) {
  std::optional<std::uint32_t> bits;
  EachPid(data, [&](int pid, std::size_t at) {
    if (pid != rangePid) return;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      value = value << 8 | static_cast<std::uint32_t>(*Byte(data, at + 2 * i));
    }
    bits = value;
  });
  return bits;
}

std::vector<std::uint8_t> Pids(std::string_view data) {
  std::vector<std::uint8_t> pids;
  EachPid(data, [&](int pid, std::size_t) { pids.push_back(static_cast<std::uint8_t>(pid)); });
  return pids;
}

bool HoldsEngineSpeed(std::string_view data) {
  return !EngineSpeedField(data).empty();
}

std::string_view EngineSpeedField(std::string_view data) {
  std::string_view field;
  EachPid(data, [&](int pid, std::size_t at) {
    if (pid == 0x0C && field.empty()) field = data.substr(at, 4);
  });
  return field;
}

}  // namespace elm327_payload
