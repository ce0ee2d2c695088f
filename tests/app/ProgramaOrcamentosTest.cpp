// The whole program offscreen with the demo quotes: [F12] rings a marked quote into the sale (an
// invoiced one is refused), "Vendedor" sets the promoter, [F4] in cash completes the sale and the
// quote is invoiced by it; a quote rung into a sale that is cancelled stays open; a quote still
// being edited is rung only when the operator says so. A connection lost while the search reads closes it for the sale
// form's one notice, with nothing rung.
#include "ShellTestDatabase.h"
#include "tests/platform/ui/QtTestApplication.h"
#include "tests/support/ConclusaoDeTeste.h"
#include "tests/support/CortaConexoes.h"
#include "tests/support/LinhasConsulta.h"
#include "tests/support/ProgramaDeTeste.h"
#include "tests/support/RoteiroVenda.h"

#include "app/LigacaoConclusao.h"
#include "app/LigacaoOrcamentos.h"
#include "customers/orcamentos/TFRM_Pesquisa_Pedidos.h"
#include "db/TerminalSchema.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/TfrmPDV.h"
#include "sale/vendedor/TfrmLocalizarVendedor.h"
#include "shell/startup/Programa.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace programa_orcamentos_test {
namespace {

using namespace morvela;

namespace {

int RodaPrograma(shelltest::TempHome& home, QTemporaryDir& locks) {
  testsupport::ConclusaoDeTeste conclusao;  // made before the form, connected to it
  return testsupport::RodaProgramaDeTeste(
      home, locks, [&conclusao](db::Database& b) { return conclusao.Servicos(b, app::ServicosDosOrcamentos(b)); },
      [&conclusao](sale::TfrmPDV& form, db::Database& banco) {
        conclusao.Liga(form);
        app::LigaOrcamentos(form, banco);
      });
}

std::string Linhas(db::Database& banco, const std::string& sql) { return testsupport::LinhasDaConsulta(banco, sql); }

void Entra(ui::ScriptedDialogs& script, const char* usuario, const char* senha) {
  script.onModal([=](QDialog& f) {
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Usuario"), usuario);
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Usuario"), Qt::Key_Return);
    QTest::keyClicks(f.findChild<QLineEdit*>("Edt_Senha"), senha);
    QTest::keyClick(f.findChild<QLineEdit*>("Edt_Senha"), Qt::Key_Return);
  });
}

// The quote search: the quotes named are marked by a click on their row, then "Selecionar" (F5).
void MarcaOrcamentos(ui::ScriptedDialogs& script, std::vector<int> ids, QString* caption = nullptr,
                     QString* soma = nullptr) {
  script.onModal([=](QDialog& f) {
    auto& tela = dynamic_cast<customers::orcamentos::TFRM_Pesquisa_Pedidos&>(f);
    if (caption) *caption = tela.windowTitle();
    const auto& lista = tela.Modelo().Lista();
    for (int id : ids)
      for (std::size_t i = 0; i < lista.size(); ++i)
        if (lista[i].ID_ORCAMENTO == id) tela.GradeClick(static_cast<int>(i));
    if (soma) *soma = tela.Lbl_Valor_Selecionados->text();
    QTest::keyClick(tela.DBGrid_Orcamentos, Qt::Key_F5);
  });
}

struct Demo {
  Demo() {
    ui::resetTermination();
    banco = std::make_unique<shelltest::ShellTestDatabase>(shelltest::ShellTestDatabase::Content::Demo);
    banco->db().Disconnect();
    home.writeProgramHome(*banco);
  }
  ~Demo() { ui::resetTermination(); }
  shelltest::TempHome home;
  QTemporaryDir locks;
  std::unique_ptr<shelltest::ShellTestDatabase> banco;
};

}  // namespace

TEST(ProgramaOrcamentos, AQuoteRungIntoTheSaleIsInvoicedByItsPayment) {
  Demo demo;
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  Entra(script, "CAIXA", "1234");
  int pedido = 0, itens = 0;
  bool botao = false;
  QString total, cliente, vendedor, promotor, caption, soma;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    pedido = pdv.Venda.NumeroPedido();
    botao = pdv.SpdOrcamentos->isVisibleTo(&pdv) && pdv.SpdOrcamentos->isEnabled();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F12);
    itens = pdv.QuantidadeItens();
    total = pdv.Edt_Total_venda->text();
    cliente = pdv.LbNome->text();
    pdv.SpdAlteraVend->click();
    vendedor = QString::fromStdString(pdv.Venda.Vendedor().nome);
    promotor = QString::fromStdString(pdv.Venda.Promotor().nome);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  // 1001 (48,80 less 2,00 discount and 10,00 paid down) and 1003, which is invoiced already.
  MarcaOrcamentos(script, {1001, 1003}, &caption, &soma);
  script.onModal([](QDialog& f) {
    auto& tela = dynamic_cast<sale::vendedor::TfrmLocalizarVendedor&>(f);
    // A representative is refused and the search stays open; then the promoter.
    const auto& lista = tela.Modelo().Lista();
    for (std::size_t i = 0; i < lista.size(); ++i)
      if (lista[i].TIPOVENDEDOR == "R") tela.DBGrid1->setCurrentCell(static_cast<int>(i), 0);
    tela.OKClick();
    EXPECT_TRUE(tela.isVisible());
    for (std::size_t i = 0; i < lista.size(); ++i)
      if (lista[i].TIPOVENDEDOR == "P") tela.DBGrid1->setCurrentCell(static_cast<int>(i), 0);
    tela.OKClick();
  });
  QString aPagar, desconto;
  script.onModal([&](QDialog& f) {
    auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
    aPagar = tela.Edt_Saldo_Pagar->text();
    desconto = tela.Edt_Total_Desconto->text();
    testsupport::DigitaDinheiro(tela, "50");
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
  });
  script.answerConfirm(true);  // close the register

