// The whole program offscreen on the main road: login, [F1], three scanned products, [F4], cash
// with change on the payment screen, the next sale opened, and the rows of the sale as expected.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"
#include "tests/support/ConclusaoDeTeste.h"
#include "tests/support/LinhasConsulta.h"
#include "tests/support/ProgramaDeTeste.h"

#include "app/LigacaoConclusao.h"
#include "db/TerminalSchema.h"
#include "payment/screen/DialogosTEF.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/db/LeituraCampos.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "sale/completion/GanchosConclusao.h"
#include "sale/lifecycle/DiarioVenda.h"
#include "shell/startup/Programa.h"
#include "tef-double/TefDouble.h"
#include "tests/support/CortaConexoes.h"
#include "tests/support/RoteiroVenda.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace morvela;

namespace {

QString Barras(db::Database& banco, int codigo) {
  db::Query q(banco);
  q.SQL.Add("select CODBARRAS from PRODUTOS where CODIGO = :C");
  q.ParamByName("C").AsInteger(codigo);
  q.Open();
  return QString::fromStdString(q.FieldByName("CODBARRAS").AsString());
}

// The program with the completion behind the sale form's payment hook.
int RodaPrograma(shelltest::TempHome& home, QTemporaryDir& locks) {
  testsupport::ConclusaoDeTeste conclusao;  // made before the form, connected to it
  return testsupport::RodaProgramaDeTeste(
      home, locks, [&conclusao](db::Database& b) { return conclusao.Servicos(b); },
      [&conclusao](sale::TfrmPDV& form, db::Database&) { conclusao.Liga(form); });
}

}  // namespace

TEST(ProgramaConclusao, ScansPaysCashWithChangeAndOpensTheNextSale) {
  ui::resetTermination();
  shelltest::TempHome home;
  QTemporaryDir locks;
  auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
  const QString codigos[] = {Barras(demo->db(), 1), Barras(demo->db(), 2), Barras(demo->db(), 3)};
  demo->db().Disconnect();
  home.writeProgramHome(*demo);

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::EntraComoCaixa(script);
  int primeiro = 0, segundo = 0, itens = 0;
  QString total, trocoNaTela, saldoNaTela, depois, labelTroco;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);  // the start-up opened the first sale already
    primeiro = pdv.Venda.NumeroPedido();
    testsupport::Escaneia(pdv, codigos);
    itens = pdv.QuantidadeItens();
    total = pdv.Edt_Total_venda->text();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
    segundo = pdv.Venda.NumeroPedido();
    depois = pdv.edt_produto->text();
    labelTroco = pdv.LabelTroco->text();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  script.onModal([&](QDialog& f) {
    auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
    testsupport::DigitaDinheiro(tela, "100");
    trocoNaTela = tela.Edt_troco->text();
    saldoNaTela = tela.Edt_Saldo_Pagar->text();
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
  });
  script.answerConfirm(true);  // close the register

  EXPECT_EQ(RodaPrograma(home, locks), 0);
  EXPECT_TRUE(script.scriptUsed());
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();

  EXPECT_EQ(itens, 3);
  EXPECT_EQ(saldoNaTela, "0,00");
  const Currency vendido = Currency::ParseBR(total.toStdString());
  const Currency troco = Currency::ParseBR("100") - vendido;
  EXPECT_EQ(trocoNaTela.toStdString(), troco.FormatBR());
  EXPECT_EQ(labelTroco.toStdString(), "Troco: " + troco.FormatBR());
  EXPECT_GT(segundo, primeiro) << "the next sale opened";
  EXPECT_EQ(depois, "CAIXA LIVRE");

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

namespace {

Currency Preco(db::Database& banco, int codigo) {
  db::Query q(banco);
  q.SQL.Add("select PRECOVENDA from PRODUTOS where CODIGO = :C");
  q.ParamByName("C").AsInteger(codigo);
  q.Open();
  return q.FieldByName("PRECOVENDA").AsCurrency();
}

}  // namespace

// The demo's kind 0 promotion (3 or more of product 10: 0,20 off each) and kind 2 (product 13,
// 3 for the price of 2 at 3,50) reach the payment screen's amount, and the paid sale keeps them.
TEST(ProgramaConclusao, PromotionsTestedBeforeThePaymentScreenShowTheirTotalAndStayPaid) {
  ui::resetTermination();
  shelltest::TempHome home;
  QTemporaryDir locks;
  auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
  const QString p10 = Barras(demo->db(), 10), p13 = Barras(demo->db(), 13);
  const Currency preco10 = Preco(demo->db(), 10);
  demo->db().Disconnect();
  home.writeProgramHome(*demo);
  // 3 x product 10 less 3 x 0,20; 3 x 3,50 of product 13 less one free unit.
  const Currency promovido =
      preco10.Multiply(Currency::ParseBR("3")) - Currency::ParseBR("0,60") + Currency::ParseBR("7,00");

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::EntraComoCaixa(script);
  int pedido = 0;
  QString subTotal, saldoAntes, totalNaVenda, saldoDepois;
  bool origemPromocao = false;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    pedido = pdv.Venda.NumeroPedido();
    for (const QString& c : {p10, p13, p10, p13, p10, p13}) {
      QTest::keyClicks(pdv.EdtCodigo, c);
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_Return);
    }
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  script.onModal([&](QDialog& f) {
    auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
    auto* pdv = dynamic_cast<sale::TfrmPDV*>(tela.parentWidget());
    ASSERT_NE(pdv, nullptr);
    totalNaVenda = pdv->Edt_Total_venda->text();
    origemPromocao = pdv->Venda.Marcas.Origem_Promocao;
    subTotal = tela.Edt_SubTotal->text();
    saldoAntes = tela.Edt_Saldo_Pagar->text();
    const int dinheiro = tela.Pagamento().LinhaDoTPag(payment::kTPagDinheiro);
    ASSERT_GE(dinheiro, 0);
    tela.DBG_Forma->setCurrentCell(dinheiro, 1);
    QTest::keyClicks(tela.DBG_Forma, QString::fromStdString(promovido.FormatBR()));
    QTest::keyClick(tela.DBG_Forma, Qt::Key_Return);
    saldoDepois = tela.Edt_Saldo_Pagar->text();
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
  });
  script.answerConfirm(true);

  EXPECT_EQ(RodaPrograma(home, locks), 0);
  EXPECT_TRUE(script.scriptUsed());
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();

  EXPECT_EQ(saldoAntes.toStdString(), promovido.FormatBR()) << "the screen opens on the promoted amount";
  EXPECT_EQ(saldoDepois, "0,00");
  EXPECT_TRUE(origemPromocao);
  // The sale screen's total is the rows' product total after the test (product 13 at 3,50).
  EXPECT_EQ(totalNaVenda.toStdString(),
            (preco10.Multiply(Currency::ParseBR("3")) + Currency::ParseBR("10,50")).FormatBR());

  db::Database banco;
  banco.Connect(demo->params());
  db::Query i(banco);
  i.SQL.Add("select CODPRODUTO, QUANTIDADE, PRECO, DESCONTO, VALOR_TOTAL, COD_PROMO from ITENS where NROPED = :N");
  i.SQL.Add("order by SEQ");
  i.ParamByName("N").AsInteger(pedido);
  i.Open();
  ASSERT_EQ(i.RecordCount(), 2u) << "each product's three lines merged into one row";
  struct Esperado {
    int produto, promo;
    Currency preco, desconto, total;
  };
  const Esperado esperados[] = {
      {10, 0, preco10, Currency::ParseBR("0,60"), preco10.Multiply(Currency::ParseBR("3"))},
      {13, 2, Currency::ParseBR("3,50"), Currency::ParseBR("3,50"), Currency::ParseBR("10,50")},
  };
  for (const Esperado& e : esperados) {
    SCOPED_TRACE(e.produto);
    ASSERT_FALSE(i.Eof());
    EXPECT_EQ(i.FieldByName("CODPRODUTO").AsInteger(), e.produto);
    EXPECT_EQ(i.FieldByName("QUANTIDADE").AsCurrency(), Currency::ParseBR("3"));
    EXPECT_EQ(i.FieldByName("PRECO").AsCurrency(), e.preco);
    EXPECT_EQ(i.FieldByName("DESCONTO").AsCurrency(), e.desconto);
    // The row holds what it charged: its price x quantity less its discount.
    EXPECT_EQ(i.FieldByName("VALOR_TOTAL").AsCurrency(), e.total - e.desconto);
    EXPECT_EQ(i.FieldByName("COD_PROMO").AsInteger(), e.promo);
    i.Next();
  }
  db::Query p(banco);
  p.SQL.Add("select FATURADO, VL_TOTAL, VL_DESCONTO from PEDIDOS where NUMERO = :N");
  p.ParamByName("N").AsInteger(pedido);
  p.Open();
  EXPECT_EQ(p.FieldByName("FATURADO").AsString(), "S");
  EXPECT_EQ(p.FieldByName("VL_TOTAL").AsCurrency(), promovido);
  EXPECT_EQ(p.FieldByName("VL_DESCONTO").AsCurrency(), Currency::ParseBR("4,10"));
  db::Query c(banco);
  c.SQL.Add("select sum(VALOR) as PAGO from CAIXA where COD_PEDIDO = :N");
  c.ParamByName("N").AsInteger(pedido);
  c.Open();
  EXPECT_EQ(c.FieldByName("PAGO").AsCurrency(), promovido) << "paid what the screen showed";
  ui::resetTermination();
}

