#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/RememberedChoices.h"

namespace {

TEST(RememberedChoices, KeepsTheChoicesInItsFileFromOneStartToTheNext) {
  const QTemporaryDir dir;
  const QString file = dir.filePath("choices.conf");
  {
    RememberedChoices first(file);
    EXPECT_EQ(first.ExportPath(), std::nullopt);
    EXPECT_EQ(first.Interpolated(), std::nullopt);
    EXPECT_EQ(first.Port(), std::nullopt);
    first.SetExportPath("/tmp/essai été.txt");
    first.SetInterpolated(true);
    first.SetPort("ttyUSB0");
  }
  const RememberedChoices next(file);
  EXPECT_EQ(next.ExportPath(), "/tmp/essai été.txt");
  EXPECT_EQ(next.Interpolated(), true);
  EXPECT_EQ(next.Port(), "ttyUSB0");
}

// Set by hand in the file: the raise of the line's speed turned off.
TEST(RememberedChoices, RaiseSpeedIsReadFromTheLinkSection) {
  struct Case {
    const char* text;
    std::optional<bool> raise;
  };
  for (const Case& c : {Case{"", std::nullopt}, Case{"[link]\nraise_speed=false\n", false},
                        Case{"[link]\nraise_speed=true\n", true},
                        Case{"[link]\nport=ttyUSB0\nraise_speed=0\n", false},
                        Case{"[export]\nraise_speed=false\n", std::nullopt}}) {
    const QTemporaryDir dir;
    const QString file = dir.filePath("choices.conf");
    std::ofstream(file.toStdString()) << c.text;
    EXPECT_EQ(RememberedChoices(file).RaiseSpeed(), c.raise) << c.text;
  }
}

TEST(RememberedChoices, AnEmptiedExportFieldIsNotRemembered) {
  const QTemporaryDir dir;
  RememberedChoices choices(dir.filePath("choices.conf"));
  choices.SetExportPath("");
  EXPECT_EQ(choices.ExportPath(), std::nullopt);
}

TEST(RememberedChoices, PortToSelectFallsBackToTheFirstEntryWhenTheLastIsGone) {
  const std::vector<std::string> entries = {"ttyS0", "ttyUSB0", "Simulateur ELM323"};
  struct Case {
    const char* name;
    std::optional<std::string> remembered;
    std::vector<std::string> entries;
    std::string selected;
  };
  const Case cases[] = {
      {"none remembered", std::nullopt, entries, "ttyS0"},
      {"still listed", "ttyUSB0", entries, "ttyUSB0"},
      {"a simulator", "Simulateur ELM323", entries, "Simulateur ELM323"},
      {"unplugged", "ttyUSB1", entries, "ttyS0"},
      {"unplugged, another first", "ttyUSB1", {"rfcomm0", "ttyUSB0"}, "rfcomm0"},
      {"a typed address", "127.0.0.1:35000", entries, "127.0.0.1:35000"},
      {"nothing listed", "ttyUSB1", {}, "ttyS0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RememberedChoices::PortToSelect(c.remembered, c.entries, "ttyS0"), c.selected);
  }
}

}  // namespace