  EXPECT_EQ(RodaPrograma(demo.home, demo.locks), 0);
  EXPECT_TRUE(script.scriptUsed());
  const QStringList mensagens = script.messages();
  ASSERT_EQ(mensagens.size(), 2) << mensagens.join("|").toStdString();
  EXPECT_TRUE(mensagens[0].contains("O orçamento 1003 já foi faturado")) << mensagens[0].toStdString();
  EXPECT_EQ(mensagens[1], QString::fromUtf8("No PDV só pode ser informado Promotor e Vendedor"));
  EXPECT_TRUE(botao);
  EXPECT_EQ(caption, QString::fromUtf8("Sistema PDV - Pesquisa Orçamentos"));
  EXPECT_EQ(soma, "61,80");  // 36,80 + 25,00: what the list shows of both
  EXPECT_EQ(itens, 2);
  EXPECT_EQ(total, "48,80");
  EXPECT_EQ(cliente, "JOAO PEREIRA DEMONSTRACAO");
  EXPECT_EQ(vendedor, "ANA VENDEDORA");
  EXPECT_EQ(promotor, "BRUNO PROMOTOR");
  EXPECT_EQ(aPagar, "36,80");
  EXPECT_EQ(desconto, "12,00");  // the quote's discount and down payment, on its items

  db::Database banco;
  banco.Connect(demo.banco->params());
  const std::string n = std::to_string(pedido);
  EXPECT_EQ(Linhas(banco,
                   "select FATURADO, NROPED from ORCAMENTO where ID_ORCAMENTO in (1001, 1002, 1003) "
                   "order by ID_ORCAMENTO"),
            "S:" + n + " N:- S:1 ");
  EXPECT_EQ(Linhas(banco,
                   "select ORCAMENTO, NUM_ORC, VL_DESCONTO, VL_TOTAL, CODCLIENTE, CODVENDEDOR, COD_PROMOTOR "
                   "from PEDIDOS where NUMERO = " +
                       n),
            "S:1001:12.00:36.80:2:1:2 ");
  // The 12,00 spread over the lines by value: 29,80 of 48,80 takes 7,33, the rest 4,67.
  EXPECT_EQ(
      Linhas(banco, "select CODPRODUTO, QUANTIDADE, PRECO, DESCONTO from ITENS where NROPED = " + n + " order by SEQ"),
      "1:2:14.900000:7.33 2:1:19.000000:4.67 ");
  EXPECT_EQ(Linhas(banco, "select sum(VALOR) - sum(TROCO) from CAIXA where COD_PEDIDO = " + n), "36.80 ");
}