// The payment screen's [End] is the sale screen's drawer command: it reaches whatever handles the drawer
// there, and says the drawer is not available when nothing does.
TEST(ProgramaConclusao, PaymentScreensDrawerKeyGivesTheSaleScreensDrawerCommand) {
  for (const bool atendida : {true, false}) {
    SCOPED_TRACE(atendida ? "the drawer handled" : "no drawer");
    ui::resetTermination();
    shelltest::TempHome home;
    QTemporaryDir locks;
    auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
    const QString codigos[] = {Barras(demo->db(), 1)};
    demo->db().Disconnect();
    home.writeProgramHome(*demo);

    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    testsupport::EntraComoCaixa(script);
    int pago = 0;
    script.onModal([&](QDialog& f) {
      auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
      testsupport::Escaneia(pdv, codigos);
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
      pago = pdv.Venda.NumeroPedido();
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
    });
    int gavetas = 0, gavetasNaTela = -1;
    script.onModal([&](QDialog& f) {
      auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
      QTest::keyClick(tela.DBG_Forma, Qt::Key_End);
      gavetasNaTela = gavetas;
      testsupport::DigitaDinheiro(tela, "100");
      QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
    });
    script.answerConfirm(true);  // close the register

    testsupport::ConclusaoDeTeste conclusao;
    EXPECT_EQ(testsupport::RodaProgramaDeTeste(
                  home, locks, [&](db::Database& b) { return conclusao.Servicos(b); },
                  [&](sale::TfrmPDV& form, db::Database&) {
                    conclusao.Liga(form);
                    if (atendida)
                      QObject::connect(&form.Comandos(), &sale::ComandosDaVenda::Gaveta, [&] { ++gavetas; });
                  }),
              0);
    EXPECT_TRUE(script.scriptUsed());
    EXPECT_GT(pago, 0) << "the sale was paid and the next one opened";
    EXPECT_EQ(gavetasNaTela, atendida ? 1 : 0);
    EXPECT_EQ(gavetas, gavetasNaTela) << "the drawer opens once, on the key";
    EXPECT_EQ(script.messages(),
              atendida ? QStringList{}
                       : QStringList{QString::fromUtf8("Abertura da gaveta ainda não disponível nesta versão.")});
  }
}

// On a shop with card payments (TBCONFIGURACOES USA_TEF 'S'), the terminal's Config.ini [TEF] USA_TEF "1"
// ("Desabilita TEF") takes this terminal's payment screen off the card path: [F2] and [Esc] disabled; "0"
// leaves them on.
TEST(ProgramaConclusao, DesabilitaTEFDoTerminalTiraOCartaoDaTelaDePagamento) {
  for (const bool desligado : {false, true}) {
    SCOPED_TRACE(desligado ? "Desabilita TEF" : "TEF no terminal");
    ui::resetTermination();
    shelltest::TempHome home;
    QTemporaryDir locks;
    auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
    const QString codigos[] = {Barras(demo->db(), 1)};
    {
      db::Query q(demo->db());
      q.SQL.Add("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2");
      q.ExecSQL();
      demo->db().Commit();
    }
    demo->db().Disconnect();
    home.writeConfig("[BANCOS]\r\n" + demo->configLines() +
                     "[VIDEO]\r\nRESVID=0\r\n[TEF]\r\nUSA_TEF=" + (desligado ? "1" : "0") + "\r\n");
    home.writeDemoPdvIni();

    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    testsupport::EntraComoCaixa(script);
    script.onModal([&](QDialog& f) {
      auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
      testsupport::Escaneia(pdv, codigos);
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
    });
    bool f2 = !desligado, esc = !desligado;
    script.onModal([&](QDialog& f) {
      auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
      f2 = tela.BotaoDe(payment::Botao::F2)->isEnabled();
      esc = tela.BotaoDe(payment::Botao::Esc)->isEnabled();
      testsupport::DigitaDinheiro(tela, "100");
      QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
    });
    script.answerConfirm(true);  // close the register

    EXPECT_EQ(RodaPrograma(home, locks), 0);
    EXPECT_TRUE(script.scriptUsed()) << script.messages().join("|").toStdString();
    EXPECT_EQ(f2, !desligado);
    EXPECT_EQ(esc, !desligado);
  }
  ui::resetTermination();
}

