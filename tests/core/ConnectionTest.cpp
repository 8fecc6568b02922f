// Connecting and disconnecting: the port, the first family's reset, the
// phase shown and the counters, over fakes.

#include <gtest/gtest.h>

#include "LogicFixture.h"
#include "adapter/elm323/Elm323Dialogue.h"
#include "adapter/elm323/LinkState.h"

namespace {

class ConnectionTest : public testing::Test, public LogicFixture {
 protected:
  ConnectionTest() { logic.SelectPort("ttyS0"); }
  int LinkState() const {
    return dynamic_cast<const Elm323Dialogue&>(logic.family()).TracedState(logic.phase());
  }

  const LinkCounters& counters = logic.counters();
};

TEST_F(ConnectionTest, ConnectOpensSendsResetThenSwitchesControls) {
  logic.Connect();
  EXPECT_EQ(port.openedName, "ttyS0");
  EXPECT_EQ(port.written, "atz\r");
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"\r\nOuverture du port ttyS0",
                                      "Régime seul : les autres voies ne sont pas demandées.",
                                      "Réinitialisation de l'interface"}));
  EXPECT_EQ(LinkState(), stResetSent);
  EXPECT_EQ(view.phase, LinkPhase::kConnecting);
  EXPECT_TRUE(view.ticking);
  EXPECT_EQ(counters.connectTime, clock.now);
  EXPECT_EQ(counters.bytesSent, 4);
}

TEST_F(ConnectionTest, FailedOpenChangesNothing) {
  port.failOpen = true;
  EXPECT_THROW(logic.Connect(), PortError);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(logic.phase(), LinkPhase::kIdle);
  EXPECT_EQ(view.phase, LinkPhase::kIdle);
  EXPECT_FALSE(view.ticking);
}

TEST_F(ConnectionTest, DisconnectClosesAndResetsControls) {
  logic.Connect();
  view.phase = LinkPhase::kReady;
  logic.Disconnect();
  EXPECT_FALSE(port.open);
  EXPECT_EQ(log.lines.back(), "Fermeture du port...");
  EXPECT_EQ(logic.phase(), LinkPhase::kIdle);
  EXPECT_FALSE(view.ticking);
  EXPECT_EQ(view.phase, LinkPhase::kIdle);
  const size_t lines = log.lines.size();
  logic.Disconnect();  // already closed: nothing appended
  logic.Close();
  EXPECT_EQ(log.lines.size(), lines);
}

TEST_F(ConnectionTest, ManualCommandLogsSetsStateAndSends) {
  logic.Connect();
  logic.SendManualCommand("010c");
  logic.SendManualCommand("");
  EXPECT_EQ(log.lines[3], "Envoi de commande >010c");
  EXPECT_EQ(log.lines[4], "Envoi de commande >");
  EXPECT_EQ(port.written, "atz\r010c\r\r");
  EXPECT_EQ(LinkState(), stManualCommand);
}

// Said in one line; the session stays until "Déconnecter", shown lost.
TEST_F(ConnectionTest, LostDeviceIsReportedAndTheSessionStaysConnected) {
  logic.Connect();
  port.events->Lost("Input/output error");
  EXPECT_EQ(log.lines.size(), 4u);
  EXPECT_EQ(log.lines[3], "Liaison perdue avec l'interface : Input/output error");
  EXPECT_EQ(LinkState(), stResetSent);
  EXPECT_EQ(view.phase, LinkPhase::kConnecting);
  EXPECT_TRUE(view.lost);
  EXPECT_FALSE(view.ticking);
}

TEST_F(ConnectionTest, ReconnectKeepsCountersButNotACutOffAnswer) {
  logic.Connect();
  port.Receive("ELM3");
  logic.Disconnect();
  logic.SelectPort("ttyUSB0");
  logic.Connect();
  EXPECT_EQ(port.openedName, "ttyUSB0");
  EXPECT_EQ(log.lines[4], "\r\nOuverture du port ttyUSB0");
  EXPECT_EQ(LinkState(), stResetSent);
  EXPECT_EQ(logic.session().rxBuffer(), "");
  EXPECT_EQ(counters.bytesReceived, 4);
  port.Receive("ELM323 v2.0\r\r>");
  EXPECT_EQ(log.lines.back(), "Interface ELM323 détectée. Désactivation de l'écho.");
  EXPECT_EQ(port.written, "atz\ratz\rate0\r");
}

}  // namespace