TEST(ProgramaOrcamentos, AQuoteRungIntoACancelledSaleStaysOpen) {
  Demo demo;
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  Entra(script, "ADMIN", "ADMIN");  // may cancel a sale
  int pedido = 0, itensDepois = -1;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    pedido = pdv.Venda.NumeroPedido();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F12);
    EXPECT_EQ(pdv.QuantidadeItens(), 1);
    pdv.SpCancelaCupomClick();
    itensDepois = pdv.QuantidadeItens();
    // The next sale has no quote of its own.
    EXPECT_TRUE(pdv.Venda.Orcamentos.Vazio());
    EXPECT_FALSE(pdv.Venda.Marcas.Origem_Orcamento);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  MarcaOrcamentos(script, {1002});
  script.answerConfirm(true);  // cancel the sale
  script.answerConfirm(true);  // close the register

  EXPECT_EQ(RodaPrograma(demo.home, demo.locks), 0);
  EXPECT_TRUE(script.scriptUsed());
  EXPECT_EQ(itensDepois, 0);
  db::Database banco;
  banco.Connect(demo.banco->params());
  EXPECT_EQ(Linhas(banco, "select FATURADO, NROPED from ORCAMENTO where ID_ORCAMENTO = 1002"), "N:- ");
  EXPECT_EQ(Linhas(banco, "select count(*) from PEDIDOS where NUM_ORC = 1002"), "0 ");
  EXPECT_NE(pedido, 0);
}

// Every way out of the quote search with a quote marked: "Selecionar" and its [F5] ring it; [Esc], "Sair - Esc" and
// the window's close box (which does what [Esc] does) leave the sale as it was.
TEST(ProgramaOrcamentos, EveryWayOutOfTheQuoteSearchDoesWhatItsKeyDoes) {
  using Tela = customers::orcamentos::TFRM_Pesquisa_Pedidos;
  const struct {
    const char* saida;
    std::function<void(Tela&)> sai;
    int itens;  // the sale's lines afterwards
  } casos[] = {
      {"[F5]", [](Tela& t) { QTest::keyClick(t.DBGrid_Orcamentos, Qt::Key_F5); }, 1},
      {"Selecionar", [](Tela& t) { QTest::mouseClick(t.Btn_Selecionar, Qt::LeftButton); }, 1},
      {"[Esc]", [](Tela& t) { QTest::keyClick(t.DBGrid_Orcamentos, Qt::Key_Escape); }, 0},
      {"Sair - Esc", [](Tela& t) { QTest::mouseClick(t.Btn_Sair, Qt::LeftButton); }, 0},
      {"the close box", [](Tela& t) { t.close(); }, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.saida);
    Demo demo;
    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    Entra(script, "CAIXA", "1234");
    int itens = -1;
    bool fechou = false;
    script.onModal([&](QDialog& f) {
      auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F12);
      itens = pdv.QuantidadeItens();
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
    });
    script.onModal([&](QDialog& f) {
      auto& tela = dynamic_cast<Tela&>(f);
      const auto& lista = tela.Modelo().Lista();
      for (std::size_t i = 0; i < lista.size(); ++i)
        if (lista[i].ID_ORCAMENTO == 1002) tela.GradeClick(static_cast<int>(i));
      ASSERT_EQ(tela.Contador(), 1);
      c.sai(tela);
      fechou = !tela.isVisible();
    });
    script.answerConfirm(true);  // close the register
    EXPECT_EQ(RodaPrograma(demo.home, demo.locks), 0);
    EXPECT_TRUE(fechou);
    EXPECT_EQ(itens, c.itens);
  }
}

TEST(ProgramaOrcamentos, AQuoteStillBeingEditedIsRungOnlyWhenTheOperatorSaysSo) {
  Demo demo;
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  Entra(script, "ADMIN", "ADMIN");  // may cancel a sale
  int itensRecusado = -1, itensAceito = -1;
  script.onModal([&](QDialog& f) {
    auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F12);  // 1004 and 1002: "No" for 1004
    itensRecusado = pdv.QuantidadeItens();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F12);  // 1004 again: "Yes"
    itensAceito = pdv.QuantidadeItens();
    pdv.SpCancelaCupomClick();
    QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
  });
  MarcaOrcamentos(script, {1004, 1002});
  script.answerConfirm(false);
  MarcaOrcamentos(script, {1004});
  script.answerConfirm(true);
  script.answerConfirm(true);  // cancel the sale
  script.answerConfirm(true);  // close the register

  EXPECT_EQ(RodaPrograma(demo.home, demo.locks), 0);
  EXPECT_TRUE(script.scriptUsed());
  EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
  EXPECT_EQ(itensRecusado, 1) << "only 1002";
  EXPECT_EQ(itensAceito, 2);
  const QString pergunta = QString::fromUtf8(
      "O orçamento 1004 ainda está em edição na retaguarda e pode mudar. Deseja carregá-lo assim mesmo?");
  int perguntas = 0;
  for (const ui::DialogCall& c : script.calls())
    if (c.kind == ui::DialogCall::Kind::Confirm && c.text == pergunta) ++perguntas;
  EXPECT_EQ(perguntas, 2);
}

