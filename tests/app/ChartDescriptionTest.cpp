#include <gtest/gtest.h>

#include <vector>

#include "app/ChartDescription.h"

namespace {

TEST(ChartDescription, SaysDurationHighestSpeedAndSampleCount) {
  struct Case {
    std::vector<TRpmSample> samples;
    char separator;
    const char* text;
  };
  const Case cases[] = {
      {{}, ',', "Aucun enregistrement."},
      {{{0.0f, 812}}, ',', "Enregistrement de 0 s, régime maximal 812 tr/min, 1 échantillon."},
      {{{0.0f, 800}, {4.56f, 6512}, {9.06f, 5000}},
       ',',
       "Enregistrement de 9,1 s, régime maximal 6512 tr/min, 3 échantillons."},
      {{{0.5f, 800}, {2.5f, 900}},
       '.',
       "Enregistrement de 2 s, régime maximal 900 tr/min, 2 échantillons."},
  };
  for (const Case& c : cases) {
    SampleStore store;
    for (const TRpmSample& s : c.samples) store.samples[store.sampleCount++] = s;
    EXPECT_EQ(ChartDescription(store, c.separator), c.text);
  }
}

// A capture past the hour lasts its hours too, though its times start again on the chart.
TEST(ChartDescription, DurationCountsTheHours) {
  SampleStore store;
  store.samples[0] = {1800.0f, 800};
  store.samples[1] = {0.25f, 900};
  store.hours[1] = 2;
  store.sampleCount = 2;
  EXPECT_EQ(ChartDescription(store, ','),
            "Enregistrement de 5400,3 s, régime maximal 900 tr/min, 2 échantillons.");
}

}  // namespace
