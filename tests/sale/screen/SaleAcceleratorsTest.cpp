// The sale screen's Alt letters offscreen, pressed in the code field: Alt+M opens the tables and tabs while that
// module is on; no other button holds a letter of another's, and the fiscal menu has none (its key is [F11]).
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

#include <map>

using namespace morvela;

TEST(SaleAccelerators, AltMOpensTheTablesAndNoOtherAction) {
  struct Caso {
    const char* usaCardapio;
    int mesas, menuFiscal;
  } casos[] = {{"S", 1, 0}, {"N", 0, 0}};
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
    // Each letter is held by one button at most; none by the fiscal menu.
    std::map<QString, QString> donos;
    for (QPushButton* b : form.findChildren<QPushButton*>()) {
      const QString atalho = b->shortcut().toString();
      if (atalho.isEmpty()) continue;
      EXPECT_TRUE(donos.emplace(atalho, b->objectName()).second)
          << atalho.toStdString() << ": " << b->objectName().toStdString() << " and " << donos[atalho].toStdString();
    }
    EXPECT_TRUE(form.SpReimpressao->shortcut().isEmpty());
    EXPECT_EQ(donos.count("Alt+M"), c.mesas ? 1u : 0u) << c.usaCardapio;
    if (c.mesas) {
      QTest::keyClick(form.EdtCodigo, Qt::Key_M, Qt::AltModifier);
      // The shortcut clicks its button the way a click looks (the button shows pressed for a moment first): the
      // wait ends on the command.
      EXPECT_TRUE(QTest::qWaitFor([&] { return mesas != 0; }, 30000));
    }
    EXPECT_EQ(mesas, c.mesas) << c.usaCardapio;
    EXPECT_EQ(menuFiscal, c.menuFiscal) << c.usaCardapio;
    EXPECT_EQ(form.SpReimpressao->text(), "[F11]  Menu Fiscal");
    EXPECT_EQ(form.Spd_Cardapio->text(), "&Mesas/Comandas");
    form.close();
  }
  ui::resetTermination();
}
