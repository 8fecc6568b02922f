// The pull the program finds by itself in a simulated run, against the
// simulator's truth, and no interval left from it after the next capture.

#include <QLineEdit>
#include <cmath>
#include <optional>

#include "WindowSession.h"
#include "common/IntervalText.h"
#include "platform/RegionalSettings.h"
#include "sim/car/CarModel.h"

namespace {

constexpr double kWithinSeconds = 0.2;

class FoundPullTest : public WindowSession {
 protected:
  const SampleStore& store = form.Logic().store();

  // True once the engine has reached the cut-off and fallen back from it.
  bool PullDone() const {
    bool top = false;
    for (int i = 0; i < store.sampleCount; ++i) top = top || store.samples[i].Rpm >= 6400;
    return top && store.samples[store.sampleCount - 1].Rpm < 6200;
  }
};

TEST_F(FoundPullTest, TheSimulatedPullIsOfferedAndANewCaptureLeavesNoInterval) {
  auto sim = StartSim({"--timing", "link"});
  ASSERT_TRUE(ConnectTo(sim->DevicePath()));
  ASSERT_TRUE(Capture([&] { return PullDone(); }, 30000));
  const SelectedInterval offered = form.Logic().interval();
  const std::vector<TRpmSample> run(store.samples.begin(),
                                    store.samples.begin() + store.sampleCount);
  EXPECT_EQ(Control<QLineEdit>("edSelec")->text().toStdString(),
            IntervalText(offered, DecimalSeparator()));
  EXPECT_TRUE(Control("bvSelec")->isVisible());
  EXPECT_TRUE(Control("btExp")->isEnabled());
  EXPECT_EQ(LogLines().filter("Accélération trouvée : ").size(), 1);
  EXPECT_EQ(LogLines().filter("Couple relatif maximal à ").size(), 1);

  // A second capture while the engine coasts down: no pull, no interval.
  ASSERT_TRUE(Capture([&] { return SampleCount() > 30; }, 10000));
  EXPECT_TRUE(WaitForLine("Aucune accélération trouvée : sélectionnez l'intervalle à la main."));
  EXPECT_EQ(form.Logic().interval().selStart, 0.0f);
  EXPECT_EQ(form.Logic().interval().selEnd, 0.0f);
  EXPECT_EQ(Control<QLineEdit>("edSelec")->text(), "0s -> 0s");
  EXPECT_FALSE(Control("bvSelec")->isVisible());
  EXPECT_FALSE(Control("btExp")->isEnabled());

  // The truth's engine speeds; sample i of the first capture is the answer
  // after the one that proved the link. The pull ends at the first answer
  // at the cut-off's speed, the run's highest, and starts after the last
  // idle one before it (idle ripples 6 rpm about its speed).
  const std::vector<int> truth = SpeedTruth(*sim);
  ASSERT_GT(truth.size(), run.size());
  const auto rpm = [&](std::size_t sample) { return truth[1 + sample]; };
  std::size_t end = 0;
  for (std::size_t i = 0; i < run.size(); ++i) end = rpm(i) > rpm(end) ? i : end;
  ASSERT_GE(rpm(end), CarModel::kCutOffRpm - 20);  // one answer short of it at most
  std::size_t start = end;
  while (start > 0 && rpm(start) > CarModel::kIdleRpm + 6) --start;
  ASSERT_GT(start, 0u) << "the capture began within the pull";
  EXPECT_NEAR(offered.selStart, run[start].Time, kWithinSeconds);
  EXPECT_NEAR(offered.selEnd, run[end].Time, kWithinSeconds);
  EXPECT_TRUE(errors.empty());
}

class WideOpenPullTest : public FoundPullTest, public testing::WithParamInterface<int> {};

// With throttle recorded (the simulated ELM327 on a CAN car): the pull is
// where the car's truth says the throttle was wide open, also on a car whose
// throttle reads 85 % with the pedal on the floor.
TEST_P(WideOpenPullTest, WithThrottleThePullIsTheWideOpenSpanOfTheTruth) {
  const int wideOpen = GetParam();
  auto sim = StartSim({"--family", "elm327", "--full-throttle-pct", std::to_string(wideOpen)});
  ASSERT_TRUE(ConnectTo(sim->DevicePath()));
  ASSERT_TRUE(Capture([&] { return PullDone(); }, 60000));
  const SelectedInterval offered = form.Logic().interval();
  EXPECT_EQ(LogLines().filter("Accélération trouvée : ").size(), 1);

  // Each sample is one exchange of the truth, in order, after the set-up's:
  // the last run of the truth's speeds that the store's speeds match.
  sim->Stop();
  std::vector<TruthRecord> exchanges;
  for (const TruthRecord& r : sim->Truth()) {
    if (r.rpm >= 0) exchanges.push_back(r);
  }
  const int count = store.sampleCount;
  ASSERT_GE(static_cast<int>(exchanges.size()), count);
  int offset = static_cast<int>(exchanges.size()) - count;
  const auto matches = [&](int from) {
    for (int i = 0; i < count; ++i) {
      if (static_cast<int>(std::floor(exchanges[from + i].rpm)) !=
          static_cast<int>(store.samples[i].Rpm)) {
        return false;
      }
    }
    return true;
  };
  while (offset >= 0 && !matches(offset)) --offset;
  ASSERT_GE(offset, 0) << "no run of the truth matches the store";

  // The wide-open span, from the exchanges that carried the throttle: it
  // opened between the last closed reading and the first open one, and
  // closed between the last open reading and the next closed one.
  int first = -1;
  int last = -1;
  int closedBefore = 0;
  int closedAfter = count - 1;
  for (int i = 0; i < count; ++i) {
    const std::optional<double> throttle = exchanges[offset + i].throttlePct;
    if (!throttle) continue;
    const bool open = *throttle >= wideOpen - 1;
    if (!open && first < 0) closedBefore = i;
    if (!open && last >= 0 && closedAfter == count - 1) closedAfter = i;
    if (open && first < 0) first = i;
    if (open) last = i;
  }
  ASSERT_GE(first, 0) << "the truth has no wide-open throttle";
  EXPECT_GE(offered.selStart, store.samples[closedBefore].Time - kWithinSeconds);
  EXPECT_LE(offered.selStart, store.samples[first].Time + kWithinSeconds);
  EXPECT_GE(offered.selEnd, store.samples[last].Time - kWithinSeconds);
  EXPECT_LE(offered.selEnd, store.samples[closedAfter].Time + kWithinSeconds);
  EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(ThrottleReads, WideOpenPullTest, testing::Values(100, 85));

}  // namespace
