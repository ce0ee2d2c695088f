// The sale screen's Alt letters offscreen, pressed in the code field: Alt+M opens the tables and tabs while that
// module is on, and the fiscal menu otherwise (both captions carry "&M").
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "tests/support/FormularioDeVenda.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace morvela;

TEST(SaleAccelerators, AltMOpensTheTablesWhenTheyAreOnElseTheFiscalMenu) {
  struct Caso {
    const char* usaCardapio;
    int mesas, menuFiscal;
  } casos[] = {{"S", 1, 0}, {"N", 0, 1}};
  for (const auto& c : casos) {
    ui::resetTermination();
    shelltest::TempHome home;
    shelltest::ShellTestDatabase base{shelltest::ShellTestDatabase::Content::Demo};
    db::Query q(base.db());
    q.SQL.Add("update TBCONFIGURACOES set USA_CARDAPIO = :U");
    q.ParamByName("U").AsString(c.usaCardapio);
    q.ExecSQL();
    base.db().CommitRetaining();
    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    morvela::testsupport::FormularioDeVenda form(base.db());
    form.recebeOperador(shell::UsuarioLogado{1, "ADMIN", "S", 1});
    form.NumeroSerieCertificado = "ABC";
    int mesas = 0, menuFiscal = 0;
    QObject::connect(&form.Comandos(), &sale::ComandosDaVenda::Cardapio, [&] { ++mesas; });
    QObject::connect(&form.Comandos(), &sale::ComandosDaVenda::MenuFiscal, [&] { ++menuFiscal; });
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.SB_IniciaVendaClick();
    ASSERT_TRUE(form.Venda.Aberta());
    form.EdtCodigo->setFocus();
    QTest::keyClick(form.EdtCodigo, Qt::Key_M, Qt::AltModifier);
    // The shortcut clicks its button the way a click looks (the button shows pressed for a moment first).
    // A generous ceiling: on a loaded machine the click's timer can come late.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mesas + menuFiscal != 0; }, 30000));
    EXPECT_EQ(mesas, c.mesas) << c.usaCardapio;
    EXPECT_EQ(menuFiscal, c.menuFiscal) << c.usaCardapio;
    // The captions stay as they are, the letter still marked.
    EXPECT_EQ(form.SpReimpressao->text(), "[F11]  &Menu Fiscal");
    EXPECT_EQ(form.Spd_Cardapio->text(), "&Mesas/Comandas");
    form.close();
  }
  ui::resetTermination();
}
