#include "common/RecordedChannels.h"

#include "common/ChannelTable.h"

bool RecordedChannels::Any() const {
  for (const Channel& c : kChannels) {
    if (this->*c.recorded) return true;
  }
  return false;
}
