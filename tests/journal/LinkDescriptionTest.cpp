// The interface, standard and protocol noted from the connection's log lines.

#include <gtest/gtest.h>

#include "Fakes.h"
#include "journal/LinkDescription.h"

namespace {

TEST(LinkDescriptionTest, NotesWhatTheConnectionLinesNameAndPassesEveryLineOn) {
  FakeSessionLog log;
  LinkDescription link(log);
  link.Append("\r\nOuverture du port /dev/ttyUSB0");
  link.Append("Interface ELM327 v1.5 détectée (38400 bauds).");
  link.Append("Connection établie. Standard : Inconnu");
  link.Append("Protocole : ISO 15765-4 (CAN 11/500).");
  EXPECT_EQ(link.interface(), "ELM327 v1.5 (38400 bauds)");
  EXPECT_EQ(link.standard(), "Inconnu");
  EXPECT_EQ(link.protocol(), "ISO 15765-4 (CAN 11/500)");
  EXPECT_EQ(log.lines.size(), 4u);
  EXPECT_EQ(log.lines[1], "Interface ELM327 v1.5 détectée (38400 bauds).");

  // A new port forgets the last link; an ELM323 names no speed nor protocol.
  link.Append("\r\nOuverture du port /dev/pts/3");
  EXPECT_EQ(link.interface(), "");
  link.Append("Interface ELM323 détectée. Désactivation de l'écho.");
  link.Append("Connection établie. Standard : EOBD");
  EXPECT_EQ(link.interface(), "ELM323");
  EXPECT_EQ(link.standard(), "EOBD");
  EXPECT_EQ(link.protocol(), "");

  link.Append("Interface ELM327 détectée (Wi-Fi).");
  EXPECT_EQ(link.interface(), "ELM327 (Wi-Fi)");
  EXPECT_EQ(link.standard(), "");
  link.Append("Interface en panne");  // not a found interface: nothing changes
  EXPECT_EQ(link.interface(), "ELM327 (Wi-Fi)");
}

}  // namespace
