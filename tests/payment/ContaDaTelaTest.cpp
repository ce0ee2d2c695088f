// The payment screen's figures on the real road: the sale form with its completion as the program wires it, the
// payment screen driven by its keys, the TEF library's file exchange with the provider double, the embedded
// database and the NFC-e built from the stored sale. Whatever the sale's shape (line discounts, an order discount,
// a voucher, the card provider's discount, the service fee, a tax the note adds on top of an item), the amount due
// the screen showed is what the cash rows kept, the order's total, the sum of its rows net and the note's vNF; and a
// discount the completion would refuse is refused on the screen, before anything is charged.
#include "tests/platform/ui/QtTestApplication.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <string>

#include "NotaTeste.h"
#include "PagamentoPelaTela.h"
#include "ShellTestDatabase.h"
#include "VendaTeste.h"
#include "WriterTestSupport.h"
#include "app/LigacaoItens.h"
#include "fiscal/document/XmlElementRules.h"
#include "nfce/MontaNFCe.h"
#include "payment/screen/DialogosTEF.h"
#include "payment/screen/TFRM_Entra_Vale_Troca.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedDialogs.h"
#include "platform/ui/Termination.h"
#include "sale/comandos/TFrm_Entra_Desconto.h"
#include "tef-double/TefDouble.h"
#include "tests/support/FormularioComCliente.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

namespace conta_da_tela_test {
namespace {

using namespace morvela;
using payment::Botao;
using payment::TFrmFormaPagamento_API;
using tefdouble::Caso;

Currency BR(const std::string& t) { return Currency::ParseBR(t); }
Currency Ponto(const std::string& t) { return Currency::ParsePlain(t); }

class ContaDaTela : public testsupport::PagamentoPelaTela {
 protected:
  ContaDaTela() : PagamentoPelaTela("PERC_SERVICO = 10, USA_CARDAPIO = 'N'") {}

  // The order discount's panel ([F5] percent, [F6] value) given `valor`.
  static void Desconto(TFrmFormaPagamento_API& t, Qt::Key k, const char* valor) {
    Tecla(t, k);
    QLineEdit* e = k == Qt::Key_F6 ? t.Edt_desconto_real : t.Edt_desconto;
    e->clear();
    QTest::keyClicks(e, valor);
    QTest::keyClick(e, Qt::Key_Return);
  }
  // The next card inclusion: a credit card for the amount proposed.
  void Credito() {
    script.onModal([](QDialog& f) {
      auto& d = dynamic_cast<payment::TFormIncluirPagamento_API&>(f);
      d.cbFormaPagamento->setCurrentIndex(0);
      d.btConfirmar->click();
    });
  }
  // One figure: the amount due on the screen = Σ CAIXA less the change = PEDIDOS.VL_TOTAL = Σ ITENS net (with the
  // tax the note adds on top of them) = the note's vNF, whose payments less its change are that amount too.
  void UmaFigura(int pedido) {
    const testsupport::ContasDaVendaGravada c = testsupport::ContasDaVenda(Db(), pedido);
    EXPECT_FALSE(devido.IsZero()) << "the screen showed nothing due";
    EXPECT_EQ(c.caixa, devido) << "the cash rows less the change";
    EXPECT_EQ(c.vlTotal, devido) << "PEDIDOS.VL_TOTAL";
    EXPECT_EQ(c.itensLiquidos + c.itensImposto, devido) << "the rows net";
    const std::string xml = Nota(421);
    if (xml.empty()) return;
    fiscal::test::XmlLido x(xml);
    EXPECT_EQ(Ponto(x.Texto("//n:total/n:ICMSTot/n:vNF")), devido) << xml;
    Currency vPag;
    for (const std::string& p : x.Todos("//n:pag/n:detPag/n:vPag")) vPag += Ponto(p);
    const std::string vTroco = x.Texto("//n:pag/n:vTroco");
    const Currency trocoNota = vTroco == "<ausente>" ? Currency() : Ponto(vTroco);
    EXPECT_EQ(trocoNota, trocoNaTela) << xml;
    EXPECT_EQ(vPag - trocoNota, devido) << xml;
  }

