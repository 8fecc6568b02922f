// "Aide" opens the French help shipped with the program.

#include <QPushButton>
#include <QTextBrowser>

#include "WindowFixture.h"
#include "platform/HelpDialog.h"

namespace {

class HelpTest : public WindowFixture {};

TEST_F(HelpTest, AideOpensTheFrenchHelpWithItsSections) {
  ASSERT_FALSE(HelpDialog::HelpFile().isEmpty()) << HelpDialog::Places().join(", ").toStdString();
  Control<QPushButton>("Button2")->click();
  auto* dialog = form.findChild<HelpDialog*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  auto* text = dialog->findChild<QTextBrowser*>("helpText");
  ASSERT_NE(text, nullptr);
  EXPECT_FALSE(text->openExternalLinks());
  const QString shown = text->toPlainText();
  for (const char* section :
       {"Connecter l'interface", "Enregistrer une accélération",
        "Sélectionner l'intervalle et exporter", "Les interfaces et leurs vitesses",
        "Où sont gardés les enregistrements", "Les formats d'exportation",
        "La puissance et le couple à la roue"}) {
    EXPECT_EQ(shown.count(QString::fromUtf8(section)), 2)
        << section;  // in the contents and as a title
  }
  for (const char* fact :
       {"38400, 115200, 57600, 19200, 230400, 500000 bauds", "~/.local/share/OBD2Vantrel/runs/",
        "Directe", "Interpolée", "ELM323", "ELM327", "raise_speed=false", "[vehicle]",
        "kmh_per_1000rpm", "correction non applicable", "à la roue"}) {
    EXPECT_TRUE(shown.contains(QString::fromUtf8(fact))) << fact;
  }

  // A second click shows the same dialog, not another.
  dialog->hide();
  Control<QPushButton>("Button2")->click();
  EXPECT_EQ(form.findChildren<HelpDialog*>().size(), 1);
  EXPECT_TRUE(dialog->isVisible());
}

}  // namespace
