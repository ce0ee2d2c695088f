// The whole program offscreen on the main road: login, [F1], three scanned products, [F4], cash
// with change on the payment screen, the next sale opened, and the rows of the sale as expected.
#include "tests/platform/ui/QtTestApplication.h"
#include "ShellTestDatabase.h"

#include "db/TerminalSchema.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "sale/completion/ligacao/LigacaoConclusao.h"
#include "sale/lifecycle/DiarioVenda.h"
#include "shell/startup/Programa.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace morvela;

namespace {

// Reads the barcode from the demo data instead of fixing it here, so the codes typed into the sale
// are those of the products the ITENS check expects later.
QString Barras(db::Database& banco, int codigo) {
  db::Query q(banco);
  q.SQL.Add("select CODBARRAS from PRODUTOS where CODIGO = :C");
  q.ParamByName("C").AsInteger(codigo);
  q.Open();
  return QString::fromStdString(q.FieldByName("CODBARRAS").AsString());
}

}  // namespace

TEST(ProgramaConclusao, ScansPaysCashWithChangeAndOpensTheNextSale) {
  // Reset here and again at the end, so that the ending of one program run does not carry over
  // into another test of the same process.
  ui::resetTermination();
  shelltest::TempHome home;
  QTemporaryDir locks;
  auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
  // The order matters: position 0 holds product 1, position 1 product 2 and position 2 product 3,
  // and the ITENS loop below expects SEQ and CODPRODUTO to run together because of it.
  const QString codigos[] = {Barras(demo->db(), 1), Barras(demo->db(), 2), Barras(demo->db(), 3)};
  // The test lets go of its own connection before the program opens the same database from the
  // written configuration. The demo object itself must live on, since its params() open the
  // checking connection at the end.
  demo->db().Disconnect();
  home.writeConfig("[BANCOS]\r\n" + demo->configLines() + "[VIDEO]\r\nRESVID=0\r\n");
  home.writeDemoPdvIni();

  // The modal handlers serve the dialogs in the order they appear: login, sale form, payment
  // screen. The third is registered after the second but runs inside it, because the payment
  // screen opens while the sale form is still handling [F4].
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  script.onModal([](QDialog& f) {
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Usuario"), "CAIXA");
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Usuario"), Qt::Key_Return);
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Senha"), "1234");
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Senha"), Qt::Key_Return);
  });
  int primeiro = 0, segundo = 0, itens = 0;
  QString total, trocoNaTela, saldoNaTela, depois, labelTroco;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);  // the start-up opened the first sale already
    primeiro = pdv.NumeroPedido;
    for (const QString& c : codigos) {
      QTest::keyClicks(pdv.EdtCodigo, c);
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_Return);
    }
    // Count and total are read before [F4], because afterwards the form already shows the next
    // sale.
    itens = pdv.QuantidadeItens();
    total = pdv.Edt_Total_venda->text();
    // This call returns only after the payment screen has opened, been served by the next handler
    // and closed, so the lines below it see the form after the completion.
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
    segundo = pdv.NumeroPedido;
    depois = pdv.edt_produto->text();
    labelTroco = pdv.LabelTroco->text();
    // Leaves the form while the second sale still has no item, which is what the last query of the
    // test relies on.
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  script.onModal([&](QDialog& f) {
    auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
    // Finds the cash row by its payment code, so the test does not depend on the order of the
    // grid. The ASSERT below leaves only this handler when there is no such row; the test body
    // goes on.
    const int dinheiro = tela.Pagamento().LinhaDoTPag(payment::kTPagDinheiro);
    ASSERT_GE(dinheiro, 0);
    tela.DBG_Forma->setCurrentCell(dinheiro, 1);
    QTest::keyClicks(tela.DBG_Forma, "100");
    QTest::keyClick(tela.DBG_Forma, Qt::Key_Return);
    // Both fields are copied before [F4] closes the screen. With 100 typed against a smaller
    // total, the balance must read 0,00 and the surplus appear as change.
    trocoNaTela = tela.Edt_troco->text();
    saldoNaTela = tela.Edt_Saldo_Pagar->text();
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
  });
  script.answerConfirm(true);  // close the register

  shell::OpcoesPrograma o;
  // Data and instance folders are temporary ones, so the run keeps away from an installed terminal
  // and its instance lock.
  o.pastaBase = home.path();
  o.pastaInstancia = locks.path();
  o.migracao = [](db::Database& d) { schema::UpgradeTerminalDatabase(d); };
  // The form is linked to the completion before it is handed over, so [F4] has something to
  // complete with. DataModule2 is read when the factory is called, not here, where the program has
  // not started yet.
  o.criaFormularioVenda = [] {
    auto& banco = shell::DataModule2->IBDatabase1;
    auto form = std::make_unique<sale::TfrmPDV>(banco);
    sale::completion::LigaConclusao(*form, banco);
    return form;
  };
  // Runs the whole session; the handlers fill the captured variables meanwhile, so their checks
  // can only come after it.
  EXPECT_EQ(shell::ExecutaPrograma(o), 0);
  EXPECT_TRUE(script.scriptUsed());
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();

  EXPECT_EQ(itens, 3);
  EXPECT_EQ(saldoNaTela, "0,00");
  // The expected change is worked out from the total on the screen, not from fixed prices: a total
  // of 37,50 would ask for 62,50. It needs the three demo products to cost less than 100 together.
  const Currency vendido = Currency::ParseBR(total.toStdString());
  const Currency troco = Currency::ParseBR("100") - vendido;
  EXPECT_EQ(trocoNaTela.toStdString(), troco.FormatBR());
  EXPECT_EQ(labelTroco.toStdString(), "Troco: " + troco.FormatBR());
  EXPECT_GT(segundo, primeiro) << "the next sale opened";
  EXPECT_EQ(depois, "CAIXA LIVRE");

  // A fresh connection, opened after the program ended, sees only what the sale really committed.
  db::Database banco;
  banco.Connect(demo->params());
  const std::string n = std::to_string(primeiro);
  db::Query p(banco);
  p.SQL.Add("select FATURADO, VL_TOTAL, VL_PROD, CODCLIENTE, STATUS from PEDIDOS where NUMERO = :N");
  p.ParamByName("N").AsInteger(primeiro);
  p.Open();
  ASSERT_FALSE(p.Eof());
  EXPECT_EQ(p.FieldByName("FATURADO").AsString(), "S");
  EXPECT_EQ(p.FieldByName("VL_TOTAL").AsCurrency(), vendido);
  EXPECT_EQ(p.FieldByName("VL_PROD").AsCurrency(), vendido);
  EXPECT_EQ(p.FieldByName("CODCLIENTE").AsInteger(), 1);

  db::Query i(banco);
  i.SQL.Add("select SEQ, CODPRODUTO, VALOR_TOTAL from ITENS where NROPED = :N order by SEQ");
  i.ParamByName("N").AsInteger(primeiro);
  i.Open();
  ASSERT_EQ(i.RecordCount(), 3u);
  Currency soma;
  for (int seq = 1; !i.Eof(); ++seq, i.Next()) {
    EXPECT_EQ(i.FieldByName("SEQ").AsInteger(), seq);
    EXPECT_EQ(i.FieldByName("CODPRODUTO").AsInteger(), seq);
    soma += i.FieldByName("VALOR_TOTAL").AsCurrency();
  }
  EXPECT_EQ(soma, vendido);

  db::Query c(banco);
  c.SQL.Add("select COD_FORMA_PAG, VALOR, TROCO, COD_OPERADOR, CX_ENVIADO, DESC_TIPO from CAIXA where COD_PEDIDO = :N");
  c.ParamByName("N").AsInteger(primeiro);
  c.Open();
  // One cash row carries both figures: VALOR is the 100 handed over, not the net of the sale, and
  // TROCO is what went back.
  ASSERT_EQ(c.RecordCount(), 1u);
  EXPECT_EQ(c.FieldByName("COD_FORMA_PAG").AsInteger(), 1);
  EXPECT_EQ(c.FieldByName("VALOR").AsCurrency(), Currency::ParseBR("100"));
  EXPECT_EQ(c.FieldByName("TROCO").AsCurrency(), troco);
  EXPECT_EQ(c.FieldByName("COD_OPERADOR").AsInteger(), 2);
  EXPECT_EQ(c.FieldByName("DESC_TIPO").AsString(), "CUPOM");

  EXPECT_TRUE(sale::VendasInterrompidas(banco, 1).empty()) << "no open-sale journal left";
  // The second sale was empty and [F9] removed it.
  db::Query s(banco);
  s.SQL.Add("select count(*) as N from PEDIDOS where NUMERO = :N");
  s.ParamByName("N").AsInteger(segundo);
  s.Open();
  EXPECT_EQ(s.FieldByName("N").AsInteger(), 0);
  ui::resetTermination();
}
