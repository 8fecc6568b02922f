#include <gtest/gtest.h>

#include "adapter/elm323/ClassifiedAnswer.h"

namespace {

struct Case {
  std::string raw;
  std::string filtered;
  std::string lower;
  std::string token;
};

class ClassifiedAnswerTest : public testing::TestWithParam<Case> {};

TEST_P(ClassifiedAnswerTest, FiltersLowercasesAndClassifies) {
  const Case& c = GetParam();
  const ClassifiedAnswer a = ClassifyAnswer(c.raw);
  EXPECT_EQ(a.filtered, c.filtered);
  EXPECT_EQ(a.lowerFiltered, c.lower);
  EXPECT_EQ(TokenOf(a.answerClass), c.token);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ClassifiedAnswerTest,
    testing::Values(
        // The interface's own answers, as received with their prompt.
        Case{"atz\r\rELM323 v2.0\r\r>", "atzELM323v20", "atzelm323v20", "ATZ"},
        Case{"ELM323 v2.0\r\r>", "ELM323v20", "elm323v20", "ATZ"},
        Case{"ate0\rOK\r\r>", "ate0OK", "ate0ok", "ATE0"}, Case{"OK\r\r>", "OK", "ok", "UNDEF"},
        Case{"BUS INIT: ...OK\r41 1C 01\r\r>", "BUSINITOK411C01", "businitok411c01", "BUS_OK"},
        Case{"BUS INIT: ...ERROR\r\r>", "BUSINITERROR", "businiterror", "BUS_ERR"},
        Case{"atfi\rOK\r\r>", "atfiOK", "atfiok", "ATFI"},
        Case{"41 0C 1A F8\r\r>", "410C1AF8", "410c1af8", "ANSW"},
        Case{"NO DATA\r\r>", "NODATA", "nodata", "NODATA"}, Case{"?\r\r>", "?", "?", "UNKN"},
        // Nothing of the alphabet, or nothing at all.
        Case{"\r\n>", "", "", "UNDEF"}, Case{"", "", "", "UNDEF"},
        // "?" counts only in first place.
        Case{"1?", "1?", "1?", "UNDEF"},
        // Shorter than a compared text never matches it.
        Case{"atzelm32", "atzelm32", "atzelm32", "UNDEF"},
        // Dropped characters join their neighbours; dropped letters and high bytes.
        Case{"41 0C", "410C", "410c", "ANSW"}, Case{"g4j1p\xE9q0wxyC", "410C", "410c", "ANSW"},
        Case{std::string("4\0"
                         "1",
                         3),
             "41", "41", "ANSW"},
        Case{"BUS INIT: OK\r41 1C 06\r\r>", "BUSINITOK411C06", "businitok411c06", "BUS_OK"}));

}  // namespace
