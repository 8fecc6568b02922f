#pragma once

#include <array>

#include "common/ChannelValues.h"
#include "common/SampleStore.h"

// What each exchange of a capture brought besides the samples: its time as
// a sample stores it and its channel values (engine speed among them when
// the exchange stored a sample), in the order the answers came. Allocated
// once; exchanges past its capacity are not kept.
struct ChannelStore {
  // A sample's exchange each, and on a K-line a fifth more that ask other channels.
  static constexpr int kCapacity = SampleStore::kCapacity + SampleStore::kCapacity / 2;

  struct Row {
    float Time = 0.0f;
    ChannelValues values;
    int hours = 0;  // the whole hours Time drops, as a sample's
  };

  std::array<Row, kCapacity> rows{};
  int rowCount = 0;
};
