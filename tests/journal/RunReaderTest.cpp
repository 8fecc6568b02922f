// Kept runs read back: journals and export files, and every fault a file can
// have, named by its line.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <string>

#include "NamedPipe.h"
#include "common/SampleStore.h"
#include "journal/JournalFormat.h"
#include "journal/RunReader.h"

namespace {

using namespace std::string_literals;

const std::string kHeader =
    "# OBD2Vantrel run, format 1\n"
    "# program: OBD2Vantrel B1.0\n"
    "# interface: ELM327 v2.1 (38400 bauds)\n"
    "# standard: EOBD\n"
    "# protocol: ISO 15765-4 (CAN 11/500)\n"
    "# start: 2026-12-21T14:03:22.517+01:00\n";

// The header of today's journals, whose times go on past the hour.
const std::string kContinuousHeader = kHeader + "# time: continuous\n";

std::string Lines(int count, const char* line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

void ExpectSamples(const RunRead& read, const std::vector<TRpmSample>& expected) {
  ASSERT_FALSE(read.fault) << read.fault->line << ": " << read.fault->fault;
  ASSERT_EQ(read.samples.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read.samples[i].Time),
              std::bit_cast<std::uint32_t>(expected[i].Time))
        << i;
    EXPECT_EQ(read.samples[i].Rpm, expected[i].Rpm) << i;
  }
}

// Every time a capture can store, and floats one step from round decimals,
// read back bit for bit.
TEST(RunReaderTest, JournalReadsBackTheStoredFloatsExactly) {
  std::vector<TRpmSample> samples;
  std::string text = kHeader;
  for (int ms = 0; ms < 3600000; ms += 451) {
    const float exact = static_cast<float>(ms * 0.001);
    for (float time : {exact, std::nextafter(exact, 3600.0f)}) {
      if (samples.size() == SampleStore::kCapacity) break;
      samples.push_back({time, static_cast<float>(ms % 16384)});
      text += journal::SampleLine(samples.back());
    }
  }
  text += journal::EndLine(static_cast<int>(samples.size()), CaptureEnd::kFull);
  ExpectSamples(ReadRun(text), samples);
}

TEST(RunReaderTest, JournalCutShortByACrashOpensWithItsWholeLines) {
  ExpectSamples(ReadRun(kHeader + "0.052;1000\n0.104;1012\n0.15"),
                {{0.052f, 1000}, {0.104f, 1012}});
  ExpectSamples(ReadRun(kHeader), {});
  ExpectSamples(ReadRun("# OBD2Vantrel run, format 1\n# end: 0 samples, closed\n"), {});
}

TEST(RunReaderTest, ExportFilesOpenWithCommaOrPoint) {
  ExpectSamples(ReadRun("0;1000\r\n1,5E-5;900\r\n0,0519192814826965;1012\r\n"),
                {{0.0f, 1000}, {1.5e-5f, 900}, {0.0519192814826965f, 1012}});
  ExpectSamples(ReadRun("12.3450002670288;2437\r\n12.5;2440"), {{12.345f, 2437}, {12.5f, 2440}});
  ExpectSamples(ReadRun("0;1000\n\r\n0.5;1100\r\n\r\n"), {{0.0f, 1000}, {0.5f, 1100}});
  ExpectSamples(ReadRun("\xEF\xBB\xBF"
                        "0;1000\r\n"),
                {{0.0f, 1000}});  // saved by an editor
}

const std::string kChannelsHeader =
    "# OBD2Vantrel run, format 2\n"
    "# program: OBD2Vantrel B1.0\n"
    "# interface: ELM327 v2.1 (38400 bauds)\n"
    "# standard: EOBD\n"
    "# protocol: ISO 15765-4 (CAN 11/500)\n"
    "# start: 2026-12-21T14:03:22.517+01:00\n"
    "# channels: time s;rpm;speed km/h;throttle %;intake air °C;baro kPa;coolant °C\n";

// A format 2 journal: its samples are the exchanges with an engine speed,
// its exchanges come back with every value read and none where a field is empty.
const std::string kContinuousChannelsHeader =
    kChannelsHeader.substr(0, kChannelsHeader.find("# channels")) + "# time: continuous\n" +
    kChannelsHeader.substr(kChannelsHeader.find("# channels"));