// The database connection is cut while the payment screen is open: [F4] there (the payment stored) or [F7] (the
// exchange voucher looked up in its dialog) stores nothing, shows no "Erro PDV 95.." and closes the screen; the sale
// form's connection-lost notice reconnects; the sale is still on screen, and the [F4] after it stores it once.
TEST(ProgramaConclusao, ALostConnectionOnThePaymentScreenReachesTheNoticeAndTheSaleIsStoredOnce) {
  for (const Qt::Key tecla : {Qt::Key_F4, Qt::Key_F7}) {
    SCOPED_TRACE(tecla == Qt::Key_F4 ? "[F4]" : "[F7]");
    ui::resetTermination();
    shelltest::TempHome home;
    QTemporaryDir locks;
    auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
    const QString codigos[] = {Barras(demo->db(), 1), Barras(demo->db(), 2)};
    demo->db().Disconnect();
    home.writeProgramHome(*demo);

    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    testsupport::EntraComoCaixa(script);
    int pedido = 0, depois = 0, itensDepois = 0;
    script.onModal([&](QDialog& f) {
      auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
      pedido = pdv.Venda.NumeroPedido();
      testsupport::Escaneia(pdv, codigos);
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);  // cut on the screen, the notice reconnects
      depois = pdv.Venda.NumeroPedido();
      itensDepois = pdv.QuantidadeItens();
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);  // paid this time
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
    });
    script.onModal([&, tecla](QDialog& f) {
      auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
      testsupport::DigitaDinheiro(tela, "100");
      morvela::testsupport::CortaAsOutrasConexoes(demo->params());
      QTest::keyClick(tela.DBG_Forma, tecla);
    });
    if (tecla == Qt::Key_F7)
      script.onModal([](QDialog& f) {
        auto* numero = f.findChild<QLineEdit*>("Edit1");
        numero->clear();
        QTest::keyClicks(numero, "5");
        QTest::keyClick(numero, Qt::Key_Return);
      });
    script.onModal([](QDialog& f) {
      EXPECT_STREQ(f.metaObject()->className(), "morvela::sale::TFormAvisoPerdaConexao");
      f.findChild<QPushButton*>("BtnReconectar")->click();
    });
    script.onModal([&](QDialog& f) {
      auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
      testsupport::DigitaDinheiro(tela, "100");
      QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
    });
    script.answerConfirm(true);  // close the register

    EXPECT_EQ(RodaPrograma(home, locks), 0);
    EXPECT_TRUE(script.scriptUsed());
    for (const QString& m : script.messages()) EXPECT_FALSE(m.startsWith("Erro PDV 95")) << m.toStdString();
    EXPECT_EQ(depois, pedido) << "the sale stayed on screen through the reconnection";
    EXPECT_EQ(itensDepois, 2);

    db::Database banco;
    banco.Connect(demo->params());
    db::Query c(banco);
    c.SQL.Add("select count(*) as N, sum(VALOR) as V from CAIXA where COD_PEDIDO = :N");
    c.ParamByName("N").AsInteger(pedido);
    c.Open();
    EXPECT_EQ(c.FieldByName("N").AsInteger(), 1);
    EXPECT_EQ(c.FieldByName("V").AsCurrency(), Currency::ParseBR("100"));
    db::Query p(banco);
    p.SQL.Add("select FATURADO from PEDIDOS where NUMERO = :N");
    p.ParamByName("N").AsInteger(pedido);
    p.Open();
    ASSERT_FALSE(p.Eof());
    EXPECT_EQ(p.FieldByName("FATURADO").AsString(), "S");
    banco.Disconnect();
    ui::resetTermination();
  }
}

// The connection cut as the payment screen opens (its first read, the terminal's payment settings, meets it): the
// screen closes unpaid with no box of the engine's text, not even for the payment kinds it then cannot load; the sale
// form's notice reconnects and the next [F4] stores the sale once.
TEST(ProgramaConclusao, ALostConnectionAsThePaymentScreenOpensReachesTheNoticeWithNoEngineText) {
  ui::resetTermination();
  shelltest::TempHome home;
  QTemporaryDir locks;
  auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
  const QString codigos[] = {Barras(demo->db(), 1), Barras(demo->db(), 2)};
  demo->db().Disconnect();
  home.writeProgramHome(*demo);

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::EntraComoCaixa(script);
  int pedido = 0, depois = 0, avisos = 0;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    pedido = pdv.Venda.NumeroPedido();
    testsupport::Escaneia(pdv, codigos);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);  // the screen meets the cut as it opens
    depois = pdv.Venda.NumeroPedido();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);  // paid this time
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  script.onModal([](QDialog&) {});  // the screen closed as it opened
  script.onModal([&](QDialog& f) {
    ++avisos;
    EXPECT_STREQ(f.metaObject()->className(), "morvela::sale::TFormAvisoPerdaConexao");
    if (auto* b = f.findChild<QPushButton*>("BtnReconectar")) b->click();
  });
  testsupport::PagaEmDinheiro(script, "100");
  script.answerConfirm(true);  // close the register

  testsupport::ConclusaoDeTeste conclusao;
  bool cortou = false;
  EXPECT_EQ(testsupport::RodaProgramaDeTeste(
                home, locks, [&conclusao](db::Database& b) { return conclusao.Servicos(b); },
                [&](sale::TfrmPDV& form, db::Database&) {
                  conclusao.Liga(form).PreparaPagamento = [&](payment::TFrmFormaPagamento_API&) {
                    if (!std::exchange(cortou, true)) morvela::testsupport::CortaAsOutrasConexoes(demo->params());
                  };
                }),
            0);
  EXPECT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
  EXPECT_EQ(avisos, 1);
  for (const QString& m : script.messages()) {
    EXPECT_FALSE(m.startsWith("Erro PDV 95")) << m.toStdString();
    EXPECT_FALSE(m.contains("connection") || m.startsWith("Falha ao criar")) << m.toStdString();
  }
  EXPECT_EQ(depois, pedido) << "the sale stayed on screen through the reconnection";

  db::Database banco;
  banco.Connect(demo->params());
  db::Query c(banco);
  c.SQL.Add("select count(*) as N, sum(VALOR) - sum(coalesce(TROCO, 0)) as V from CAIXA where COD_PEDIDO = :N");
  c.ParamByName("N").AsInteger(pedido);
  c.Open();
  db::Query t(banco);
  t.SQL.Add("select sum(VALOR_TOTAL) as T from ITENS where NROPED = :N");
  t.ParamByName("N").AsInteger(pedido);
  t.Open();
  EXPECT_EQ(c.FieldByName("N").AsInteger(), 1);
  EXPECT_EQ(c.FieldByName("V").AsCurrency(), t.FieldByName("T").AsCurrency()) << "the cash row is the sale's total";
  banco.Disconnect();
  ui::resetTermination();
}

// A code scanned after the connection was cut meets it: the sale form's notice reconnects, and the entry it broke off
// leaves nothing behind in the code field. The same code scanned again is rung (not read run together with the first
// as a code no product has), and the sale paid stores each product once, charged what its lines sum to.
TEST(ProgramaConclusao, ACodeALostConnectionBrokeOffLeavesNothingForTheNextCode) {
  ui::resetTermination();
  shelltest::TempHome home;
  QTemporaryDir locks;
  auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
  const QString primeiro[] = {Barras(demo->db(), 1)}, segundo[] = {Barras(demo->db(), 2)};
  demo->db().Disconnect();
  home.writeProgramHome(*demo);

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::EntraComoCaixa(script);
  int pedido = 0, linhasNoCorte = -1, linhas = -1;
  QString campo;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    pedido = pdv.Venda.NumeroPedido();
    testsupport::Escaneia(pdv, primeiro);
    morvela::testsupport::CortaAsOutrasConexoes(demo->params());
    testsupport::Escaneia(pdv, segundo);  // meets the cut, the notice reconnects
    linhasNoCorte = pdv.QuantidadeItens();
    campo = pdv.EdtCodigo->text();
    testsupport::Escaneia(pdv, segundo);
    linhas = pdv.QuantidadeItens();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  int avisos = 0;
  script.onModal([&](QDialog& f) {
    ++avisos;
    EXPECT_STREQ(f.metaObject()->className(), "morvela::sale::TFormAvisoPerdaConexao");
    f.findChild<QPushButton*>("BtnReconectar")->click();
  });
  script.onModal([&](QDialog& f) {
    auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
    testsupport::DigitaDinheiro(tela, "100");
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
  });
  script.answerConfirm(true);  // close the register

  EXPECT_EQ(RodaPrograma(home, locks), 0);
  EXPECT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
  EXPECT_EQ(avisos, 1);
  EXPECT_EQ(linhasNoCorte, 1);
  EXPECT_EQ(campo, QString()) << "the broken-off code left in the field";
  EXPECT_EQ(linhas, 2);

  db::Database banco;
  banco.Connect(demo->params());
  const std::string n = std::to_string(pedido);
  EXPECT_EQ(testsupport::LinhasDaConsulta(
                banco, "select CODPRODUTO, QUANTIDADE from ITENS where NROPED = " + n + " order by SEQ"),
            "1:1 2:1 ");
  // What the sale charged is what its lines sum to: the cash taken less the change.
  EXPECT_EQ(testsupport::LinhasDaConsulta(banco, "select (select sum(VALOR_TOTAL) from ITENS where NROPED = " + n +
                                                     ") - (select sum(VALOR - coalesce(TROCO, 0)) from CAIXA where "
                                                     "COD_PEDIDO = " +
                                                     n + ") from RDB$DATABASE"),
            "0.00 ");
  banco.Disconnect();
  ui::resetTermination();
}

