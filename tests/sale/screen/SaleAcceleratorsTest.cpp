// The sale screen's Alt letters offscreen, pressed in the code field: Alt+M opens the tables and tabs while that
// module is on, at once and only then; no two captions share a letter, and the fiscal menu has none (its key is
// [F11]).
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "tests/support/FormularioDeVenda.h"

#include <gtest/gtest.h>
#include <QKeySequence>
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
    // No two captions share a letter, and the fiscal menu's has none (its key is [F11]).
    std::map<QString, QString> donos;
    for (QPushButton* b : form.findChildren<QPushButton*>()) {
      const QString letra = QKeySequence::mnemonic(b->text()).toString();
      EXPECT_TRUE(b->shortcut().isEmpty()) << b->objectName().toStdString();  // the letter is the key table's
      if (letra.isEmpty()) continue;
      EXPECT_TRUE(donos.emplace(letra, b->objectName()).second)
          << letra.toStdString() << ": " << b->objectName().toStdString() << " and " << donos[letra].toStdString();
    }
    EXPECT_EQ(donos["Alt+M"], "Spd_Cardapio");
    // The letter acts at once, through the key table, and only while its button is enabled.
    QTest::keyClick(form.EdtCodigo, Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(mesas, c.mesas) << c.usaCardapio;
    EXPECT_EQ(menuFiscal, c.menuFiscal) << c.usaCardapio;
    EXPECT_EQ(form.SpReimpressao->text(), "[F11]  Menu Fiscal");
    EXPECT_EQ(form.Spd_Cardapio->text(), "&Mesas/Comandas");
    form.close();
  }
  ui::resetTermination();
}