TEST(RunReaderTest, Format2JournalReadsBackItsSamplesAndChannels) {
  const RunRead read = ReadRun(kChannelsHeader +
                               "0.052;1000;31;15.686274509803921;21;101;90\n"
                               "0.071;;;;-40;;\n"
                               "0.104;1012;;100;;;\n"
                               "# end: 2 samples, stop\n");
  ExpectSamples(read, {{0.052f, 1000}, {0.104f, 1012}});
  EXPECT_EQ(read.header.interface, "ELM327 v2.1 (38400 bauds)");
  EXPECT_EQ(read.header.protocol, "ISO 15765-4 (CAN 11/500)");
  EXPECT_TRUE(read.recorded.vehicleSpeed && read.recorded.throttle && read.recorded.intakeAir &&
              read.recorded.baro && read.recorded.coolant);
  ASSERT_EQ(read.channels.size(), 3u);
  const ChannelValues& first = read.channels[0].values;
  EXPECT_EQ(first.engineSpeed, 1000);
  EXPECT_EQ(first.vehicleSpeed, 31);
  EXPECT_EQ(first.throttle, 40.0 * 100 / 255);
  EXPECT_EQ(first.intakeAir, 21);
  EXPECT_EQ(first.baro, 101);
  EXPECT_EQ(first.coolant, 90);
  const ChannelValues& second = read.channels[1].values;
  EXPECT_EQ(read.channels[1].Time, 0.071f);
  EXPECT_FALSE(second.engineSpeed || second.vehicleSpeed || second.throttle || second.baro ||
               second.coolant);
  EXPECT_EQ(second.intakeAir, -40);
  EXPECT_EQ(read.channels[2].values.throttle, 100.0);

  const RunRead some = ReadRun(kChannelsHeader.substr(0, kChannelsHeader.find("# channels")) +
                               "# channels: time s;rpm;baro kPa\n0.05;900;99\n");
  ExpectSamples(some, {{0.05f, 900}});
  EXPECT_TRUE(some.recorded.baro && !some.recorded.vehicleSpeed);
  ASSERT_EQ(some.channels.size(), 1u);
  EXPECT_EQ(some.channels[0].values.baro, 99);
}

// Past the first hour, the store's Time within the hour and the whole hours
// apart, as the sampler stamps them; a journal kept while times started
// again at 0 each hour reads its hours from each restart.
TEST(RunReaderTest, TimesPastTheHourReadAsTheStoreHoldsThem) {
  const RunRead continuous =
      ReadRun(kContinuousHeader + "1800.3;1726\n3600;1726\n3600.35;1800\n7262.001;1900\n");
  ExpectSamples(continuous, {{1800.3f, 1726}, {0.0f, 1726}, {0.35f, 1800}, {62.001f, 1900}});
  EXPECT_EQ(continuous.hours, (std::vector<int>{0, 1, 1, 2}));
  EXPECT_NEAR(SampleSeconds(continuous, 3), 7262.001, 1e-5);

  const RunRead wrapped = ReadRun(kHeader + "1800.3;1726\n0.35;1726\n0.35;1800\n0.2;1900\n");
  ExpectSamples(wrapped, {{1800.3f, 1726}, {0.35f, 1726}, {0.35f, 1800}, {0.2f, 1900}});
  EXPECT_EQ(wrapped.hours, (std::vector<int>{0, 1, 1, 2}));

  const RunRead exchanges =
      ReadRun(kChannelsHeader + "3599.5;;;;;;90\n0.5;1000;;;;;\n");  // kept before
  ASSERT_FALSE(exchanges.fault);
  ASSERT_EQ(exchanges.channels.size(), 2u);
  EXPECT_EQ(exchanges.channels[1].hours, 1);
  EXPECT_EQ(exchanges.hours, (std::vector<int>{1}));
}

// A sample's Time as the engine-speed sampler stamps it: the whole seconds
// within the hour, plus the milliseconds, rounded once to single precision.
float SamplerStamp(long long ms) {
  const long long within = ms % 3'600'000;
  return static_cast<float>(static_cast<double>(within / 1000) + (within % 1000) * 0.001);
}