// Where the connection is cut on the road of [F12]: before the search opens (the day's quotes read), at a search typed
// (Enter in its edit), and at a quote clicked (its items read).
enum class CorteNoOrcamento { Abertura, Pesquisa, Clique };

// The cut met: no message, the sale form's notice once, nothing of a quote in the sale; after [Reconectar] the sale is
// still open under its number, [F12] loads quote 1001 and the sale paid invoices it once.
TEST(ProgramaOrcamentos, ALostConnectionInTheQuoteSearchClosesItForTheSaleFormsNotice) {
  for (const CorteNoOrcamento corte :
       {CorteNoOrcamento::Abertura, CorteNoOrcamento::Pesquisa, CorteNoOrcamento::Clique}) {
    SCOPED_TRACE(static_cast<int>(corte));
    Demo demo;
    auto corta = [&] { testsupport::CortaAsOutrasConexoes(demo.banco->params()); };
    ui::ScriptedDialogs script;
    ui::ScopedDialogs scope{script};
    Entra(script, "CAIXA", "1234");
    int pedido = 0, pedidoDepois = 0, itensDepois = -1, itensFim = -1;
    bool abertaDepois = false;
    script.onModal([&](QDialog& f) {
      auto& pdv = dynamic_cast<sale::TfrmPDV&>(f);
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F1);
      pedido = pdv.Venda.NumeroPedido();
      if (corte == CorteNoOrcamento::Abertura) corta();
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F12);  // meets the cut; the notice reconnects
      abertaDepois = pdv.Venda.Aberta();
      pedidoDepois = pdv.Venda.NumeroPedido();
      itensDepois = pdv.QuantidadeItens();
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F12);  // the search again: 1001 loaded
      itensFim = pdv.QuantidadeItens();
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F4);
      QTest::keyClick(pdv.EdtCodigo, Qt::Key_F9);
    });
    if (corte != CorteNoOrcamento::Abertura)
      script.onModal([&](QDialog& f) {
        auto& tela = dynamic_cast<customers::orcamentos::TFRM_Pesquisa_Pedidos&>(f);
        if (corte == CorteNoOrcamento::Pesquisa) {
          QTest::keyClicks(tela.Edt_Pesquisa, "1001");
          corta();
          QTest::keyClick(tela.Edt_Pesquisa, Qt::Key_Return);
        } else {
          corta();
          emit tela.DBGrid_Orcamentos->cellClicked(0, 0);
        }
        EXPECT_FALSE(tela.isVisible()) << "the search closed on the cut";
      });
    int avisos = 0;
    script.onModal([&](QDialog& f) {
      ++avisos;
      EXPECT_STREQ(f.metaObject()->className(), "morvela::sale::TFormAvisoPerdaConexao");
      if (auto* b = f.findChild<QPushButton*>("BtnReconectar")) b->click();
    });
    MarcaOrcamentos(script, {1001});
    script.onModal([](QDialog& f) {
      auto& tela = dynamic_cast<payment::TFrmFormaPagamento_API&>(f);
      testsupport::DigitaDinheiro(tela, "50");
      QTest::keyClick(tela.DBG_Forma, Qt::Key_F4);
    });
    script.answerConfirm(true);  // close the register

    EXPECT_EQ(RodaPrograma(demo.home, demo.locks), 0);
    EXPECT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
    EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("|").toStdString();
    EXPECT_EQ(avisos, 1);
    EXPECT_TRUE(abertaDepois);
    EXPECT_EQ(pedidoDepois, pedido);
    EXPECT_EQ(itensDepois, 0) << "nothing of a quote was rung";
    EXPECT_EQ(itensFim, 2);

    db::Database banco;
    banco.Connect(demo.banco->params());
    const std::string n = std::to_string(pedido);
    EXPECT_EQ(Linhas(banco, "select FATURADO, NROPED from ORCAMENTO where ID_ORCAMENTO = 1001"), "S:" + n + " ");
    EXPECT_EQ(Linhas(banco, "select ORCAMENTO, NUM_ORC, VL_TOTAL from PEDIDOS where NUMERO = " + n), "S:1001:36.80 ");
  }
}

}  // namespace
}  // namespace programa_orcamentos_test
