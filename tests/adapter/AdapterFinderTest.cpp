// Finding the adapter: the family from the reset's answer at 9600 baud, and
// the ELM327's speed when nothing intelligible comes at 9600.

#include <gtest/gtest.h>

#include <algorithm>

#include "Fakes.h"
#include "LinkFactsText.h"
#include "adapter/AdapterFamilies.h"
#include "adapter/AdapterFinder.h"
#include "adapter/elm323/Elm323Dialogue.h"
#include "adapter/elm323/LinkState.h"

namespace {

struct FinderFixture {
  FinderFixture() { finder.Start(); }

  bool Logged(const std::string& line) const {
    return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end();
  }
  // Rings the alarm as the window would once its time is up.
  void Ring() {
    ASSERT_TRUE(alarm.running);
    alarm.running = false;
    if (!finder.AlarmRang()) ++disconnects;
  }
  // An answer, its failed set-up counted as the core's disconnect.
  AnswerMeaning Answer(std::string_view answer) {
    const AnswerMeaning meaning = finder.HandleAnswer(answer, LinkPhase::kConnecting);
    if (meaning.link.setup == LinkSetup::kFailed) ++disconnects;
    return meaning;
  }
  std::string TakeSent() { return std::exchange(sender.sent, {}); }
  int LinkState() const {
    return dynamic_cast<const Elm323Dialogue&>(finder.Dialogue()).linkState();
  }
  bool OnElm327Road() const { return finder.FamilyName() == "ELM327"; }