// On a shop with card payments, a payment of the kind "Outros" included through [F2] (no card asked of the provider,
// kept by the screen alone) and the rest typed in cash; the connection is then cut and [F4] meets it: no "Erro PDV
// 95..", the screen closes unpaid and the sale form's notice reconnects. The [F4] after it starts from a clean
// payment list: the cash rows of the sale, less the change, are its total once.
TEST(ProgramaConclusao, ALostConnectionAfterAPaymentIncludedOnTheScreenReachesTheNoticeAndTheSaleIsStoredOnce) {
  ui::resetTermination();
  shelltest::TempHome home;
  QTemporaryDir locks;
  auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
  const QString codigos[] = {Barras(demo->db(), 1), Barras(demo->db(), 2)};
  {
    db::Query q(demo->db());
    q.SQL.Add("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2, NSU = 'N'");
    q.ExecSQL();
    demo->db().Commit();
  }
  demo->db().Disconnect();
  home.writeProgramHome(*demo);
  const std::string troca = QDir(locks.path()).filePath("troca-tef").toStdString();
  tefdouble::TefDouble provedor(troca);
  provedor.Iniciar();

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::EntraComoCaixa(script);
  int pedido = 0, depois = 0, avisos = 0;
  std::size_t incluidos = 0;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    pedido = pdv.Venda.NumeroPedido();
    testsupport::Escaneia(pdv, codigos);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);  // cut on the screen, the notice reconnects
    depois = pdv.Venda.NumeroPedido();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);  // paid this time
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  script.onModal([&](QDialog& f) {
    auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F2);
    incluidos = tela.Venda().Pagamentos().Count();
    testsupport::DigitaDinheiro(tela, "100");
    morvela::testsupport::CortaAsOutrasConexoes(demo->params());
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
  });
  script.onModal([](QDialog& d) {
    auto& incluir = dynamic_cast<payment::TFormIncluirPagamento_API&>(d);
    incluir.cbFormaPagamento->setCurrentIndex(4);  // 99 - Outros
    incluir.setValor("1,00");
    incluir.btConfirmar->click();
  });
  script.onModal([&](QDialog& f) {
    ++avisos;
    EXPECT_STREQ(f.metaObject()->className(), "morvela::sale::TFormAvisoPerdaConexao");
    if (auto* b = f.findChild<QPushButton*>("BtnReconectar")) b->click();
  });
  std::size_t naSegunda = 1;
  script.onModal([&](QDialog& f) {
    auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
    naSegunda = tela.Venda().Pagamentos().Count();
    testsupport::DigitaDinheiro(tela, "100");
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
  });
  script.answerConfirm(true);  // close the register

  testsupport::ConclusaoDeTeste conclusao;
  EXPECT_EQ(testsupport::RodaProgramaDeTeste(
                home, locks, [&conclusao](db::Database& b) { return conclusao.Servicos(b); },
                [&](sale::TfrmPDV& form, db::Database&) {
                  // The card library on the file provider of the folder `troca` (the double answers it).
                  conclusao.Liga(form).PreparaPagamento = [&troca](payment::TFrmFormaPagamento_API& t) {
                    t.ConfiguracoesTEF.GP_API = 11;
                    t.ConfiguracoesTEF.EnderecoServidor = troca;
                    t.ConfiguracoesTEF.ConfirmarAutomaticamente_API = true;
                    t.ConfiguracoesTEF.ImpressaoViaCliente_API = 2;
                  };
                }),
            0);
  provedor.Parar();
  EXPECT_TRUE(provedor.Transacoes().empty()) << "no card was asked of the provider";
  EXPECT_TRUE(script.scriptUsed()) << script.messages().join("|").toStdString();
  EXPECT_EQ(incluidos, 1u) << "the payment was included on the screen";
  EXPECT_EQ(avisos, 1);
  EXPECT_EQ(naSegunda, 0u) << "the screen after the reconnection starts from a clean payment list";
  for (const QString& m : script.messages()) EXPECT_FALSE(m.startsWith("Erro PDV 95")) << m.toStdString();
  EXPECT_EQ(depois, pedido) << "the sale stayed on screen through the reconnection";

  db::Database banco;
  banco.Connect(demo->params());
  db::Query c(banco);
  c.SQL.Add("select count(*) as N, sum(VALOR) - sum(coalesce(TROCO, 0)) as V from CAIXA where COD_PEDIDO = :N");
  c.ParamByName("N").AsInteger(pedido);
  c.Open();
  EXPECT_EQ(c.FieldByName("N").AsInteger(), 1);
  db::Query t(banco);
  t.SQL.Add("select sum(VALOR_TOTAL) as T from ITENS where NROPED = :N");
  t.ParamByName("N").AsInteger(pedido);
  t.Open();
  EXPECT_EQ(c.FieldByName("V").AsCurrency(), t.FieldByName("T").AsCurrency()) << "the cash rows are the sale's total";
  banco.Disconnect();
  ui::resetTermination();
}

