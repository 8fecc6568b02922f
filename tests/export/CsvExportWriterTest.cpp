#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "Fakes.h"
#include "export/ChannelsCsv.h"
#include "export/CsvExportWriter.h"
#include "export/CsvPath.h"

namespace {

namespace fs = std::filesystem;

class CsvExportTest : public ::testing::Test {
 protected:
  CsvExportTest() {
    dir = fs::temp_directory_path() /
          ("obd_csv_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    path = (dir / "DynData001.csv").string();
  }
  ~CsvExportTest() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  void AddSample(float time, float rpm) { store.samples[store.sampleCount++] = {time, rpm}; }
  void AddRow(float time, const ChannelValues& values) {
    channels->rows[static_cast<std::size_t>(channels->rowCount++)] = {time, values};
  }

  static std::string Content(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir;
  std::string path;
  SampleStore store;
  std::unique_ptr<ChannelStore> channels = std::make_unique<ChannelStore>();
  SelectedInterval interval{1.0f, 3.0f};
  FakeSessionLog log;
};

TEST_F(CsvExportTest, WritesTheRecordedColumnsOfEachExchangeInTheInterval) {
  const RecordedChannels all{true, true, true, true, true};
  const RecordedChannels some{false, true, false, false, true};
  struct Case {
    const char* name;
    RecordedChannels recorded;
    const char* text;
  };
  const Case cases[] = {
      {"all channels", all,
       "time_s,rpm,speed_kmh,throttle_pct,intake_air_c,baro_kpa,coolant_c\r\n"
       "0,2000,40,87.5,25,101,90\r\n"
       "0.5,,41,,,,\r\n"
       "2,3000,,99.6,,,\r\n"},
      {"some channels", some,
       "time_s,rpm,throttle_pct,coolant_c\r\n"
       "0,2000,87.5,90\r\n"
       "0.5,,,\r\n"
       "2,3000,99.6,\r\n"},
      {"none", {}, "time_s,rpm\r\n0,2000\r\n0.5,\r\n2,3000\r\n"},
  };
  AddRow(0.5f, {1000, 10, {}, {}, {}, {}});     // before the interval
  AddRow(1.0f, {2000, 40, 87.5, 25, 101, 90});  // on its start
  AddRow(1.5f, {{}, 41, {}, {}, {}, {}});
  AddRow(3.0f, {3000, {}, 99.6078431372549, {}, {}, {}});  // on its end
  AddRow(3.5f, {4000, {}, {}, {}, {}, {}});                // after it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChannelsCsv(store, *channels, c.recorded, interval), c.text);
  }
}

// Times as the samples are stamped, in whole milliseconds, whatever the
// single-precision float holds; the throttle to the tenth its PID tells apart.
TEST_F(CsvExportTest, TimesInMillisecondsAndTheThrottleAtItsResolution) {
  interval = {1.002f, 3000.0f};
  AddRow(1.016f, {2000, {}, 13.333333333333334, {}, {}, {}});
  AddRow(2.5f, {2010, {}, 100.0 / 255, {}, {}, {}});
  AddRow(1999.999f, {2020, {}, 0.0, {}, {}, {}});
  AddRow(2999.5f, {2030, {}, 254 * 100.0 / 255, {}, {}, {}});
  EXPECT_EQ(ChannelsCsv(store, *channels, {false, true, false, false, false}, interval),
            "time_s,rpm,throttle_pct\r\n0.014,2000,13.3\r\n1.498,2010,0.4\r\n"
            "1998.997,2020,0\r\n2998.498,2030,99.6\r\n");
  AddSample(1.016f, 2000);
  AddSample(1.016f, 2000);
  channels->rowCount = 0;
  EXPECT_EQ(ChannelsCsv(store, *channels, {}, interval), "time_s,rpm\r\n0.014,2000\r\n");
}

// Every channel but the throttle in whole units, below zero too: a cold
// morning's air and coolant, the car standing.
TEST_F(CsvExportTest, WholeChannelsStayWholeBelowZero) {
  AddRow(1.0f, {800, 0, 0.0, -40, 255, -5});
  EXPECT_EQ(ChannelsCsv(store, *channels, {true, true, true, true, true}, interval),
            "time_s,rpm,speed_kmh,throttle_pct,intake_air_c,baro_kpa,coolant_c\r\n"
            "0,800,0,0,-40,255,-5\r\n");
}

TEST_F(CsvExportTest, WithoutExchangesWritesEachSampleAsTimeAndRpm) {
  AddSample(1.0f, 800);  // record 0, never exported
  AddSample(1.25f, 2500.5f);
  AddSample(2.0f, 2600);
  AddSample(4.0f, 2700);
  EXPECT_EQ(ChannelsCsv(store, *channels, {true, true, true, true, true}, interval),
            "time_s,rpm\r\n0.25,2500.5\r\n1,2600\r\n");
}

TEST_F(CsvExportTest, WritesTheFileAndLogsTheCount) {
  AddRow(1.0f, {2000, {}, {}, {}, {}, 90});
  AddRow(2.5f, {2100, {}, {}, {}, {}, {}});
  CsvExportWriter(store, *channels, interval, log, ',')
      .Write(path, {false, false, false, false, true});
  EXPECT_EQ(Content(path), "time_s,rpm,coolant_c\r\n0,2000,90\r\n1.5,2100,\r\n");
  ASSERT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(log.lines[0], "Démarrage de l'extraction.");
  EXPECT_EQ(log.lines[1], "Extraction terminée.");
  EXPECT_EQ(log.lines[2], "2 lignes écrites dans " + path + " (intervalle 1s -> 3s).");
}

TEST_F(CsvExportTest, NothingInTheIntervalLeavesTheFileAsItWas) {
  std::ofstream(path, std::ios::binary) << "kept";
  AddRow(0.5f, {2000, {}, {}, {}, {}, {}});
  CsvExportWriter(store, *channels, interval, log, ',').Write(path, {});
  EXPECT_EQ(Content(path), "kept");
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[1], "Aucun échantillon dans l'intervalle : le fichier n'a pas été modifié.");
}

TEST(CsvPathTest, ReplacesTheExportFilesExtension) {
  struct Case {
    const char* exportPath;
    const char* csv;
  };
  const Case cases[] = {
      {"DynData001.txt", "DynData001.csv"},
      {"/home/a/mesures/DynData001.txt", "/home/a/mesures/DynData001.csv"},
      {"/home/a/run.v2/DynData", "/home/a/run.v2/DynData.csv"},
      {"essai.2.dat", "essai.2.csv"},
      {"DynData001.csv", "DynData001-canaux.csv"},
      {"/home/a/run.CSV", "/home/a/run-canaux.csv"},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvPath(c.exportPath), c.csv) << c.exportPath;
}

TEST(CsvPathTest, AsksBeforeReplacingAFileItDidNotWrite) {
  const std::string dir = testing::TempDir() + "csv_asking_" + std::to_string(getpid());
  std::filesystem::create_directories(dir + "/folder.csv");
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file
    bool asks;
  };
  const Case cases[] = {
      {"none.csv", nullptr, false},
      {"ours.csv", "time_s,rpm,speed_kmh\r\n0,900,12\r\n", false},
      {"other.csv", "date,litres\n", true},
      {"empty.csv", "", true},
      {"folder.csv", nullptr, true},
  };
  for (const Case& c : cases) {
    const std::string path = dir + "/" + c.name;
    if (c.content != nullptr) std::ofstream(path, std::ios::binary) << c.content;
    EXPECT_EQ(CsvReplaceNeedsAsking(path), c.asks) << c.name;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
