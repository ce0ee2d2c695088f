// The touch panel's place computed by the Config.ini reading on the real sale form offscreen, at the usual
// screen widths: the width left beside the grid is the panel's real width between the grid and the entry
// panel, and with the panel off the reading leaves the screen as it was.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "config/ConfigFeedback.h"
#include "config/ConfigIniFile.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "tests/support/FormularioDeVenda.h"

#include <gtest/gtest.h>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace morvela;

namespace {

struct Leitura {
  config::ConfigIniSettings s;
  config::ConfigFeedbackRecorder fb;
};

void Le(sale::TfrmPDV& form, const shelltest::TempHome& home, Leitura& l) {
  std::string logo;
  const auto vista = form.VistaConfigIni();
  config::leitura_Arquivo_Config(l.s, logo, *vista, l.fb, home.configIni());
  QCoreApplication::processEvents();
}

class LarguraPainelTouch : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { ui::resetTermination(); }
  // The sale form shown at the parameter's width, with the touch panel on or off in Config.ini.
  std::unique_ptr<sale::TfrmPDV> AbreVenda(bool usaPainel) {
    home_.writeConfig(std::string("[VIDEO]\r\nRESVID=0\r\n[PainelTouch]\r\nUsa=") + (usaPainel ? "1" : "0") + "\r\n");
    auto form = std::make_unique<morvela::testsupport::FormularioDeVenda>(base_.db());
    form->resize(GetParam(), 768);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->width(), GetParam());
    return form;
  }
  shelltest::TempHome home_;
  shelltest::ShellTestDatabase base_{shelltest::ShellTestDatabase::Content::Demo};
  ui::ScriptedDialogs script_;
  ui::ScopedDialogs scope_{script_};
};

TEST_P(LarguraPainelTouch, ThePanelFitsBetweenTheGridAndTheEntryPanel) {
  const auto venda = AbreVenda(true);
  auto& form = *venda;

  Leitura l;
  Le(form, home_, l);
  const auto& t = l.s.Touch;
  ASSERT_TRUE(form.PanelVendaBotoes->isVisible());
  const QRect painel = form.PanelVendaBotoes->geometry();
  const QRect grade(form.PanelGrade->mapTo(&form, QPoint(0, 0)), form.PanelGrade->size());
  const QRect entrada(form.P_lancamento_produto->mapTo(&form, QPoint(0, 0)), form.P_lancamento_produto->size());
  EXPECT_GE(t.Width, 200) << "room for two of the default product buttons";
  EXPECT_EQ(t.Width, painel.width());
  EXPECT_EQ(t.Left, painel.x());
  EXPECT_GT(t.Left, grade.right());
  EXPECT_LT(t.Left + t.Width, entrada.x());
  EXPECT_LE(entrada.right(), form.width());
  EXPECT_EQ(l.s.EditPainelLargura, std::to_string(t.Width)) << "the value the panel's edit shows and saves";
}

TEST_P(LarguraPainelTouch, WithThePanelOffTheGridKeepsItsWidth) {
  const auto venda = AbreVenda(false);
  auto& form = *venda;
  const int gradeAntes = form.DbItens->width();

  Leitura l;
  Le(form, home_, l);
  EXPECT_FALSE(form.PanelVendaBotoes->isVisible());
  EXPECT_EQ(form.DbItens->width(), gradeAntes);
  EXPECT_GE(std::stoi(l.s.EditPainelLargura), 200) << "the place the panel would take";
}

INSTANTIATE_TEST_SUITE_P(LargurasDeTela, LarguraPainelTouch, ::testing::Values(1024, 1280, 1366, 1920));

}  // namespace