// On a shop with card payments, half the sale charged to a credit card through the TEF library (the provider's double
// approves it) and the rest in cash; the connection is cut as the completion begins one of its writes (the cash rows,
// the card's TEF rows, the open-sale journal's end, the last before the commit). No box shows the engine's text: the
// sale form's notice opens over the payment screen, which stays with the card once it reconnects. Then the operator
// finishes ([F4]: the sale stored once, the card in it and confirmed with the provider) or leaves ([F1]: the card
// given back, nothing stored, and the sale paid in cash at the next [F4]); or the notice closes the program, and the
// card is given back before it ends. Whatever the road, the sale's cash rows, less the change, are its total or
// nothing, and no card stands charged outside it.
TEST(ProgramaConclusao, ALostConnectionWithAnApprovedCardReconnectsUnderTheScreenAndTheCardEndsInTheSaleOrGivenBack) {
  using sale::completion::EtapaConclusao;
  enum class Fim { Conclui, Sai, FechaOSistema };
  struct Caso {
    EtapaConclusao corte;
    Fim fim;
    const char* nome;
  };
  const Caso casos[] = {
      {EtapaConclusao::LancaCaixa, Fim::Conclui, "cash rows, then [F4]"},
      {EtapaConclusao::CartoesTEF, Fim::Conclui, "TEF rows, then [F4]"},
      {EtapaConclusao::EncerraDiario, Fim::Conclui, "the journal's end, then [F4]"},
      {EtapaConclusao::LancaCaixa, Fim::Sai, "cash rows, then [F1]"},
      {EtapaConclusao::LancaCaixa, Fim::FechaOSistema, "cash rows, then the notice's close"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ui::resetTermination();
    shelltest::TempHome home;
    QTemporaryDir locks;
    auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
    const QString codigos[] = {Barras(demo->db(), 1), Barras(demo->db(), 2)};
    {
      db::Query q(demo->db());
      q.SQL.Add("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2, NSU = 'N'");
      q.ExecSQL();
      demo->db().Commit();
    }
    demo->db().Disconnect();
    home.writeProgramHome(*demo);
    const std::string troca = QDir(locks.path()).filePath("troca-tef").toStdString();
    tefdouble::TefDouble provedor(troca);
    provedor.Iniciar();

    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    testsupport::EntraComoCaixa(script);
    int pedido = 0, depois = 0, avisos = 0;
    bool cortar = false, cortado = false, abertaAposAviso = false, cartaoAposAviso = false;
    QString metade;
    sale::TfrmPDV* venda = nullptr;
    script.onModal([&](QDialog& f) {
      auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
      venda = &pdv;
      pedido = pdv.Venda.NumeroPedido();
      testsupport::Escaneia(pdv, codigos);
      const Currency total = Currency::ParseBR(pdv.Edt_Total_venda->text().toStdString());
      metade = QString::number(total.Scaled() / 200);  // half, in cents as the dialog takes it
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
      if (caso.fim == Fim::FechaOSistema) return;
      if (caso.fim == Fim::Sai) QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);  // paid in cash this time
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
    });
    script.onModal([&](QDialog& f) {
      auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
      QTest::keyClick(tela.DBG_Forma, Qt::Key_F2);
      testsupport::DigitaDinheiro(tela, "100");
      cortar = true;
      QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);  // the cut met; the notice reconnects
      abertaAposAviso = tela.isVisible();
      cartaoAposAviso = tela.TransacoesAprovadas().size() == 1;
      depois = venda->Venda.NumeroPedido();
      if (caso.fim != Fim::FechaOSistema)
        QTest::keyClick(tela.DBG_Forma, caso.fim == Fim::Conclui ? Qt::Key_F4 : Qt::Key_F1);
    });
    script.onModal([&](QDialog& d) {
      auto& incluir = dynamic_cast<payment::TFormIncluirPagamento_API&>(d);
      incluir.cbFormaPagamento->setCurrentIndex(0);  // 03 - Cartão de Crédito
      incluir.seValorPagar->setText(metade);
      incluir.btConfirmar->click();
    });
    script.onModal([&](QDialog& f) {
      ++avisos;
      EXPECT_STREQ(f.metaObject()->className(), "morvela::sale::TFormAvisoPerdaConexao");
      if (auto* b = f.findChild<QPushButton*>(caso.fim == Fim::FechaOSistema ? "BtnFechar" : "BtnReconectar"))
        b->click();
    });
    if (caso.fim == Fim::Sai)
      script.onModal([&](QDialog& f) {
        auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
        testsupport::DigitaDinheiro(tela, "100");
        QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
      });
    if (caso.fim != Fim::FechaOSistema) script.answerConfirm(true);  // close the register

    testsupport::ConclusaoDeTeste conclusao;
    const int saida = testsupport::RodaProgramaDeTeste(
        home, locks, [&conclusao](db::Database& b) { return conclusao.Servicos(b); },
        [&](sale::TfrmPDV& form, db::Database&) {
          app::ConclusaoDoFormulario& c = conclusao.Liga(form);
          c.PreparaPagamento = [&troca](payment::TFrmFormaPagamento_API& t) {
            t.ConfiguracoesTEF.GP_API = 11;
            t.ConfiguracoesTEF.EnderecoServidor = troca;
            t.ConfiguracoesTEF.ConfirmarAutomaticamente_API = true;
            t.ConfiguracoesTEF.ImpressaoViaCliente_API = 2;
          };
          c.Ganchos.AoIniciarEtapa = [&](EtapaConclusao e) {
            if (!cortar || cortado || e != caso.corte) return;
            cortado = true;
            morvela::testsupport::CortaAsOutrasConexoes(demo->params());
          };
        });
    provedor.Parar();
    const bool conclui = caso.fim == Fim::Conclui, fechou = caso.fim == Fim::FechaOSistema;
    if (!fechou) EXPECT_EQ(saida, 0);
    EXPECT_TRUE(script.scriptUsed()) << script.messages().join("|").toStdString();
    EXPECT_TRUE(cortado) << "the completion reached the write";
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(abertaAposAviso, !fechou) << "the payment screen stayed for the card, once reconnected";
    EXPECT_EQ(cartaoAposAviso, !fechou) << "with its card";
    for (const QString& m : script.messages()) {
      EXPECT_FALSE(m.startsWith("Erro PDV 95")) << m.toStdString();
      EXPECT_FALSE(m.contains("connection")) << m.toStdString();
    }
    EXPECT_EQ(depois, pedido) << "one order: the sale stayed on screen";
    ASSERT_EQ(provedor.Transacoes().size(), 1u) << "one card asked of the provider";
    const tefdouble::TefDouble::Transacao cartao = provedor.Transacoes()[0];
    EXPECT_EQ(cartao.estado,
              conclui ? tefdouble::TefDouble::Estado::Confirmada : tefdouble::TefDouble::Estado::Cancelada);
    EXPECT_TRUE(provedor.Violacoes().empty());

    db::Database banco;
    banco.Connect(demo->params());
    db::Query c(banco);
    c.SQL.Add("select count(*) as N, sum(VALOR) - sum(coalesce(TROCO, 0)) as V from CAIXA where COD_PEDIDO = :N");
    c.ParamByName("N").AsInteger(pedido);
    c.Open();
    db::Query t(banco);
    t.SQL.Add("select sum(VALOR_TOTAL) as T from ITENS where NROPED = :N");
    t.ParamByName("N").AsInteger(pedido);
    t.Open();
    if (fechou)
      EXPECT_EQ(c.FieldByName("N").AsInteger(), 0) << "nothing of the sale paid";
    else
      EXPECT_EQ(c.FieldByName("V").AsCurrency(), t.FieldByName("T").AsCurrency())
          << "the cash rows are the sale's total";
    db::Query n(banco);
    n.SQL.Add("select count(*) as N from CAIXA where COD_PEDIDO = :N and NUM_NSU = :NSU");
    n.ParamByName("N").AsInteger(pedido);
    n.ParamByName("NSU").AsString(cartao.nsu);
    n.Open();
    EXPECT_EQ(n.FieldByName("N").AsInteger(), conclui ? 1 : 0) << "the card's row in the sale, or none";
    db::Query r(banco);
    r.SQL.Add("select count(*) as N, sum(VALOR) as V from TEF where NUM_PED = :N");
    r.ParamByName("N").AsInteger(pedido);
    r.Open();
    EXPECT_EQ(r.FieldByName("N").AsInteger(), conclui ? 1 : 0);
    if (conclui) EXPECT_EQ(r.FieldByName("V").AsCurrency(), Currency::FromCents(cartao.centavos));
    db::Query p(banco);
    p.SQL.Add("select coalesce(FATURADO, 'N') as F from PEDIDOS where NUMERO = :N");
    p.ParamByName("N").AsInteger(pedido);
    p.Open();
    EXPECT_EQ(p.Eof() ? std::string("N") : p.FieldByName("F").AsString(), fechou ? "N" : "S");
    banco.Disconnect();
    ui::resetTermination();
  }
}

