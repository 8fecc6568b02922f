#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sim/elm327/Elm327Config.h"

// The OBD protocols of an ELM327, by the number AT SP takes (1 to C), and
// the answers as it prints them.
namespace bus_frames {

inline constexpr int kProtocolCount = 12;

// As AT DP prints it; empty for 0 or an unknown number.
std::string_view ProtocolName(int number);
// The protocol the car's bus speaks: 6 or 3.
int ProtocolOf(Elm327Config::Bus bus);
bool IsCan(int number);    // 6 to C
bool IsKLine(int number);  // 3 to 5: with a bus initiation

// How the chip prints an answer line.
struct LineFormat {
  bool headers = false;
  bool spaces = true;
  bool pci = false;            // CAN, automatic formatting off: the PCI byte shown
  bool dlc = false;            // CAN with headers: the frame's length digit after the ID
  bool trailingSpace = false;  // with spaces: one more before the line end
};

// The CAN identifier of an ECU's answers (0 the engine's: 7E8).
int CanAnswerId(int ecu);

// One ECU's frame, data bytes from the service byte on, as the chip keeps
// it: CAN the PCI (length) byte and the data, ISO 9141-2 its three header
// bytes, the data and the checksum.
std::vector<std::uint8_t> Frame(Elm327Config::Bus bus, int ecu,
                                const std::vector<std::uint8_t>& data);

// The frames of one ECU's answer as they cross the bus: on CAN each from
// its PCI byte, a single frame for up to 7 data bytes, else a first frame
// (1L LL and 6 bytes) and consecutive frames (21, 22, ... and 7 bytes, the
// last one padded with 00); on ISO 9141-2 the one frame of Frame.
std::vector<std::vector<std::uint8_t>> Frames(Elm327Config::Bus bus, int ecu,
                                              const std::vector<std::uint8_t>& data);
// How many of the answer's data bytes the frames up to that one hold.
std::size_t DataBytesThrough(std::size_t dataBytes, std::size_t frame);

// One ECU's answer (0 the engine's, 1 the second), data bytes from the
// service byte on, when it fits one frame. With headers, CAN shows the identifier and the length
// ("7E8 04 41 0C 1A F8"), ISO 9141-2 its three header bytes and the
// checksum ("48 6B 10 41 0C 1A F8 cs"). Without spaces: "410C1AF8".
std::string AnswerLine(Elm327Config::Bus bus, int ecu, const std::vector<std::uint8_t>& data,
                       const LineFormat& format);

// One ECU's answer, a line per frame. A CAN answer of several frames with
// headers off and the CAN formatting on comes as the byte count in three
// digits ("008"), then each frame's data after its sequence digit
// ("0: 41 05 7A 0C 0B AE", "1: 0D 00 00 00 00 00 00"); the count joined to
// the first line by eol. With headers, or the formatting off, each frame
// shows its PCI bytes ("7E8 10 08 41 ...", "7E8 21 0D 00 ...").
std::vector<std::string> AnswerLines(Elm327Config::Bus bus, int ecu,
                                     const std::vector<std::uint8_t>& data,
                                     const LineFormat& format, std::string_view eol);

}  // namespace bus_frames
