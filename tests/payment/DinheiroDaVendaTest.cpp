// The sale's money on the whole road, on the real parts: the sale form with its completion as the program wires
// it, the payment screen driven by its keys, the TEF library's file exchange with the provider double, the
// embedded database, the NFC-e built from the stored sale and checked against the schema packages, and both
// closing reports read from the rows the sale left. Whatever the mix, the rows less the change are the sale, the
// change is on the cash row, the note's payments less its change are its total and each payment is what paid it,
// and every kind of money taken is on a line of the reports.
#include "tests/platform/ui/QtTestApplication.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>

#include "NotaTeste.h"
#include "PagamentoPelaTela.h"
#include "ShellTestDatabase.h"
#include "VendaTeste.h"
#include "WriterTestSupport.h"
#include "app/LigacaoItens.h"
#include "app/LigacaoReceber.h"
#include "cash/FigurasCaixa.h"
#include "cash/TfrmMenuFiscal.h"
#include "customers/receber/TFrm_Listagem_Contas_Receber.h"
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

namespace dinheiro_da_venda_test {
namespace {

using namespace morvela;
using payment::Botao;
using payment::TFrmFormaPagamento_API;
using tefdouble::Caso;

Currency BR(const std::string& t) { return Currency::ParseBR(t); }
Currency Ponto(const std::string& t) { return Currency::ParsePlain(t); }

struct LinhaCaixa {
  int forma = 0;
  std::string tipo, desc, nsu, tef;
  Currency valor, troco;
};

// What the closing reports show for one kind, and their cash figures.
struct Relatorio {
  std::map<int, Currency> especies;  // code -> the line's amount (VALOR less TROCO)
  cash::FigurasCaixa f;
};

class DinheiroDaVenda : public testsupport::PagamentoPelaTela {
 protected:
  DinheiroDaVenda() {
    filtro.dia = db::Date(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    filtro.terminal = cash::NumeroTerminal(v.form.Venda.Terminal.pdv);
    filtro.operador = cash::NumeroTerminal(v.form.Venda.Operador.codOperador);
  }

  static void Digita(TFrmFormaPagamento_API& t, int tpag, const std::string& valor) {
    const int linha = t.Pagamento().LinhaDoTPag(tpag);
    ASSERT_GE(linha, 0) << "no kind of tPag " << tpag;
    t.DBG_Forma->setCurrentCell(linha, 1);
    QTest::keyClicks(t.DBG_Forma, QString::fromStdString(valor));
    QTest::keyClick(t.DBG_Forma, Qt::Key_Return);
  }
  // The next card inclusion: type `indice` of the dialog (0 credit, 1 debit, 2 PIX / wallet) and the amount
  // (zero: the one proposed).
  void Cartao(int indice, Currency valor = {}) {
    script.onModal([=](QDialog& f) {
      auto& d = dynamic_cast<payment::TFormIncluirPagamento_API&>(f);
      d.cbFormaPagamento->setCurrentIndex(indice);
      if (!valor.IsZero()) d.seValorPagar->setText(QString::number(valor.Scaled() / 100));
      d.btConfirmar->click();
    });
  }
  std::vector<LinhaCaixa> Linhas(int pedido) {
    db::Query q(Db());
    q.SQL.Add("select COD_FORMA_PAG, TIPO, DESC_TIPO, VALOR, TROCO, NUM_NSU, TEF from CAIXA where COD_PEDIDO = :P");
    q.SQL.Add("order by CODIGO");
    q.ParamByName("P").AsInteger(pedido);
    q.Open();
    std::vector<LinhaCaixa> r;
    for (; !q.Eof(); q.Next())
      r.push_back({q.FieldByName("COD_FORMA_PAG").AsInteger(), q.FieldByName("TIPO").AsString(),
                   q.FieldByName("DESC_TIPO").AsString(), q.FieldByName("NUM_NSU").AsString(),
                   q.FieldByName("TEF").AsString(), q.FieldByName("VALOR").AsCurrency(),
                   q.FieldByName("TROCO").AsCurrency()});
    return r;
  }
  Currency TotalDoPedido(int pedido) {
    db::Query q(Db());
    q.SQL.Add("select VL_TOTAL from PEDIDOS where NUMERO = :P");
    q.ParamByName("P").AsInteger(pedido);
    q.Open();
    return q.FieldByName("VL_TOTAL").AsCurrency();
  }

  Relatorio Dia() { return Le(cash::CalculaFechamentoDia(Db(), filtro)); }
  Relatorio Turno() { return Le(cash::CalculaFechamentoTurno(Db(), filtro)); }
  // The line of kind `codigo` (0,00 when the report has none).
  static Currency Linha(const Relatorio& r, int codigo) {
    const auto i = r.especies.find(codigo);
    return i == r.especies.end() ? Currency() : i->second;
  }
  static Relatorio Le(cash::FigurasCaixa f) {
    Relatorio r;
    for (const auto& l : f.especies) r.especies[l.codigo] = l.Liquido();
    r.f = std::move(f);
    return r;
  }

  // The money every sale obeys: the rows that paid it less the change are the order's total and the amount due
  // on the screen; the note's total is that amount, its payments less its change too, its change the change
  // given.
  void ConfereVenda(int pedido, const std::string& xml) {
    Currency pago, troco;
    for (const LinhaCaixa& l : Linhas(pedido)) {
      if (l.tipo != "C" || l.desc == "ACRESCIMO TEF") continue;
      pago += l.valor;
      troco += l.troco;
    }
    const Currency saques = Saques(pedido);
    EXPECT_EQ(pago - troco - saques, TotalDoPedido(pedido)) << "rows less the change";
    EXPECT_EQ(devido, TotalDoPedido(pedido)) << "amount due on the screen";
    EXPECT_EQ(troco, trocoNaTela);
    if (xml.empty()) return;
    fiscal::test::XmlLido x(xml);
    EXPECT_EQ(Ponto(x.Texto("//n:total/n:ICMSTot/n:vNF")), devido) << xml;
    Currency vPag;
    for (const std::string& p : x.Todos("//n:pag/n:detPag/n:vPag")) vPag += Ponto(p);
    const std::string vTroco = x.Texto("//n:pag/n:vTroco");
    const Currency trocoNota = vTroco == "<ausente>" ? Currency() : Ponto(vTroco);
    EXPECT_EQ(trocoNota, troco) << xml;
    EXPECT_EQ(vPag - trocoNota, devido) << xml;
  }
  Currency Saques(int pedido) {
    Currency s;
    for (const LinhaCaixa& l : Linhas(pedido))
      if (l.tipo == "S") s += l.valor;
    return s;
  }

  cash::FiltroCaixa filtro;
};

// The two plans the random shop day shrank its faults to: a line discount, then a declined card, then the order
// discount; a line discount, then the exchange voucher. The sale takes one kind of discount: on the screen the
// other kinds' keys are off on every road, a key pressed opens nothing, and the note is the money taken.
TEST_F(DinheiroDaVenda, ALineDiscountLeavesTheOrderDiscountAndTheVoucherOffOnEveryRoad) {
  struct Plano {
    const char* nome;
    int tipo;  // of the line discount: 0 percent, 1 value
    const char* desconto;
    bool cartaoRecusado;
    Qt::Key tecla;  // the other discount's key
  };
  const Plano planos[] = {
      {"DISC_ITEM P 16 / CARD declined / ODISC 0,67", 0, "16", true, Qt::Key_F6},
      {"DISC_ITEM P 16 / CARD declined / ODISC 5 %", 0, "16", true, Qt::Key_F5},
      {"DISC_ITEM 0,52 / XVOUCHER 501", 1, "0,52", false, Qt::Key_F7},
  };
  for (const Plano& p : planos) {
    SCOPED_TRACE(p.nome);
    script.clear();
    Vende(1, p.tipo, p.desconto);
    if (p.cartaoRecusado) tef.Enfileira({.caso = Caso::Nega});
    bool f5 = true, f6 = true, f7 = true, painel = true;
    const int pedido = Paga(
        [&](TFrmFormaPagamento_API& t) {
          if (p.cartaoRecusado) Tecla(t, Qt::Key_F2);
          f5 = t.BotaoDe(Botao::F5)->isEnabled();
          f6 = t.BotaoDe(Botao::F6)->isEnabled();
          f7 = t.BotaoDe(Botao::F7)->isEnabled();
          Tecla(t, p.tecla);
          painel = t.P_Desconto_Real->isVisible() || t.P_Desconto->isVisible();
          if (painel) {
            QLineEdit* e = p.tecla == Qt::Key_F6 ? t.Edt_desconto_real : t.Edt_desconto;
            e->clear();
            QTest::keyClicks(e, p.tecla == Qt::Key_F6 ? "0,67" : "5");
            QTest::keyClick(e, Qt::Key_Return);
          }
          Digita(t, payment::kTPagDinheiro, "10");
          Tecla(t, Qt::Key_F4);
        },
        [&] {
          if (p.cartaoRecusado) Cartao(0);
          // Should the key open the voucher dialog, the cashier types the voucher.
          if (p.tecla == Qt::Key_F7) Vale("501");
        });
    EXPECT_FALSE(f5);
    EXPECT_FALSE(f6);
    EXPECT_FALSE(f7);
    EXPECT_FALSE(painel) << "the order discount's panel opened";
    if (p.tecla == Qt::Key_F7)
      EXPECT_FALSE(script.modalForms().join("|").contains("Vale_Troca")) << "the voucher dialog opened";
    else
      EXPECT_TRUE(script.scriptUsed()) << script.modalForms().join("|").toStdString();
    script.clear();
    ConfereVenda(pedido, Nota(321));
  }
}

// Without line discounts the sale still takes one kind: an order discount leaves the voucher off, a voucher the
// order discount; and the money is the one the screen showed.
TEST_F(DinheiroDaVenda, AnOrderDiscountAndAnExchangeVoucherExcludeEachOther) {
  for (const bool valeAntes : {false, true}) {
    SCOPED_TRACE(valeAntes ? "voucher, then [F6]" : "[F6], then the voucher");
    script.clear();
    Vende(48);  // 15,35
    bool outra = true;
    const int pedido = Paga(
        [&](TFrmFormaPagamento_API& t) {
          if (valeAntes) {
            Tecla(t, Qt::Key_F7);
            outra = t.BotaoDe(Botao::F6)->isEnabled() || t.BotaoDe(Botao::F5)->isEnabled();
          } else {
            Tecla(t, Qt::Key_F6);
            t.Edt_desconto_real->clear();
            QTest::keyClicks(t.Edt_desconto_real, "0,50");
            QTest::keyClick(t.Edt_desconto_real, Qt::Key_Return);
            outra = t.BotaoDe(Botao::F7)->isEnabled();
          }
          Digita(t, payment::kTPagDinheiro, "100");
          Tecla(t, Qt::Key_F4);
        },
        [&] {
          if (valeAntes) Vale("501");  // 15,00
        });
    EXPECT_FALSE(outra);
    ConfereVenda(pedido, Nota(321));
  }
}

// Change is given in cash: half by credit card and the rest in cash with 5,00 over; 5,00 PIX and the rest in cash
// with change. The change is on the cash row, each kind's row is what it paid, the note's detPag of each kind its
// row's amount, and the reports' line of each kind what it paid (the cash line less the change).
TEST_F(DinheiroDaVenda, TheChangeIsOnTheCashRowAndEachKindsLineIsWhatItPaid) {
  struct Mistura {
    const char* nome;
    int tpag;     // the kind beside cash, typed on its row
    bool metade;  // half the sale (else 5,00)
  };
  for (const Mistura& m : {Mistura{"credit card half", 3, true}, Mistura{"PIX 5,00", 17, false}}) {
    SCOPED_TRACE(m.nome);
    script.clear();
    const Relatorio dia0 = Dia(), turno0 = Turno();
    Vende(3);
    Currency outra, dinheiro;
    int codigoOutra = 0;
    const int pedido = Paga([&](TFrmFormaPagamento_API& t) {
      const Currency saldo = t.Pagamento().Vl_saldo;
      outra = m.metade ? Currency::FromCents(saldo.Scaled() / 200) : BR("5,00");
      dinheiro = saldo - outra + BR("5,00");
      codigoOutra = t.Pagamento().Formas()[static_cast<std::size_t>(t.Pagamento().LinhaDoTPag(m.tpag))].CODIGO;
      Digita(t, m.tpag, outra.FormatBRNoGrouping());
      Digita(t, payment::kTPagDinheiro, dinheiro.FormatBRNoGrouping());
      Tecla(t, Qt::Key_F4);
    });
    const std::vector<LinhaCaixa> linhas = Linhas(pedido);
    ASSERT_EQ(linhas.size(), 2u);
    for (const LinhaCaixa& l : linhas) {
      EXPECT_EQ(l.valor, l.forma == 1 ? dinheiro : outra) << l.forma;
      EXPECT_EQ(l.troco, l.forma == 1 ? BR("5,00") : Currency()) << l.forma;
    }
    const std::string xml = Nota(321);
    ConfereVenda(pedido, xml);
    fiscal::test::XmlLido x(xml);
    const char* tPag = m.tpag == 3 ? "03" : "17";
    EXPECT_EQ(Ponto(x.Texto("//n:detPag[n:tPag='01']/n:vPag")), dinheiro);
    EXPECT_EQ(Ponto(x.Texto(std::string("//n:detPag[n:tPag='") + tPag + "']/n:vPag")), outra);
    const Relatorio dia = Dia(), turno = Turno();
    for (const Relatorio* r : {&dia, &turno}) {
      const Relatorio& antes = r == &dia ? dia0 : turno0;
      EXPECT_EQ(Linha(*r, codigoOutra) - Linha(antes, codigoOutra), outra);
      EXPECT_EQ(Linha(*r, 1) - Linha(antes, 1), dinheiro - BR("5,00"));
      EXPECT_EQ(r->f.dinheiroVendas - antes.f.dinheiroVendas, dinheiro - BR("5,00"));
      EXPECT_EQ(r->f.totalDinheiro - antes.f.totalDinheiro, dinheiro - BR("5,00"));
      EXPECT_EQ(r->f.totalMovimento - antes.f.totalMovimento, TotalDoPedido(pedido));
    }
    EXPECT_EQ(dia.f.totalVendas - dia0.f.totalVendas, TotalDoPedido(pedido));
  }
}

// A debit card with a withdrawal, and a card the provider approved with a surcharge: neither is a payment of the
// note. The card's row keeps the whole charge (with the withdrawal's cash-out row) or the surcharge as a row of
// its own, so the reports' card line is what the card was charged; the note's card payment is what paid it, with
// no change where none was given.
TEST_F(DinheiroDaVenda, AWithdrawalOrASurchargeIsNoPaymentOfTheNote) {
  struct Carta {
    const char* nome;
    int indice;        // in the inclusion dialog: 0 credit, 1 debit
    const char* tPag;  // the card's on the note
    int codigo;        // its kind
    bool saque;        // else a surcharge
  };
  for (const Carta& k : {Carta{"debit with a 20,00 withdrawal", 1, "04", 4, true},
                         Carta{"credit with a 0,50 surcharge", 0, "03", 3, false}}) {
    SCOPED_TRACE(k.nome);
    script.clear();
    const Relatorio dia0 = Dia(), turno0 = Turno();
    Vende(48);
    const Currency total = v.form.Totvenda();
    const Currency extra = k.saque ? BR("20,00") : BR("0,50");
    if (k.saque)
      tef.Enfileira({.caso = Caso::Saque, .centavos = 2000});
    else
      tef.Enfileira({.caso = Caso::AprovaParcial, .centavos = (total + extra).Scaled() / 100});
    const int pedido = Paga([&](TFrmFormaPagamento_API& t) { Tecla(t, Qt::Key_F2); }, [&] { Cartao(k.indice); });
    ASSERT_TRUE(tef.Violacoes().empty());
    const std::vector<LinhaCaixa> linhas = Linhas(pedido);
    Currency cartao;
    for (const LinhaCaixa& l : linhas)
      if (l.tipo == "C") {
        EXPECT_EQ(l.forma, k.codigo);
        cartao += l.valor;
      }
    EXPECT_EQ(cartao, total + extra) << "the card's charge";
    EXPECT_EQ(Saques(pedido), k.saque ? extra : Currency());

    const std::string xml = Nota(321);
    ConfereVenda(pedido, xml);
    fiscal::test::XmlLido x(xml);
    ASSERT_EQ(x.Quantos("//n:pag/n:detPag"), 1) << xml;
    EXPECT_EQ(x.Texto("//n:detPag/n:tPag"), k.tPag);
    EXPECT_EQ(Ponto(x.Texto("//n:detPag/n:vPag")), total) << xml;
    EXPECT_NE(x.Texto("//n:detPag/n:card/n:cAut"), "<ausente>") << xml;

    const Relatorio dia = Dia(), turno = Turno();
    for (const Relatorio* r : {&dia, &turno}) {
      const Relatorio& antes = r == &dia ? dia0 : turno0;
      EXPECT_EQ(Linha(*r, k.codigo) - Linha(antes, k.codigo), total + extra) << "the card's line";
      EXPECT_EQ(r->f.saqueTEF - antes.f.saqueTEF, k.saque ? extra : Currency());
      EXPECT_EQ(r->f.totalDinheiro - antes.f.totalDinheiro, k.saque ? -extra : Currency()) << "the drawer";
      EXPECT_EQ(r->f.movimentoTEF - antes.f.movimentoTEF, total + extra);
    }
    EXPECT_EQ(dia.f.totalVendas - dia0.f.totalVendas, total) << "Total em Vendas";
  }
}

// A PIX through the card provider (a wallet) pays part of the sale and the rest is typed on the PIX row: each
// cash row has its own transaction's number (the typed one none), and each payment of the note its own.
TEST_F(DinheiroDaVenda, APixTypedBesideAWalletPaymentHasNoneOfTheWalletsNumber) {
  Vende(48);
  const Currency total = v.form.Totvenda();
  tef.Enfileira({.caso = Caso::Aprova});
  const int pedido = Paga(
      [&](TFrmFormaPagamento_API& t) {
        Tecla(t, Qt::Key_F2);
        Digita(t, 17, total.FormatBRNoGrouping());
        Tecla(t, Qt::Key_F4);
      },
      [&] { Cartao(2, BR("5,00")); });
  ASSERT_EQ(tef.Transacoes().size(), 1u);
  const std::string nsu = tef.Transacoes().at(0).nsu;
  const std::vector<LinhaCaixa> linhas = Linhas(pedido);
  ASSERT_EQ(linhas.size(), 2u);
  std::map<std::string, LinhaCaixa> porNsu;
  for (const LinhaCaixa& l : linhas) porNsu[l.nsu] = l;
  ASSERT_EQ(porNsu.size(), 2u) << "two rows with the same transaction number";
  ASSERT_TRUE(porNsu.count(nsu));
  EXPECT_EQ(porNsu[nsu].valor, BR("5,00"));
  EXPECT_EQ(porNsu[nsu].tef, "S");
  ASSERT_TRUE(porNsu.count(""));
  EXPECT_EQ(porNsu[""].valor, total - BR("5,00"));
  EXPECT_EQ(porNsu[""].tef, "N");

  const std::string xml = Nota(321);
  ConfereVenda(pedido, xml);
  fiscal::test::XmlLido x(xml);
  EXPECT_EQ(x.Quantos("//n:detPag[n:tPag='17']"), 2) << xml;
  EXPECT_EQ(x.Todos("//n:detPag[n:tPag='17']/n:card/n:cAut"), std::vector<std::string>{nsu}) << xml;
}

// A gift voucher pays part of a sale on the payment screen ([F11]): its money is on a line of both reports, and
// the lines add up to the sale.
TEST_F(DinheiroDaVenda, GiftVoucherMoneyIsOnALineOfBothReports) {
  const Relatorio dia0 = Dia(), turno0 = Turno();
  Vende(48);
  v.form.Entrada().ProcessaProduto(47);
  const Currency total = v.form.Totvenda();
  ASSERT_GT(total, BR("20,00"));
  const int pedido = Paga(
      [&](TFrmFormaPagamento_API& t) {
        Tecla(t, Qt::Key_F11);
        Digita(t, payment::kTPagDinheiro, "50");
        Tecla(t, Qt::Key_F4);
      },
      [&] { Vale("1002"); });  // 20,00
  ConfereVenda(pedido, Nota(321));
  const Relatorio dia = Dia(), turno = Turno();
  for (const Relatorio* r : {&dia, &turno}) {
    const Relatorio& antes = r == &dia ? dia0 : turno0;
    EXPECT_EQ(Linha(*r, payment::kTPagValePresente) - Linha(antes, payment::kTPagValePresente), BR("20,00"));
    EXPECT_EQ(Linha(*r, 1) - Linha(antes, 1), total - BR("20,00"));
    EXPECT_EQ(r->f.totalMovimento - antes.f.totalMovimento, total);
  }
  EXPECT_EQ(dia.f.totalVendas - dia0.f.totalVendas, total);
}

// A receipt of titles through the receivables road, paid in cash with 10,00 back: the reports count what stayed
// in the drawer, not what was handed over.
TEST_F(DinheiroDaVenda, AReceiptOfTitlesWithChangeCountsWhatStayed) {
  exec("update TBCONFIGURACOES set TIPO_CR = 'T'");
  Db().CommitRetaining();
  const Relatorio dia0 = Dia(), turno0 = Turno();
  v.form.SB_IniciaVendaClick();
  cash::GanchosMenuFiscal menu;
  app::LigaReceber(v.form, Db(), menu);
  script.onModal([](QDialog& f) {
    auto* lista = dynamic_cast<customers::receber::TFrm_Listagem_Contas_Receber*>(&f);
    ASSERT_TRUE(lista) << f.metaObject()->className();
    ASSERT_GT(lista->DbGrid_Titulos->rowCount(), 0) << "the demo's title due today";
    lista->DbGrid_TitulosCellClick(0, lista->kColunaSel);
    lista->Rxbtn_receber->click();
  });
  menu.ReceberClientes("1");
  ASSERT_TRUE(script.scriptUsed());
  ASSERT_EQ(v.form.QuantidadeItens(), 1);
  const Currency recebido = v.form.Totvenda();
  const int pedido = Paga([&](TFrmFormaPagamento_API& t) {
    Digita(t, payment::kTPagDinheiro, (recebido + BR("10,00")).FormatBRNoGrouping());
    Tecla(t, Qt::Key_F4);
  });
  EXPECT_EQ(trocoNaTela, BR("10,00"));
  Currency ficou;
  for (const LinhaCaixa& l : Linhas(pedido)) {
    EXPECT_EQ(l.desc, "CT RECEBER");
    ficou += l.valor - l.troco;
  }
  EXPECT_EQ(ficou, recebido);
  const Relatorio dia = Dia(), turno = Turno();
  for (const Relatorio* r : {&dia, &turno}) {
    const Relatorio& antes = r == &dia ? dia0 : turno0;
    EXPECT_EQ(r->f.contasReceberDinheiro - antes.f.contasReceberDinheiro, recebido) << "(+) Contas Receber R$";
    EXPECT_EQ(r->f.contasReceber - antes.f.contasReceber, recebido) << "Contas à Receber";
    EXPECT_EQ(r->f.totalDinheiro - antes.f.totalDinheiro, recebido) << "Total Dinheiro no Caixa";
  }
  EXPECT_EQ(Linha(dia, 1) - Linha(dia0, 1), recebido) << "the day's cash line";
}

}  // namespace
}  // namespace dinheiro_da_venda_test