// A kit and a product, half charged to a credit card through the TEF library and the rest in cash (a sale of [F10]:
// all in cash, it takes no card): the completion's commit reaches the database and the connection goes before its
// reply (the cut right after it). The order is paid; whatever the notice does then ([Reconectar] then [F4], Ctrl+R,
// "Fechar sistema", or [Reconectar] then [F10] again), the card ends confirmed in that sale (never given back), the
// one order keeps its rows (its ITENS the order's total and its cash rows less the change, its kit ingredient rows all
// there) and the next sale is a new order.
TEST(ProgramaConclusao, ACommitWhoseReplyALostConnectionSwallowedKeepsTheCardAndTheRowsInTheStoredSale) {
  using sale::completion::EtapaConclusao;
  enum class Fim { ReconectaEF4, CtrlR, FechaOSistema, F10 };
  struct Caso {
    Fim fim;
    const char* nome;
  };
  const Caso casos[] = {
      {Fim::ReconectaEF4, "[Reconectar], then [F4]"},
      {Fim::CtrlR, "the notice's Ctrl+R"},
      {Fim::FechaOSistema, "the notice's close"},
      {Fim::F10, "a sale of [F10], [Reconectar], then [F10]"},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    ui::resetTermination();
    shelltest::TempHome home;
    QTemporaryDir locks;
    auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
    const QString codigos[] = {Barras(demo->db(), 2001), Barras(demo->db(), 1)};
    int insumosDoKit = 0;
    {
      db::Query q(demo->db());
      q.SQL.Add("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2, NSU = 'N'");
      q.ExecSQL();
      demo->db().Commit();
      db::Query k(demo->db());
      k.SQL.Add("select count(*) as N from KITS where CODPROD_PRIN = 2001");
      k.Open();
      insumosDoKit = k.FieldByName("N").AsInteger();
    }
    ASSERT_GT(insumosDoKit, 0);
    demo->db().Disconnect();
    home.writeProgramHome(*demo);
    const std::string troca = QDir(locks.path()).filePath("troca-tef").toStdString();
    tefdouble::TefDouble provedor(troca);
    provedor.Iniciar();

    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    testsupport::EntraComoCaixa(script);
    const Qt::Key tecla = caso.fim == Fim::F10 ? Qt::Key_F10 : Qt::Key_F4;
    const bool comCartao = caso.fim != Fim::F10;
    int pedido = 0, depois = 0, avisos = 0;
    bool cortar = false, cortado = false;
    QString metade;
    script.onModal([&](QDialog& f) {
      auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
      pedido = pdv.Venda.NumeroPedido();
      testsupport::Escaneia(pdv, codigos);
      ASSERT_EQ(pdv.Venda.NumeroPedido(), pedido);
      const Currency total = Currency::ParseBR(pdv.Edt_Total_venda->text().toStdString());
      metade = QString::number(total.Scaled() / 200);  // half, in cents as the dialog takes it
      QTest::keyClick(pdv.EdtCodigo, tecla);
      if (caso.fim == Fim::FechaOSistema) return;
      // The stored sale still on the screen: the kit rung twice more adds nothing to the paid order's ingredient rows.
      if (caso.fim == Fim::F10) testsupport::Escaneia(pdv, std::vector<QString>{codigos[0], codigos[0]});
      // The key again after the reconnection: nothing of the stored sale is left on the screen for it.
      if (caso.fim != Fim::CtrlR) QTest::keyClick(pdv.EdtCodigo, tecla);
      depois = pdv.Venda.NumeroPedido();
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
    });
    script.onModal([&](QDialog& f) {
      auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
      if (comCartao) QTest::keyClick(tela.DBG_Forma, Qt::Key_F2);
      testsupport::DigitaDinheiro(tela, "100");
      cortar = true;
      QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);  // stored, its reply lost; the notice
    });
    if (comCartao)
      script.onModal([&](QDialog& d) {
        auto& incluir = dynamic_cast<payment::TFormIncluirPagamento_API&>(d);
        incluir.cbFormaPagamento->setCurrentIndex(0);  // 03 - Cartão de Crédito
        incluir.seValorPagar->setText(metade);
        incluir.btConfirmar->click();
      });
    script.onModal([&](QDialog& f) {
      ++avisos;
      EXPECT_STREQ(f.metaObject()->className(), "morvela::sale::TFormAvisoPerdaConexao");
      if (caso.fim == Fim::CtrlR)
        QTest::keyClick(&f, Qt::Key_R, Qt::ControlModifier);
      else if (auto* b = f.findChild<QPushButton*>(caso.fim == Fim::FechaOSistema ? "BtnFechar" : "BtnReconectar"))
        b->click();
    });
    if (caso.fim == Fim::CtrlR) testsupport::EntraComo(script, "ADMIN", "ADMIN");  // the restart's authorisation
    if (caso.fim != Fim::FechaOSistema) script.answerConfirm(true);                // close the register

    testsupport::ConclusaoDeTeste conclusao;
    testsupport::RodaProgramaDeTeste(
        home, locks, [&conclusao](db::Database& b) { return conclusao.Servicos(b); },
        [&](sale::TfrmPDV& form, db::Database& banco) {
          app::ConclusaoDoFormulario& c = conclusao.Liga(form);
          c.PreparaPagamento = [&troca](payment::TFrmFormaPagamento_API& t) {
            t.ConfiguracoesTEF.GP_API = 11;
            t.ConfiguracoesTEF.EnderecoServidor = troca;
            t.ConfiguracoesTEF.ConfirmarAutomaticamente_API = true;
            t.ConfiguracoesTEF.ImpressaoViaCliente_API = 2;
          };
          // The commit reaches the database; the connection goes before the program hears back.
          c.Ganchos.AoIniciarEtapa = [&](EtapaConclusao e) {
            if (!cortar || cortado || e != EtapaConclusao::Confirmada) return;
            cortado = true;
            banco.CommitRetaining();
            morvela::testsupport::CortaAsOutrasConexoes(demo->params());
          };
        });
    provedor.Parar();
    EXPECT_TRUE(script.scriptUsed()) << script.messages().join("|").toStdString();
    EXPECT_TRUE(cortado) << "the completion reached its commit";
    EXPECT_EQ(avisos, 1);
    for (const QString& m : script.messages()) {
      EXPECT_FALSE(m.startsWith("Erro PDV 95")) << m.toStdString();
      EXPECT_FALSE(m.contains("connection")) << m.toStdString();
    }
    if (caso.fim == Fim::F10) {
      // The [F10] sale has no note to come: its refusal does not promise one.
      bool dito = false;
      for (const QString& m : script.messages())
        if (m.startsWith("Erro PDV 20128")) {
          dito = true;
          EXPECT_TRUE(m.contains(QString::fromUtf8("é uma venda sem NFC-e"))) << m.toStdString();
          EXPECT_FALSE(m.contains(QString::fromUtf8("NFC-e é emitida"))) << m.toStdString();
        }
      EXPECT_TRUE(dito) << script.messages().join("|").toStdString();
    }
    if (caso.fim != Fim::FechaOSistema)
      EXPECT_GT(depois, pedido) << "the stored sale left the screen: the next sale is a new order";
    ASSERT_EQ(provedor.Transacoes().size(), comCartao ? 1u : 0u) << "the card asked of the provider";
    const tefdouble::TefDouble::Transacao cartao =
        comCartao ? provedor.Transacoes()[0] : tefdouble::TefDouble::Transacao{};
    // Confirmed before the sale was stored, and never given back (after the close, the next start keeps it: the
    // order has its row).
    if (comCartao) EXPECT_EQ(cartao.estado, tefdouble::TefDouble::Estado::Confirmada);
    EXPECT_TRUE(provedor.Violacoes().empty());

    db::Database banco;
    banco.Connect(demo->params());
    auto moeda = [&banco](const std::string& sql) {
      db::Query q(banco);
      q.SQL.Add(sql);
      q.Open();
      return q.Fields(0).AsCurrency();
    };
    auto conta = [&banco](const std::string& sql) {
      db::Query q(banco);
      q.SQL.Add(sql);
      q.Open();
      return q.Fields(0).AsInteger();
    };
    const std::string n = std::to_string(pedido);
    EXPECT_EQ(conta("select count(*) from PEDIDOS where coalesce(FATURADO, 'N') = 'S'"), 1) << "one order paid";
    EXPECT_EQ(conta("select count(*) from PEDIDOS where NUMERO = " + n + " and FATURADO = 'S'"), 1);
    const Currency total = moeda("select VL_TOTAL from PEDIDOS where NUMERO = " + n);
    EXPECT_GT(total, Currency());
    EXPECT_EQ(moeda("select sum(VALOR_TOTAL) from ITENS where NROPED = " + n), total);
    EXPECT_EQ(moeda("select sum(VALOR) - sum(coalesce(TROCO, 0)) from CAIXA where COD_PEDIDO = " + n), total)
        << "the cash rows, less the change, are the order's total";
    if (comCartao)
      EXPECT_EQ(conta("select count(*) from CAIXA where COD_PEDIDO = " + n + " and NUM_NSU = '" + cartao.nsu + "'"), 1)
          << "the card's row in the sale";
    EXPECT_EQ(conta("select count(*) from ITENS_INSUMOS where COD_PEDIDO = " + n), insumosDoKit)
        << "the kit's ingredient rows stay with the stored sale";
    banco.Disconnect();
    ui::resetTermination();
  }
}

