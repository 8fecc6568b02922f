#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Fakes.h"
#include "export/ExportWriter.h"
#include "export/InterpolatedExport.h"

namespace {

namespace fs = std::filesystem;

TEST(InterpolatedExport, ResamplesOnTheMedianStep) {
  struct Case {
    const char* what;
    std::vector<TRpmSample> samples;
    char separator;
    int stepMs;
    const char* text;
  };
  const Case cases[] = {
      {"even spacing, last sample on the grid",
       {{2.0f, 1000}, {2.25f, 2000}, {2.5f, 2500}, {3.0f, 3500}},
       ',',
       250,
       "0;1000\r\n0,25;2000\r\n0,5;2500\r\n0,75;3000\r\n1;3500\r\n"},
      {"even count of spacings: the mean of the middle two",
       {{4.0f, 1000}, {4.25f, 2000}, {4.75f, 3000}, {5.0f, 4000}, {5.5f, 5000}},
       ',',
       375,
       "0;1000\r\n0,375;2250\r\n0,75;3000\r\n1,125;4250\r\n1,5;5000\r\n"},
      {"the grid stops before the last sample, rpm rounded",
       {{1.0f, 1000}, {1.125f, 1001}, {1.25f, 1003}, {1.4375f, 1005}},
       ',',
       125,
       "0;1000\r\n0,125;1001\r\n0,25;1003\r\n0,375;1004\r\n"},
      {"median rounded to the millisecond",
       {{10.0f, 1000}, {10.0123f, 2000}, {10.0246f, 3000}},
       ',',
       12,
       "0;1000\r\n0,012;1976\r\n0,024;2951\r\n"},
      {"a step below half a millisecond becomes 1 ms",
       {{1.0f, 1000}, {1.0004f, 1004}, {1.0008f, 1008}, {1.0012f, 1012}, {1.0025f, 1025}},
       ',',
       1,
       "0;1000\r\n0,001;1010\r\n0,002;1020\r\n"},
      {"two samples, regional separator '.'",
       {{0.5f, 800}, {0.75f, 900}},
       '.',
       250,
       "0;800\r\n0.25;900\r\n"},
      {"one sample", {{0.5f, 800}}, ',', 0, ""},
      {"no sample", {}, ',', 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const InterpolatedExport exporter(c.samples);
    EXPECT_EQ(exporter.StepMs(), c.stepMs);
    EXPECT_EQ(exporter.Text(c.separator), c.text);
  }
}

// A line of the export: seconds and rpm.
struct Line {
  double seconds;
  double rpm;
};

std::vector<Line> ParseLines(const std::string& text) {
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line, '\n')) {
    EXPECT_EQ(line.back(), '\r');
    const std::size_t semicolon = line.find(';');
    lines.push_back({std::strtod(line.substr(0, semicolon).c_str(), nullptr),
                     std::strtod(line.substr(semicolon + 1).c_str(), nullptr)});
  }
  return lines;
}

TEST(InterpolatedExport, EveryRpmLiesBetweenTheSamplesAroundItsTime) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> count(2, 60), gapMs(20, 120), rpm(700, 7000);
  for (int run = 0; run < 200; ++run) {
    std::vector<TRpmSample> samples;
    int ms = gapMs(random) * 10;
    for (int i = count(random); i > 0; --i) {
      samples.push_back({static_cast<float>(ms / 1000.0), static_cast<float>(rpm(random))});
      ms += gapMs(random);
    }
    const InterpolatedExport exporter(samples);
    const std::vector<Line> lines = ParseLines(exporter.Text('.'));
    const double first = samples.front().Time;
    const double span = samples.back().Time - first;
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.back().seconds, span + 1e-6);
    EXPECT_GT(lines.back().seconds + exporter.StepMs() / 1000.0, span);
    std::size_t a = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const Line& line = lines[k];
      SCOPED_TRACE("run " + std::to_string(run) + ", line " + std::to_string(k));
      EXPECT_NEAR(line.seconds, k * exporter.StepMs() / 1000.0, 1e-9);
      while (a + 2 < samples.size() && samples[a + 1].Time - first < line.seconds) ++a;
      const float low = std::min(samples[a].Rpm, samples[a + 1].Rpm);
      const float high = std::max(samples[a].Rpm, samples[a + 1].Rpm);
      EXPECT_GE(line.rpm, low);
      EXPECT_LE(line.rpm, high);
    }
  }
}

