// A table paid by persons on the whole program offscreen: the demo table 12 with the restaurant's
// 10 % service, split between three persons on "Mesas/Comandas". Each of the first two sales asks
// for and charges the amount "R$ p/ Pessoa" showed, the last one what is left, and the three add
// up to "Valor Total à Pagar".
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"
#include "tests/support/ConclusaoDeTeste.h"
#include "tests/support/LinhasConsulta.h"
#include "tests/support/ProgramaDeTeste.h"
#include "tests/support/RoteiroVenda.h"

#include "app/LigacaoComandas.h"
#include "app/LigacaoConclusao.h"
#include "customers/tabs/TFrm_Pesquisa_Comandas.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/db/Query.h"
#include "platform/db/UnitOfWork.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace pessoas_da_mesa_test {
namespace {

using namespace morvela;

std::string Linhas(db::Database& banco, const std::string& sql) { return testsupport::LinhasDaConsulta(banco, sql); }

Currency Moeda(const QString& texto) { return Currency::ParseBR(texto.toStdString()); }

TEST(PessoasDaMesa, EachPersonPaysTheAmountShownAndTheLastWhatIsLeft) {
  ui::resetTermination();
  shelltest::TempHome home;
  QTemporaryDir locks;
  auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
  db::RunInUnitOfWork(demo->db(), [&] {
    db::Query q(demo->db());
    q.SQL.Add("update TBCONFIGURACOES set COBRA_SRV_REST = 'S', PERC_SRV_REST = 10");
    q.ExecSQL();
  });
  const std::string ultimo = Linhas(demo->db(), "select coalesce(max(NUMERO), 0) from PEDIDOS");
  demo->db().Disconnect();
  home.writeProgramHome(*demo);

  constexpr int kPessoas = 3;
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::EntraComoCaixa(script);
  QString porPessoa, conta;
  QString saldos[kPessoas];
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    pdv.Spd_Cardapio->click();
    // Each part's sale: paid, and the next part is rung as the next sale opens.
    for (int i = 0; i < kPessoas; ++i) QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  script.onModal([&](QDialog& f) {
    auto& tela = dynamic_cast<customers::tabs::TFrm_Pesquisa_Comandas&>(f);
    tela.MesaClick(1);
    tela.Edt_Qtd_Pessoas->setText(QString::number(kPessoas));
    emit tela.Edt_Qtd_Pessoas->editingFinished();
    porPessoa = tela.Lbl_Valor_Pessoa->text();
    conta = tela.Lbl_Total_Pagar->text();
    tela.ConfirmaPessoasClick();
  });
  for (QString& saldo : saldos) testsupport::PagaEmDinheiro(script, "500", &saldo);
  script.answerConfirm(true);               // close the register
  testsupport::ConclusaoDeTeste conclusao;  // made before the form, connected to it
  const int saida = testsupport::RodaProgramaDeTeste(
      home, locks, [&](db::Database& b) { return conclusao.Servicos(b, app::ServicosDasComandas(b)); },
      [&](sale::TfrmPDV& form, db::Database& b) {
        conclusao.Liga(form);
        app::LigaComandas(form, b);
      });
  EXPECT_EQ(saida, 0);
  EXPECT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();

  const Currency mostrado = Moeda(porPessoa), total = Moeda(conta);
  ASSERT_GT(mostrado, Currency());
  EXPECT_NE(mostrado.Multiply(Currency::FromUnits(kPessoas)), total) << "a bill that does not split evenly";
  db::Database b;
  b.Connect(demo->params());
  db::Query q(b);
  q.SQL.Add("select P.VL_TOTAL, (select sum(C.VALOR) - sum(coalesce(C.TROCO, 0)) from CAIXA C");
  q.SQL.Add("  where C.COD_PEDIDO = P.NUMERO) as PAGO from PEDIDOS P");
  q.SQL.Add("where P.NUMERO > " + ultimo + " and P.FATURADO = 'S' order by P.NUMERO");
  q.Open();
  Currency soma;
  int parte = 0;
  for (; !q.Eof(); q.Next(), ++parte) {
    SCOPED_TRACE("part " + std::to_string(parte + 1));
    const Currency cobrado = q.FieldByName("VL_TOTAL").AsCurrency();
    EXPECT_EQ(q.FieldByName("PAGO").AsCurrency(), cobrado);
    if (parte < kPessoas) EXPECT_EQ(Moeda(saldos[parte]), cobrado) << "the amount due on the payment screen";
    if (parte + 1 < kPessoas) EXPECT_EQ(cobrado, mostrado);
    soma += cobrado;
  }
  EXPECT_EQ(parte, kPessoas);
  EXPECT_EQ(soma, total);
  EXPECT_EQ(Linhas(b, "select count(*) from MESA where NUM_MESA = 12"), "0 ");
  b.Disconnect();
  ui::resetTermination();
}

}  // namespace
}  // namespace pessoas_da_mesa_test
