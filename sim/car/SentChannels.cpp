#include "sim/car/SentChannels.h"

bool SentChannels::Set(std::uint8_t pid, double value) {
  switch (pid) {
    case 0x0D: speedKmh = value; return true;
    case 0x11: throttlePct = value; return true;
    case 0x0F: intakeAirC = value; return true;
    case 0x33: baroKpa = value; return true;
    case 0x05: coolantC = value; return true;
    default: return false;
  }
}

void SentChannels::Take(const SentChannels& other) {
  for (auto field : {&SentChannels::speedKmh, &SentChannels::throttlePct, &SentChannels::intakeAirC,
                     &SentChannels::baroKpa, &SentChannels::coolantC}) {
    if (other.*field) this->*field = other.*field;
  }
}
