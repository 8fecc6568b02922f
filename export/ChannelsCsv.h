#pragma once

#include <string>
#include <string_view>

#include "common/ChannelStore.h"
#include "common/RecordedChannels.h"
#include "common/SampleStore.h"
#include "common/SelectedInterval.h"

// Every channel of the selected interval as CSV: a header line naming time,
// engine speed and the channels the run recorded, then one line per exchange
// timed within the interval, bounds included, the time counted from the
// interval start in whole milliseconds, the throttle in tenths of a percent
// (its steps of 100/255 % told apart), the other channels whole. Point decimals, comma between
// fields, an empty field where the exchange did not read that channel,
// lines ending with CR LF. A run that kept no exchanges (engine speed alone,
// or opened from a file) has a line per sample instead.
inline constexpr std::string_view kChannelsCsvHeaderStart = "time_s,rpm";

std::string ChannelsCsv(const SampleStore& store, const ChannelStore& channels,
                        const RecordedChannels& recorded, const SelectedInterval& interval);