  std::string Texto(const std::string& sql) {
    db::Query q(Db());
    q.SQL.Add(sql);
    q.Open();
    return q.Eof() ? std::string() : q.FieldByName("V").AsString();
  }
};

// The shapes of a sale, each rung on the form and paid on the screen by its keys.
TEST_F(ContaDaTela, WhatTheScreenAsksIsWhatTheOrderTheRowsTheCashAndTheNoteSay) {
  struct Forma {
    const char* nome;
    int produto;
    int tipoDesconto;       // of the line's own discount: -1 none, 0 percent, 1 value
    const char* desconto;   // the line's own discount
    bool servico;           // COBRA_SERVICO: 10 % of the products
    const char* empresa;    // "2": the company of the regular regime (an ICMS-ST item adds to the note)
    Qt::Key teclaDesconto;  // [F5] / [F6]: the order discount, Qt::Key_unknown none
    const char* valorDesconto;
    const char* vale;          // the exchange voucher ([F7])
    bool cartao;               // paid by a credit card (else the rest in cash)
    long long descontoCartao;  // the card provider's discount, in cents
  };
  const Forma formas[] = {
      {"line discount of 0,52", 1, 1, "0,52", false, "1", Qt::Key_unknown, nullptr, nullptr, false, 0},
      {"line discount of 16 %", 48, 0, "16", false, "1", Qt::Key_unknown, nullptr, nullptr, false, 0},
      {"order discount of 1,35 ([F6])", 48, -1, nullptr, false, "1", Qt::Key_F6, "1,35", nullptr, false, 0},
      {"order discount of 5 % ([F5])", 48, -1, nullptr, false, "1", Qt::Key_F5, "5", nullptr, false, 0},
      {"exchange voucher 501 (15,00)", 48, -1, nullptr, false, "1", Qt::Key_unknown, nullptr, "501", false, 0},
      {"the card provider's discount of 0,35", 48, -1, nullptr, false, "1", Qt::Key_unknown, nullptr, nullptr, true,
       35},
      {"service fee of 10 %", 48, -1, nullptr, true, "1", Qt::Key_unknown, nullptr, nullptr, false, 0},
      {"line discount and the service fee", 48, 1, "2,00", true, "1", Qt::Key_unknown, nullptr, nullptr, false, 0},
      {"order discount and the service fee", 48, -1, nullptr, true, "1", Qt::Key_F6, "3,00", nullptr, false, 0},
      {"ICMS-ST item (CST 10)", 48, -1, nullptr, false, "2", Qt::Key_unknown, nullptr, nullptr, false, 0},
      {"ICMS-ST item and an order discount", 48, -1, nullptr, false, "2", Qt::Key_F6, "1,00", nullptr, false, 0},
      {"ICMS-ST item and a line discount", 48, 1, "1,00", false, "2", Qt::Key_unknown, nullptr, nullptr, false, 0},
      {"ICMS-ST item paid by card", 48, -1, nullptr, false, "2", Qt::Key_unknown, nullptr, nullptr, true, 0},
  };
  for (const Forma& f : formas) {
    SCOPED_TRACE(f.nome);
    script.clear();
    if (std::string(f.empresa) == "2") {
      // The product made a CST 10 item with its ST base (40 % MVA, 18 % ST rate), as the regular regime sells it.
      exec(
          "update PRODUTOS set CST = '10', NCM = '22021000', ICMS = 17, ICMS_BC_MOD = '3', ICMS_BC_ST_MOD = '4', "
          "ICMS_REDUCAO = 0, ICMS_PMVAST = 40, ICMS_ALIQ_ST = 18, PERC_ST = 0 where CODIGO = 48");
      Db().CommitRetaining();
    }
    v.form.Ajustes().Configuracoes.tabela.chk_servico = f.servico;
    exec(std::string("update TBCONFIGURACOES set COBRA_SERVICO = '") + (f.servico ? "S" : "N") + "'");
    Db().CommitRetaining();
    v.form.Codigo_Empresa = f.empresa;
    Vende(f.produto, f.tipoDesconto, f.desconto);
    const bool cartao = f.cartao;
    if (cartao)
      tef.Enfileira(f.descontoCartao > 0 ? tefdouble::Roteiro{.caso = Caso::Desconto, .centavos = f.descontoCartao}
                                         : tefdouble::Roteiro{.caso = Caso::Aprova});
    Currency aPagarAoAbrir;
    const int pedido = Paga(
        [&](TFrmFormaPagamento_API& t) {
          aPagarAoAbrir = t.Pagamento().Vl_Pagar;
          if (f.teclaDesconto != Qt::Key_unknown) Desconto(t, f.teclaDesconto, f.valorDesconto);
          if (f.vale) Tecla(t, Qt::Key_F7);
          if (cartao)
            Tecla(t, Qt::Key_F2);  // the card pays the balance and the sale is finished
          else
            Tecla(t, Qt::Key_F8);  // the rest in cash, then [F4]
        },
        [&] {
          if (f.vale) Vale(f.vale);
          if (cartao) Credito();
        });
    EXPECT_TRUE(script.modalForms().join("|").contains("FormaPagamento"))
        << script.modalForms().join("|").toStdString();
    EXPECT_EQ(Texto("select FATURADO as V from PEDIDOS where NUMERO = " + std::to_string(pedido)), "S")
        << script.messages().join("|").toStdString();
    UmaFigura(pedido);
    if (std::string(f.empresa) == "2") {
      // The tax the note adds is in the amount the screen asked from the start.
      const testsupport::ContasDaVendaGravada c = testsupport::ContasDaVenda(Db(), pedido);
      EXPECT_GT(c.itensImposto, Currency()) << "no ICMS-ST on the item";
      if (f.teclaDesconto == Qt::Key_unknown) EXPECT_EQ(aPagarAoAbrir, devido);
    }
    if (f.servico) {
      db::Query q(Db());
      q.SQL.Add("select TX_SERVICO from PEDIDOS where NUMERO = :P");
      q.ParamByName("P").AsInteger(pedido);
      q.Open();
      EXPECT_GT(q.FieldByName("TX_SERVICO").AsCurrency(), Currency()) << "no service fee charged";
    }
    if (f.descontoCartao > 0) EXPECT_EQ(aPagarAoAbrir - devido, Currency::FromCents(f.descontoCartao));
  }
}

// An exchange voucher above what the items are worth would be refused by the completion once the sale is paid
// (its discount above the rows): the screen refuses it when it is given, with the completion's message, deducts
// nothing, and the sale is paid and stored for what its items are worth.
TEST_F(ContaDaTela, AVoucherAboveTheItemsIsRefusedWhenItIsGivenNotAfterThePayment) {
  Vende(1);
  Currency aPagarAoAbrir, troca;
  bool painel = true;
  const int pedido = Paga(
      [&](TFrmFormaPagamento_API& t) {
        aPagarAoAbrir = t.Pagamento().Vl_Pagar;
        ASSERT_LT(aPagarAoAbrir, BR("15,00")) << "the sale must be worth less than the voucher";
        Tecla(t, Qt::Key_F7);
        troca = t.Pagamento().Vl_Troca;
        painel = t.Pagamento().PainelValeVisivel;
        Tecla(t, Qt::Key_F8);
      },
      [&] { Vale("501"); });  // 15,00
  const QString mensagens = script.messages().join("|");
  EXPECT_TRUE(mensagens.contains("Erro PDV 20127")) << mensagens.toStdString();
  EXPECT_FALSE(mensagens.contains(QString::fromUtf8("a venda não foi concluída"))) << mensagens.toStdString();
  EXPECT_TRUE(troca.IsZero());
  EXPECT_FALSE(painel) << "the voucher's panel stayed on the screen";
  EXPECT_EQ(devido, aPagarAoAbrir);
  EXPECT_EQ(Texto("select FATURADO as V from PEDIDOS where NUMERO = " + std::to_string(pedido)), "S");
  EXPECT_EQ(Texto("select VALE_RECEBIDO as V from TROCA where ID_TROCA = 501"), "N") << "the refused voucher was used";
  UmaFigura(pedido);
}

// An order discount between what the items are worth and what the sale charges with its fee: the old screen took
// it and the completion refused the paid sale; now the screen refuses it with the completion's message.
TEST_F(ContaDaTela, AnOrderDiscountAboveTheItemsButBelowTheFeeIsRefusedOnTheScreen) {
  v.form.Ajustes().Configuracoes.tabela.chk_servico = true;
  exec("update TBCONFIGURACOES set COBRA_SERVICO = 'S'");
  Db().CommitRetaining();
  Vende(48);  // 15,35 and 1,54 of fee
  Currency desconto;
  const int pedido = Paga([&](TFrmFormaPagamento_API& t) {
    Desconto(t, Qt::Key_F6, "16,00");
    desconto = t.Pagamento().Desconto_Total;
    Tecla(t, Qt::Key_F8);
  });
  const QString mensagens = script.messages().join("|");
  EXPECT_TRUE(mensagens.contains("Erro PDV 20127")) << mensagens.toStdString();
  EXPECT_TRUE(desconto.IsZero());
  EXPECT_EQ(devido, BR("16,89"));
  EXPECT_EQ(Texto("select FATURADO as V from PEDIDOS where NUMERO = " + std::to_string(pedido)), "S");
  UmaFigura(pedido);
}

}  // namespace
}  // namespace conta_da_tela_test