  FakeSessionLog log;
  FakeSerialLine sender;
  FakeAlarm alarm;
  std::vector<int>& speeds = sender.speeds;
  int disconnects = 0;
  bool& lineSpeed = sender.hasSpeed;  // false: a network connection
  AdapterFinder finder{AdapterFamilies(), AdapterContext{log, sender}, sender, &alarm};
};

TEST(AdapterFinderTest, Elm323BannerKeepsTheElm323Road) {
  FinderFixture f;
  EXPECT_EQ(f.TakeSent(), "atz\r");
  EXPECT_EQ(f.alarm.milliseconds, AdapterFinder::kFirstTryMs);
  f.Answer("atz\r\r\rELM323 v2.0\r\r>");
  EXPECT_FALSE(f.alarm.running);
  EXPECT_FALSE(f.OnElm327Road());
  EXPECT_EQ(f.LinkState(), stEchoOffSent);
  EXPECT_EQ(f.TakeSent(), "ate0\r");
  EXPECT_TRUE(f.speeds.empty());
}

TEST(AdapterFinderTest, Elm327BannerAt9600TakesTheElm327RoadAtOnce) {
  for (const char* banner :
       {"atz\r\r\rELM327 v1.5\r\r>", "\r\rELM327 v2.1\r\r>", "atz\r\n\r\nELM327 v1.5\r\n\r\n>"}) {
    SCOPED_TRACE(banner);
    FinderFixture f;
    f.TakeSent();
    f.Answer(banner);
    EXPECT_FALSE(f.alarm.running);
    EXPECT_TRUE(f.OnElm327Road());
    EXPECT_TRUE(f.Logged(std::string("Interface ELM327 ") + (banner[0] == 'a' ? "v1.5" : "v2.1") +
                         " détectée (9600 bauds)."));
    EXPECT_EQ(f.TakeSent(), "ate0\r");
  }
}

TEST(AdapterFinderTest, SilenceAt9600SearchesTheOtherSpeeds) {
  FinderFixture f;
  f.TakeSent();
  f.Ring();
  EXPECT_TRUE(
      f.Logged("Pas de réponse d'une interface ELM323 à 9600 bauds : recherche d'une "
               "interface ELM327."));
  EXPECT_EQ(f.speeds, (std::vector<int>{38400}));
  EXPECT_EQ(f.TakeSent(), std::string("\x7f\x7f\r"));
  EXPECT_EQ(f.alarm.milliseconds, AdapterFinder::kProbeMs);

  f.Answer("\x7f\x7f\r?\r\r>");
  EXPECT_EQ(f.TakeSent(), "atz\r");
  EXPECT_EQ(f.alarm.milliseconds, AdapterFinder::kResetMs);
  f.Answer("atz\r\r\rELM327 v1.5\r\r>");
  EXPECT_FALSE(f.alarm.running);
  EXPECT_TRUE(f.Logged("Interface ELM327 v1.5 détectée (38400 bauds)."));
  EXPECT_EQ(f.TakeSent(), "ate0\r");
}

// The answer that names the interface tells it with the line's speed,
// whichever way the finder came to it.
TEST(AdapterFinderTest, InterfaceFoundIsToldWithTheSpeedItWasFoundAt) {
  struct Case {
    const char* name;
    bool lineSpeed;
    bool searched;  // nothing at 9600: found by the search at 38400
    std::string reset;
    std::string established;
  };
  const Case cases[] = {
      {"ELM323 at 9600", true, false, "atz\r\r\rELM323 v2.0\r\r>", "interface: ELM323"},
      {"ELM327 at 9600", true, false, "atz\r\r\rELM327 v2.1\r\r>", "interface: ELM327 v2.1 @ 9600"},
      {"ELM327 over Wi-Fi", false, false, "atz\r\r\rELM327 v2.1\r\r>",
       "interface: ELM327 v2.1 @ 0"},
      {"ELM327 searched", true, true, "atz\r\r\rELM327 v1.5\r\r>",
       "interface: ELM327 v1.5 @ 38400"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FinderFixture f;
    f.lineSpeed = c.lineSpeed;
    if (c.searched) {
      f.Ring();
      EXPECT_EQ(LinkFactsText(f.Answer("\x7f\x7f\r?\r\r>").link), "");
    }
    EXPECT_EQ(LinkFactsText(f.Answer(c.reset).link), c.established);
  }
}

// What a wrong speed makes of the bytes never ends the search, nor does a
// garbled answer at 9600 end the first wait.
TEST(AdapterFinderTest, NoiseNeverDerailsTheSearch) {
  FinderFixture f;
  f.TakeSent();
  f.Answer("\xf0\x80\x00\xfe>");
  EXPECT_TRUE(f.alarm.running);
  EXPECT_TRUE(f.Logged("Réponse invalide."));
  f.Ring();
  f.TakeSent();
  f.Answer("\x80\xff>");  // no "?": not the probe's answer
  EXPECT_EQ(f.sender.sent, "");
  f.Ring();  // 38400 gave nothing
  EXPECT_EQ(f.speeds, (std::vector<int>{38400, 115200}));
  f.TakeSent();
  f.Answer("\x7f?\x80>");  // a "?" by chance: the reset must prove it
  EXPECT_EQ(f.TakeSent(), "atz\r");
  f.Answer("\x12\x80>");
  f.Ring();  // no banner: the next speed
  EXPECT_EQ(f.speeds, (std::vector<int>{38400, 115200, 57600}));
  EXPECT_EQ(f.TakeSent(), std::string("\x7f\x7f\r"));
  EXPECT_EQ(f.disconnects, 0);
}

// Line errors are what a wrong speed gives: one plain line per speed tried,
// then, the interface found or the search over, no longer the search's.
TEST(AdapterFinderTest, LineErrorsWhileTryingASpeedGetOneLineEach) {
  const auto unreadable = [](int speed) {
    return "Octets illisibles à " + std::to_string(speed) +
           " bauds : l'interface parle à une autre vitesse.";
  };
  FinderFixture f;
  const auto explainTwice = [&f] {
    const std::size_t before = f.log.lines.size();
    EXPECT_TRUE(f.finder.ExplainLineError());
    EXPECT_TRUE(f.finder.ExplainLineError());
    return std::vector<std::string>(f.log.lines.begin() + static_cast<long>(before),
                                    f.log.lines.end());
  };
  EXPECT_EQ(explainTwice(), std::vector<std::string>{unreadable(9600)});
  f.Ring();
  EXPECT_EQ(explainTwice(), std::vector<std::string>{unreadable(38400)});
  f.Ring();
  f.Answer("\x7f\x7f\r?\r\r>");  // the reset at 115200
  EXPECT_EQ(explainTwice(), std::vector<std::string>{unreadable(115200)});
  f.Answer("atz\r\r\rELM327 v1.5\r\r>");
  EXPECT_FALSE(f.finder.ExplainLineError());

  FinderFixture silent;
  silent.Ring();
  for (std::size_t i = 0; i < silent.finder.SearchedSpeedCount(); ++i) silent.Ring();
  EXPECT_FALSE(silent.finder.ExplainLineError());

  FinderFixture again;  // a new connection tries 9600 anew
  EXPECT_TRUE(again.finder.ExplainLineError());
  again.finder.End();
  EXPECT_FALSE(again.finder.ExplainLineError());
  again.finder.Start();
  const std::size_t before = again.log.lines.size();
  EXPECT_TRUE(again.finder.ExplainLineError());
  EXPECT_EQ(again.log.lines.size(), before + 1);
  EXPECT_EQ(again.log.lines.back(), unreadable(9600));
}

TEST(AdapterFinderTest, NoAnswerAtAnySpeedSaysWhatWasTriedAndDisconnects) {
  FinderFixture f;
  f.Ring();
  for (std::size_t i = 0; i < f.finder.SearchedSpeedCount(); ++i) f.Ring();
  EXPECT_EQ(f.speeds, (std::vector<int>{38400, 115200, 57600, 19200, 230400, 500000}));
  EXPECT_EQ(f.log.lines.back(),
            "Aucune interface trouvée (essayé à 9600, 38400, 115200, 57600, 19200, 230400, 500000 "
            "bauds) : "
            "vérifiez le port choisi, le branchement de l'interface et que le contact est mis.");
  EXPECT_EQ(f.disconnects, 1);
  EXPECT_FALSE(f.alarm.running);
}

// A chip left at a raised speed (the program stopped before its disconnect)
// answers the probe at 500000 baud, and its reset takes it back to its
// default: once every speed is tried the search starts over, and finds it.
TEST(AdapterFinderTest, ChipLeftAtARaisedSpeedIsFoundAgainAtItsDefault) {
  FinderFixture f;
  f.Ring();
  for (int i = 0; i < 5; ++i) f.Ring();  // 38400 .. 230400: silence
  ASSERT_EQ(f.speeds.back(), 500000);
  f.Answer("?\r\r>");
  f.Ring();  // the banner comes at 38400, unread at 500000
  EXPECT_TRUE(
      f.Logged("L'interface a répondu à 500000 bauds, plus après sa réinitialisation : "
               "elle est revenue à sa vitesse par défaut, nouvelle recherche."));
  EXPECT_EQ(f.speeds, (std::vector<int>{38400, 115200, 57600, 19200, 230400, 500000, 38400}));
  f.Answer("?\r\r>");
  EXPECT_EQ(LinkFactsText(f.Answer("atz\r\r\rELM327 v1.5\r\r>").link),
            "interface: ELM327 v1.5 @ 38400");
  EXPECT_EQ(f.disconnects, 0);
}

// Once only: a chip that answers every probe and never its reset ends the
// search after a second pass.
TEST(AdapterFinderTest, ResetNeverAnsweredEndsTheSearchAfterOneMorePass) {
  FinderFixture f;
  f.Ring();
  for (std::size_t i = 0; i < 2 * f.finder.SearchedSpeedCount(); ++i) {
    f.Answer("?\r\r>");
    f.Ring();  // no banner
  }
  EXPECT_EQ(f.speeds.size(), 2 * f.finder.SearchedSpeedCount());
  EXPECT_TRUE(f.log.lines.back().starts_with("Aucune interface trouvée"));
  EXPECT_EQ(f.disconnects, 1);
  EXPECT_FALSE(f.alarm.running);
}

// A Wi-Fi adapter has no serial speed to search: its banner names the link,
// and silence ends the connection after the first wait.
TEST(AdapterFinderTest, OverANetworkThereIsNoSpeedToSearch) {
  FinderFixture found;
  found.lineSpeed = false;
  found.Answer("atz\r\r\rELM327 v1.5\r\r>");
  EXPECT_TRUE(found.Logged("Interface ELM327 v1.5 détectée (Wi-Fi)."));

  FinderFixture silent;
  silent.lineSpeed = false;
  silent.Ring();
  EXPECT_TRUE(silent.speeds.empty());
  EXPECT_EQ(silent.disconnects, 1);
  EXPECT_EQ(silent.log.lines.back(),
            "Pas de réponse de l'interface : vérifiez qu'elle est "
            "allumée, branchée au véhicule, et l'adresse choisie.");
}

// Many clones reset as "OBDII  v1.5": a chip that names itself otherwise is
// asked its description, and one that gives it as the family's chips do is
// taken for one, at 9600 baud, over a network or at a searched speed.
TEST(AdapterFinderTest, ChipUnderAnotherNameIsKnownByItsDescription) {
  const std::string reset = "ATZ\r\xfc\r\rOBDII  v1.5\r\r>";
  const std::string described = "OBDII to RS232 Interpreter\r\r>";
  const std::string found =
      "Interface « OBDII  v1.5 » compatible ELM327 (OBDII to RS232 Interpreter)";
  const struct {
    bool lineSpeed;
    bool search;
    std::string link;
  } cases[] = {{false, false, "Wi-Fi"}, {true, false, "9600 bauds"}, {true, true, "38400 bauds"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    FinderFixture f;
    f.lineSpeed = c.lineSpeed;
    if (c.search) {
      f.Ring();
      f.Answer("\x7f\x7f\r?\r\r>");
    }
    f.TakeSent();
    f.Answer(reset);
    EXPECT_EQ(f.TakeSent(), "at@1\r");
    EXPECT_EQ(f.alarm.running, c.search);  // the search waits for the description
    f.Answer(described);
    EXPECT_TRUE(f.Logged(found + " détectée (" + c.link + ")."));
    EXPECT_FALSE(f.alarm.running);
    EXPECT_TRUE(f.OnElm327Road());
    EXPECT_EQ(f.TakeSent(), "ate0\r");
  }
}

// A named chip that does not describe itself is not taken for one: the
// connection ends with a clear line.
TEST(AdapterFinderTest, NamedChipWithoutADescriptionEndsTheConnection) {
  for (const bool lineSpeed : {false, true}) {
    FinderFixture f;
    f.lineSpeed = lineSpeed;
    f.TakeSent();
    f.Answer("\r\rOBDII  v1.5\r\r>");
    f.Answer("?\r\r>");
    EXPECT_TRUE(f.Logged("Interface non reconnue : « OBDII  v1.5 »."));
    EXPECT_EQ(f.log.lines.back(), "Echec de l'initialisation.");
    EXPECT_EQ(f.disconnects, 1);
  }
}

TEST(AdapterFinderTest, DisconnectDuringTheSearchStopsIt) {
  FinderFixture f;
  f.Ring();
  f.finder.End();
  EXPECT_FALSE(f.alarm.running);
  EXPECT_FALSE(f.OnElm327Road());
  f.finder.AlarmRang();  // a ring already on its way does nothing
  EXPECT_EQ(f.speeds.size(), 1u);
}

}  // namespace
