// A partial receipt of the current account typed with a third decimal: refused in the value box, so the sale is
// not charged and the account is not credited; a value with cents is charged and credited the same.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"

#include "app/LigacaoReceber.h"
#include "cash/TfrmMenuFiscal.h"
#include "customers/receber/TFRM_Contas_Receber.h"
#include "platform/types/ValorDigitado.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/DialogosValor.h"
#include "tests/support/FormularioDeVenda.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace morvela;

// Each typed value gets its own demo database, sale form and open sale, so nothing received in one
// case can reach the totals of the next. ReceberClientes opens the account screen and, from inside
// it, the value box; the two scripted handlers drive them. Once the call returns, the sale is
// compared with the expected amount, or with zero where none is expected.
TEST(RecebimentoParcialValor, ThreeDecimalsAreRefusedAndNeitherChargedNorCredited) {
  const struct {
    const char* digitado;
    std::optional<Currency> recebido;  // nullopt: refused
  } casos[] = {
      {"10,005", std::nullopt},
      {"0,005", std::nullopt},
      {"10,00", Currency::FromCents(1000)},
      {"10,5", Currency::FromCents(1050)},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado);
    ui::resetTermination();
    shelltest::ShellTestDatabase demo{shelltest::ShellTestDatabase::Content::Demo};
    db::Database& banco = demo.db();
    // 'C' makes the receipt open the current account's screen, which the first handler casts to;
    // 'T' would open the titles list instead.
    banco.ExecuteImmediate("update TBCONFIGURACOES set TIPO_CR = 'C'");
    banco.CommitRetaining();
    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    testsupport::FormularioDeVenda form(banco);
    form.recebeOperador(shell::UsuarioLogado{1, "ADMIN", "S", 1});
    form.NumeroSerieCertificado = "ABC";  // no certificate notice
    form.SB_IniciaVendaClick();
    ASSERT_TRUE(form.Venda.Aberta());

    cash::GanchosMenuFiscal menu;
    app::LigaReceber(form, banco, menu);
    // A failed ASSERT inside a handler leaves only that lambda, so this flag tells the test body
    // that the value box was really reached.
    bool caixaDoValor = false;
    // Handlers are queued in the order the windows open: the Rxbtn_Parcial click brings up the
    // value box while this one is still running.
    script.onModal([](QDialog& f) {
      auto* tela = dynamic_cast<customers::receber::TFRM_Contas_Receber*>(&f);
      ASSERT_TRUE(tela) << f.metaObject()->className();
      tela->EdtCpfCnpj->setText("MARIA");
      QTest::keyClick(tela->EdtCpfCnpj, Qt::Key_Return);
      ASSERT_GT(tela->DBGrid2->rowCount(), 0) << "the demo's customer with open titles";
      emit tela->DBGrid2->cellClicked(0, 0);
      tela->Rxbtn_Parcial->click();
    });
    script.onModal([&](QDialog& f) {
      auto* valor = dynamic_cast<sale::TFRM_entravalor*>(&f);
      ASSERT_TRUE(valor) << f.metaObject()->className();
      caixaDoValor = true;
      // Emptied first, so that the typed keys are the whole value and not appended to text already
      // there.
      valor->Edit1->clear();
      QTest::keyClicks(valor->Edit1, QString::fromUtf8(c.digitado));
      QTest::keyClick(valor->Edit1, Qt::Key_Return);
      EXPECT_EQ(valor->result() == QDialog::Accepted, c.recebido.has_value());
    });
    menu.ReceberClientes("1");
    ASSERT_TRUE(script.scriptUsed());
    EXPECT_TRUE(caixaDoValor);
    if (!c.recebido) {
      // Comparing the whole list also fails on a second message.
      EXPECT_EQ(script.messages(), QStringList{QString::fromUtf8(kValorCasasDemais)});
      EXPECT_EQ(form.QuantidadeItens(), 0);
      EXPECT_EQ(form.Totvenda(), Currency());
      EXPECT_EQ(form.Venda.Valores.Vl_Contas_Receber, Currency());
      EXPECT_FALSE(form.Venda.Marcas.Pagamento_boleto);
    } else {
      EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
      ASSERT_EQ(form.QuantidadeItens(), 1);
      // What the sale charges is what the account is credited with, to the cent.
      EXPECT_EQ(form.Cds_Itens.Linhas().back().VALOR_TOTAL, *c.recebido);
      EXPECT_EQ(form.Venda.Valores.Vl_Contas_Receber, *c.recebido);
      // No product was entered, so the total is the receipt alone: "10,5" gives 1050 cents in the
      // item, the receivables value and here.
      EXPECT_EQ(form.Totvenda(), *c.recebido);
    }
    ui::resetTermination();
  }
}