// The journal of a capture's stamps past the hour, read back bit for bit.
TEST(RunReaderTest, JournalPastTheHourRoundTripsTheSamplersStamps) {
  std::string text = kContinuousHeader;
  std::vector<TRpmSample> samples;
  std::vector<int> hours;
  for (long long ms = 3'599'000; ms < 30'000'000; ms += 3'333'337) {
    samples.push_back({SamplerStamp(ms), 1000.0f});
    hours.push_back(static_cast<int>(ms / 3'600'000));
    text += journal::SampleLine(samples.back(), hours.back());
  }
  const RunRead read = ReadRun(text);
  ExpectSamples(read, samples);
  EXPECT_EQ(read.hours, hours);
}

TEST(RunReaderTest, BadFilesNameTheLineAndTheFault) {
  struct Case {
    const char* what;
    std::string text;
    int line;
    std::string fault;
  };
  const Case cases[] = {
      {"empty", "", 0, "le fichier est vide"},
      {"too big", std::string(kMaxRunFileBytes + 1, '1'), 0,
       "le fichier est trop grand pour être un enregistrement"},
      {"binary",
       "0;1000\r\n\x7f"
       "ELF\x02\x01\r\n",
       2, "ce n'est pas du texte"},
      {"NUL byte",
       "0;1000\r\n0.5;10\0"
       "00\r\n"s,
       2, "ce n'est pas du texte"},
      {"Latin-1 header", kHeader.substr(0, 28) + "# interface: r\xe9gime\n", 2,
       "ce n'est pas du texte"},
      {"no semicolon", "0;1000\r\n0.5 1100\r\n", 2, "ce n'est pas une ligne temps;régime"},
      {"two semicolons", "0;1000;5\r\n", 1, "ce n'est pas une ligne temps;régime"},
      {"word", "0;1000\r\n0.5;abc\r\n", 2, "ce n'est pas une ligne temps;régime"},
      {"blank field", "0;\r\n", 1, "ce n'est pas une ligne temps;régime"},
      {"spaces", " 0;1000\r\n", 1, "ce n'est pas une ligne temps;régime"},
      {"plus sign", "+0.5;1000\r\n", 1, "ce n'est pas une ligne temps;régime"},
      {"infinity", "inf;1000\r\n", 1, "ce n'est pas une ligne temps;régime"},
      {"not a number", "0;nan\r\n", 1, "ce n'est pas une ligne temps;régime"},
      {"comma in a journal", kHeader + "0,5;1000\n", 7, "ce n'est pas une ligne temps;régime"},
      {"negative time", "-0.5;1000\r\n", 1, "temps hors de 0 à 3600 s"},
      {"an hour", "3600;1000\r\n", 1, "temps hors de 0 à 3600 s"},
      {"huge exponent", "1E400;1000\r\n", 1, "ce n'est pas une ligne temps;régime"},
      {"speed too high", "0;16384\r\n", 1, "régime hors de 0 à 16383 tr/min"},
      {"time going back", "0;1000\r\n0.5;1100\r\n0.4;1200\r\n", 3, "le temps revient en arrière"},
      {"8001 samples", Lines(8001, "0;1000\r\n"), 8001, "plus de 8000 échantillons"},
      {"other program's comment", "# dyno log\n0;1000\n", 1,
       "ce n'est pas un enregistrement OBD2Vantrel"},
      {"unknown version", "# OBD2Vantrel run, format 3\n0;1000\n", 1,
       "format 3 inconnu (ce programme lit les formats 1 et 2)"},
      {"version unreadable", "# OBD2Vantrel run, format one\n", 1, "numéro de format illisible"},
      {"header cut short", "# OBD2Vantrel run, for", 0, "en-tête incomplet"},
      {"comment among samples", kHeader + "0;1000\n# note\n", 8,
       "ligne d'en-tête au milieu des échantillons"},
      {"end miscounted", kHeader + "0;1000\n# end: 2 samples, stop\n", 8,
       "la ligne de fin annonce 2 échantillons, le fichier en contient 1"},
      {"end reason unknown", kHeader + "0;1000\n# end: 1 samples, crash\n", 8,
       "ligne de fin illisible"},
      {"line after the end", kHeader + "# end: 0 samples, stop\n0;1000\n", 8,
       "ligne après la fin de l'enregistrement"},
      {"format 2 without columns", "# OBD2Vantrel run, format 2\n0;1000\n", 2, "en-tête incomplet"},
      {"format 2 header cut short", "# OBD2Vantrel run, format 2\n# start: x\n", 2,
       "en-tête incomplet"},
      {"columns in format 1", kHeader + "# channels: time s;rpm\n", 7, "colonnes illisibles"},
      {"unknown column",
       kChannelsHeader.substr(0, kChannelsHeader.find("# channels")) +
           "# channels: time s;rpm;oil\n",
       7, "colonnes illisibles"},
      {"no column past rpm",
       kChannelsHeader.substr(0, kChannelsHeader.find("# channels")) + "# channels: time s;rpm\n",
       7, "colonnes illisibles"},
      {"columns out of order",
       kChannelsHeader.substr(0, kChannelsHeader.find("# channels")) +
           "# channels: time s;rpm;baro kPa;speed km/h\n",
       7, "colonnes illisibles"},
      {"field missing", kChannelsHeader + "0;1000;31;50;21;101\n", 8,
       "ce n'est pas une ligne d'échange"},
      {"field too many", kChannelsHeader + "0;1000;31;50;21;101;90;1\n", 8,
       "ce n'est pas une ligne d'échange"},
      {"no time", kChannelsHeader + ";1000;31;50;21;101;90\n", 8,
       "ce n'est pas une ligne d'échange"},
      {"fractional speed", kChannelsHeader + "0;1000;31.5;50;21;101;90\n", 8,
       "ce n'est pas une ligne d'échange"},
      {"throttle beyond full", kChannelsHeader + "0;1000;31;100.5;21;101;90\n", 8,
       "ce n'est pas une ligne d'échange"},
      {"air below -40", kChannelsHeader + "0;1000;31;50;-41;101;90\n", 8,
       "ce n'est pas une ligne d'échange"},
      {"exchange time going back", kContinuousChannelsHeader + "0.5;1000;;;;;\n0.4;;;;;;90\n", 10,
       "le temps revient en arrière"},
      {"time going back past the hour", kContinuousHeader + "3700;1000\n3699.9;1000\n", 9,
       "le temps revient en arrière"},
      {"time beyond 240 h", kContinuousHeader + "864000;1000\n", 8, "temps hors de 0 à 240 h"},
      {"negative continuous time", kContinuousHeader + "-1;1000\n", 8, "temps hors de 0 à 240 h"},
      {"exchange beyond an hour", kChannelsHeader + "3600;;;;;;90\n", 8,
       "temps hors de 0 à 3600 s"},
      {"format 2 miscounted", kChannelsHeader + "0;;;;;;90\n# end: 1 samples, stop\n", 9,
       "la ligne de fin annonce 1 échantillons, le fichier en contient 0"},
  };
  for (const Case& c : cases) {
    const RunRead read = ReadRun(c.text);
    ASSERT_TRUE(read.fault) << c.what;
    EXPECT_EQ(read.fault->line, c.line) << c.what;
    EXPECT_EQ(read.fault->fault, c.fault) << c.what;
    EXPECT_TRUE(read.samples.empty()) << c.what;
    EXPECT_TRUE(read.channels.empty()) << c.what;
  }
}

TEST(RunReaderTest, FileThatCannotBeReadSaysWhy) {
  const RunRead read = ReadRunFile("/nonexistent/run.obdrun");
  ASSERT_TRUE(read.fault);
  EXPECT_EQ(read.fault->line, 0);
  EXPECT_EQ(read.fault->fault, "No such file or directory");
}

// A named pipe would wait for a writer for ever: it is refused at once, as
// is anything else that is no regular file.
TEST(RunReaderTest, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  char pattern[] = "/tmp/run-reader-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  const NamedPipe pipe(folder + "/pull.obdrun");
  ASSERT_TRUE(pipe.made());
  for (const std::string& path : {pipe.path(), folder, std::string("/dev/null")}) {
    const RunRead read = ReadRunFile(path);
    ASSERT_TRUE(read.fault) << path;
    EXPECT_EQ(read.fault->line, 0) << path;
    EXPECT_EQ(read.fault->fault, "ce n'est pas un fichier ordinaire") << path;
  }
  EXPECT_FALSE(pipe.waitedFor());
  std::filesystem::remove_all(folder);
}

}  // namespace