// The connection cut just before [F10] (the sale without a note) or [F4]: the first read of the payment's preparation
// (the items, the items' taxes) meets it and hands it to the sale form's notice, with no message of the engine's
// text; once reconnected, the same key again stores the sale once.
class PerdaAoPagar : public ::testing::TestWithParam<Qt::Key> {};

TEST_P(PerdaAoPagar, ReachesTheNoticeAndTheSaleIsStoredOnce) {
  const Qt::Key tecla = GetParam();
  ui::resetTermination();
  shelltest::TempHome home;
  QTemporaryDir locks;
  auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
  const QString codigos[] = {Barras(demo->db(), 1), Barras(demo->db(), 2)};
  demo->db().Disconnect();
  home.writeProgramHome(*demo);

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::EntraComoCaixa(script);
  int pedido = 0, depois = 0, itensDepois = 0, avisos = 0;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    pedido = pdv.Venda.NumeroPedido();
    testsupport::Escaneia(pdv, codigos);
    morvela::testsupport::CortaAsOutrasConexoes(demo->params());
    QTest::keyClick(pdv.EdtCodigo, tecla);  // meets the cut, the notice reconnects
    depois = pdv.Venda.NumeroPedido();
    itensDepois = pdv.QuantidadeItens();
    QTest::keyClick(pdv.EdtCodigo, tecla);  // paid this time
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  script.onModal([&](QDialog& f) {
    ++avisos;
    EXPECT_STREQ(f.metaObject()->className(), "morvela::sale::TFormAvisoPerdaConexao");
    if (auto* b = f.findChild<QPushButton*>("BtnReconectar")) b->click();
  });
  script.onModal([&](QDialog& f) {
    auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
    testsupport::DigitaDinheiro(tela, "100");
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
  });
  script.answerConfirm(true);  // close the register

  EXPECT_EQ(RodaPrograma(home, locks), 0);
  EXPECT_TRUE(script.scriptUsed()) << script.messages().join("|").toStdString();
  EXPECT_EQ(avisos, 1);
  for (const QString& m : script.messages()) {
    EXPECT_FALSE(m.contains("connection")) << m.toStdString();
    EXPECT_FALSE(m.startsWith("Erro PDV 20126")) << m.toStdString();
  }
  EXPECT_EQ(depois, pedido) << "the sale stayed on screen through the reconnection";
  EXPECT_EQ(itensDepois, 2);

  db::Database banco;
  banco.Connect(demo->params());
  db::Query c(banco);
  c.SQL.Add("select count(*) as N, sum(VALOR) - sum(coalesce(TROCO, 0)) as V from CAIXA where COD_PEDIDO = :N");
  c.ParamByName("N").AsInteger(pedido);
  c.Open();
  EXPECT_EQ(c.FieldByName("N").AsInteger(), 1);
  db::Query t(banco);
  t.SQL.Add("select sum(VALOR_TOTAL) as T from ITENS where NROPED = :N");
  t.ParamByName("N").AsInteger(pedido);
  t.Open();
  EXPECT_EQ(c.FieldByName("V").AsCurrency(), t.FieldByName("T").AsCurrency()) << "the cash row is the sale's total";
  ui::resetTermination();
}

INSTANTIATE_TEST_SUITE_P(ProgramaConclusao, PerdaAoPagar, ::testing::Values(Qt::Key_F10, Qt::Key_F4),
                         [](const ::testing::TestParamInfo<Qt::Key>& i) {
                           return i.param == Qt::Key_F10 ? std::string("AtF10") : std::string("AtF4");
                         });

// A sale paid by [F10] on a shop that pushes its stock to the back office (USA_VOXA 'S'), the connection cut once the
// sale is stored, as the push begins: no box of the engine's text, the sale form's notice once, the sale stored once
// as a paid 'PEDIDO' and gone from the screen, so the next sale has a number of its own. Met first by the push's read,
// or (the push reading nothing) by the order's last write after the commit.
class PerdaNoEnvioDoEstoqueAposF10 : public ::testing::TestWithParam<bool> {};