// Stores as the recorder makes them: whole milliseconds held in floats, at
// any point of a long run. In whole milliseconds the step and the grid are
// known exactly: the median spacing with a half rounded up, and a last grid
// line at the last sample whenever the span is a whole number of steps.
TEST(InterpolatedExport, WholeMillisecondStoresGiveTheExactGrid) {
  std::mt19937 random(2026);
  std::uniform_int_distribution<int> start(0, 3000000), count(2, 12), gapMs(1, 80);
  int lastOnGrid = 0;
  int halfSteps = 0;
  for (int run = 0; run < 2000; ++run) {
    std::vector<int> ms{start(random)};
    for (int i = count(random); i > 1; --i) ms.push_back(ms.back() + gapMs(random));
    std::vector<TRpmSample> samples;
    for (int t : ms) samples.push_back({static_cast<float>(t / 1000 + (t % 1000) * 0.001), 3000});
    std::vector<int> spacings;
    for (std::size_t i = 1; i < ms.size(); ++i) spacings.push_back(ms[i] - ms[i - 1]);
    std::sort(spacings.begin(), spacings.end());
    const std::size_t middle = spacings.size() / 2;
    const int twiceMedian =
        spacings.size() % 2 == 1 ? 2 * spacings[middle] : spacings[middle - 1] + spacings[middle];
    const int step = std::max(1, (twiceMedian + 1) / 2);
    const int span = ms.back() - ms.front();
    halfSteps += twiceMedian % 2;
    lastOnGrid += span % step == 0;
    SCOPED_TRACE("run " + std::to_string(run) + ", first sample at " + std::to_string(ms[0]) +
                 " ms");
    const InterpolatedExport exporter(samples);
    ASSERT_EQ(exporter.StepMs(), step);
    const std::vector<Line> lines = ParseLines(exporter.Text('.'));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(span / step + 1));
    EXPECT_NEAR(lines.back().seconds, (span / step) * step / 1000.0, 1e-9);
  }
  EXPECT_GT(halfSteps, 100);  // the fixture holds both kinds of case
  EXPECT_GT(lastOnGrid, 100);
}

class InterpolatedExportFileTest : public ::testing::Test {
 protected:
  InterpolatedExportFileTest() {
    dir = fs::temp_directory_path() /
          ("obd_interpolated_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    path = (dir / "DynData001.txt").string();
  }
  ~InterpolatedExportFileTest() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  void AddSample(float time, float rpm) { store.samples[store.sampleCount++] = {time, rpm}; }

  void Export() {
    ExportWriter writer(store, interval, log, ',');
    writer.Write(path, ExportMode::Interpolated);
  }

  std::string Content() const {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir;
  std::string path;
  SampleStore store;
  SelectedInterval interval{0.0f, 100.0f};
  FakeSessionLog log;
};

TEST_F(InterpolatedExportFileTest, ResamplesTheSamplesTheDirectExportWouldWrite) {
  AddSample(2.0f, 800);  // record 0, inside the interval: never exported
  AddSample(1.0f, 900);  // before the interval
  AddSample(2.0f, 1000);
  AddSample(2.5f, 1500);
  AddSample(3.0f, 2500);
  AddSample(4.5f, 4000);  // after the interval
  interval = {2.0f, 4.0f};
  Export();
  EXPECT_EQ(Content(), "0;1000\r\n0,5;1500\r\n1;2500\r\n");
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(log.lines[0], "Démarrage de l'extraction.");
  EXPECT_EQ(log.lines[1], "Extraction terminée.");
  EXPECT_TRUE(log.lines[2].starts_with("3 lignes écrites dans ")) << log.lines[2];
}

TEST_F(InterpolatedExportFileTest, OneSampleInTheIntervalLeavesTheFileAsItWas) {
  std::ofstream(path) << "old";
  AddSample(0.0f, 800);
  AddSample(1.0f, 900);
  AddSample(5.0f, 3000);
  interval = {0.5f, 2.0f};
  Export();
  EXPECT_EQ(Content(), "old");
  EXPECT_EQ(log.lines.back(),
            "Un seul échantillon dans l'intervalle, il en faut deux pour l'exportation "
            "interpolée : le fichier n'a pas été modifié.");
}

TEST_F(InterpolatedExportFileTest, FailureIsReportedAsForTheDirectExport) {
  AddSample(0.0f, 800);
  AddSample(1.0f, 900);
  AddSample(2.0f, 1000);
  path = "/dev/full";
  Export();
  EXPECT_EQ(log.lines.back(), "Echec de l'extraction vers « /dev/full » : No space left on device");
}

}  // namespace