TEST_P(PerdaNoEnvioDoEstoqueAposF10, ReachesTheNoticeOnceWithNoEngineTextAndTheSaleLeavesTheScreen) {
  using sale::completion::EtapaConclusao;
  const bool envioLe = GetParam();
  ui::resetTermination();
  shelltest::TempHome home;
  QTemporaryDir locks;
  auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
  const QString codigos[] = {Barras(demo->db(), 1), Barras(demo->db(), 2)};
  {
    db::Query q(demo->db());
    q.SQL.Add("update TBCONFIGURACOES set USA_VOXA = 'S'");
    q.ExecSQL();
    demo->db().Commit();
  }
  demo->db().Disconnect();
  home.writeProgramHome(*demo);

  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  testsupport::EntraComoCaixa(script);
  int pedido = 0, seguinte = 0, itensSeguinte = -1, novo = 0, avisos = 0;
  bool cortado = false;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    pedido = pdv.Venda.NumeroPedido();
    testsupport::Escaneia(pdv, codigos);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F10);  // paid; the cut met after the commit, the notice reconnects
    seguinte = pdv.Venda.NumeroPedido();
    itensSeguinte = pdv.QuantidadeItens();
    if (seguinte == 0) QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);  // the next sale opens once reconnected
    novo = pdv.Venda.NumeroPedido();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  script.onModal([&](QDialog& f) {
    auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
    testsupport::DigitaDinheiro(tela, "100");
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
  });
  script.onModal([&](QDialog& f) {
    ++avisos;
    EXPECT_STREQ(f.metaObject()->className(), "morvela::sale::TFormAvisoPerdaConexao");
    if (auto* b = f.findChild<QPushButton*>("BtnReconectar")) b->click();
  });
  script.answerConfirm(true);  // close the register

  testsupport::ConclusaoDeTeste conclusao;
  EXPECT_EQ(testsupport::RodaProgramaDeTeste(
                home, locks, [&conclusao](db::Database& b) { return conclusao.Servicos(b); },
                [&](sale::TfrmPDV& form, db::Database& banco) {
                  app::ConclusaoDoFormulario& c = conclusao.Liga(form);
                  c.Ganchos.AoIniciarEtapa = [&](EtapaConclusao e) {
                    if (cortado || e != EtapaConclusao::EstoqueRetaguarda) return;
                    cortado = true;
                    morvela::testsupport::CortaAsOutrasConexoes(demo->params());
                  };
                  // The push's first read, of the terminal's queue.
                  c.Ganchos.AtualizaSaldo_VOXA = [&banco, envioLe](std::int32_t) {
                    if (!envioLe) return;
                    db::Query q(banco);
                    q.SQL.Add("select count(*) as N from QTD_VENDIDA where QTD_ENVIADO = 1");
                    q.Open();
                  };
                }),
            0);
  EXPECT_TRUE(script.scriptUsed()) << script.messages().join("|").toStdString();
  EXPECT_TRUE(cortado) << "the completion reached the stock push";
  EXPECT_EQ(avisos, 1);
  for (const QString& m : script.messages()) {
    EXPECT_FALSE(m.contains("connection")) << m.toStdString();
    EXPECT_FALSE(m.startsWith("Erro PDV 20116")) << m.toStdString();
    EXPECT_FALSE(m.startsWith("Erro PDV 9103")) << m.toStdString();
  }
  EXPECT_NE(seguinte, pedido) << "the stored sale left the screen";
  EXPECT_EQ(itensSeguinte, 0);
  EXPECT_GT(novo, pedido) << "the next sale has a number of its own";

  db::Database banco;
  banco.Connect(demo->params());
  db::Query c(banco);
  c.SQL.Add("select count(*) as N, sum(VALOR) - sum(coalesce(TROCO, 0)) as V from CAIXA where COD_PEDIDO = :N");
  c.ParamByName("N").AsInteger(pedido);
  c.Open();
  EXPECT_EQ(c.FieldByName("N").AsInteger(), 1);
  db::Query t(banco);
  t.SQL.Add("select sum(VALOR_TOTAL) as T from ITENS where NROPED = :N");
  t.ParamByName("N").AsInteger(pedido);
  t.Open();
  EXPECT_EQ(c.FieldByName("V").AsCurrency(), t.FieldByName("T").AsCurrency()) << "the cash row is the sale's total";
  db::Query p(banco);
  p.SQL.Add("select STATUS, FATURADO from PEDIDOS where NUMERO = :N");
  p.ParamByName("N").AsInteger(pedido);
  p.Open();
  EXPECT_EQ(db::Texto(p, "STATUS"), "PEDIDO");
  EXPECT_EQ(db::Texto(p, "FATURADO"), "S");
  db::Query o(banco);
  o.SQL.Add("select count(*) as N from PEDIDOS where NUMERO > :N and STATUS in ('PEDIDO', 'ENVIADA', 'OFFLINE')");
  o.ParamByName("N").AsInteger(pedido);
  o.Open();
  EXPECT_EQ(o.FieldByName("N").AsInteger(), 0) << "nothing else was sold";
  banco.Disconnect();
  ui::resetTermination();
}

INSTANTIATE_TEST_SUITE_P(ProgramaConclusao, PerdaNoEnvioDoEstoqueAposF10, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? std::string("MetByThePushsRead") : std::string("MetByTheOrdersLastWrite");
                         });

namespace {

// The script's answers, and the caption of the product line as it stood when each message was shown.
class RoteiroComLegenda : public ui::Dialogs {
 public:
  void message(const QString& text, const QString& title, ui::MessageKind kind) override {
    if (pdv) legendas.push_back({pdv->edt_produto->text(), pdv->edt_produto->styleSheet()});
    script.message(text, title, kind);
  }
  bool confirm(const QString& text, const QString& title, bool defaultYes) override {
    return script.confirm(text, title, defaultYes);
  }
  std::optional<QString> input(const QString& title, const QString& prompt, const QString& initial,
                               bool secret) override {
    return script.input(title, prompt, initial, secret);
  }
  int choose(const QString& title, const QString& prompt, const QStringList& options, int initial) override {
    return script.choose(title, prompt, options, initial);
  }
  std::optional<QString> chooseFolder(const QString& title, const QString& start) override {
    return script.chooseFolder(title, start);
  }
  std::optional<QString> chooseFile(const QString& title, const QString& start, const QString& filter) override {
    return script.chooseFile(title, start, filter);
  }
  int showModal(QDialog& form) override { return script.showModal(form); }

  ui::ScriptedDialogs script;
  sale::TfrmPDV* pdv = nullptr;
  std::vector<std::pair<QString, QString>> legendas;
};

}  // namespace

// CTRL_VENDA with a maximum one cent below the sale: [F4] shows the refusal in red while its message is read,
// then clears the product line; the sale stays open and no payment screen opens.
TEST(ProgramaConclusao, ASaleAboveTheMaximumIsRefusedInRedAndTheProductLineCleared) {
  ui::resetTermination();
  shelltest::TempHome home;
  QTemporaryDir locks;
  auto demo = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
  const QString codigos[] = {Barras(demo->db(), 1)};
  demo->db().Disconnect();
  home.writeProgramHome(*demo);

  RoteiroComLegenda roteiro;
  ui::ScriptedDialogs& script = roteiro.script;
  ui::ScopedDialogs scope{roteiro};
  testsupport::EntraComoCaixa(script);
  int antes = 0, depois = 0;
  QString produto, estilo, codigo;
  QStringList telas, telasDepois, mensagens;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    roteiro.pdv = &pdv;
    testsupport::Escaneia(pdv, codigos);
    antes = pdv.Venda.NumeroPedido();
    const Currency total = pdv.Totvenda();
    pdv.Ajustes().Configuracoes.tabela.Chk_MaxVenda = true;
    pdv.Ajustes().Configuracoes.tabela.EDT_MAXVENDA = (total - Currency::FromCents(1)).FormatBR(2);
    telas = script.modalForms();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
    depois = pdv.Venda.NumeroPedido();
    produto = pdv.edt_produto->text();
    estilo = pdv.edt_produto->styleSheet();
    codigo = pdv.EdtCodigo->text();
    telasDepois = script.modalForms();
    mensagens = script.messages();
    roteiro.pdv = nullptr;
    ui::requestTermination();
  });

  EXPECT_EQ(RodaPrograma(home, locks), 0);
  EXPECT_EQ(script.messages(),
            QStringList{QString::fromUtf8("ATENÇÃO - Verifique a venda (Valor da venda acima do permitido)")});
  ASSERT_EQ(roteiro.legendas.size(), 1u);
  EXPECT_EQ(roteiro.legendas[0].first, "Valor da venda acima do permitido");
  EXPECT_EQ(roteiro.legendas[0].second, "color: red;");
  EXPECT_EQ(produto, "");
  EXPECT_EQ(estilo, "");
  EXPECT_EQ(codigo, "");
  EXPECT_EQ(depois, antes) << "the sale stays open";
  EXPECT_EQ(telasDepois, telas) << "no payment screen opened";
  ui::resetTermination();
}
