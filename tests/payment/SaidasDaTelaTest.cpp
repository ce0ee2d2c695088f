// Every way out of the payment screen with approved cards, on the real parts: the screen
// offscreen on the embedded database, the TEF library's file exchange with the provider double,
// the SmartTEF dialog with the service double, and the sale's cash and TEF rows written by the
// completion's own routines. Whatever the exit, either the sale is booked with each confirmed
// card's cash row, TEF row and NSU, or every approved card is undone at the provider and nothing
// is booked.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <set>

#include "PagamentoTeste.h"
#include "ShellTestDatabase.h"
#include "payment/screen/DialogosTEF.h"
#include "payment/screen/TFRM_Entra_Vale_Troca.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "payment/screen/TFrm_Consulta_TEF.h"
#include "payment/screen/TFrm_Forma_pagamento_SmarTEF.h"
#include "payment/smarttef/AprovacaoSmartTEF.h"
#include "payment/smarttef/DadosSmartTEF.h"
#include "payment/tef/RegrasTEF.h"
#include "payment/tef/TransacoesTEF.h"
#include "platform/db/Query.h"
#include "platform/ini/SecretBox.h"
#include "platform/ui/QtText.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sale/completion/LancamentosCaixa.h"
#include "tef-double/TefDouble.h"
#include "tests/payment/smarttef/DuploSmartTEF.h"
#include "tests/platform/ui/QtTestApplication.h"
#include "tests/support/BancoDoFilho.h"

using namespace morvela;
using namespace morvela::payment;
using morvela::tefdouble::TefDouble;

namespace {

enum class Cenario { CartaoCobre, CartaoParcialEDinheiro, SmartTEF, CartaoEVale };
enum class Saida {
  F4,               // the sale is completed
  F1,               // leaves unpaid
  Fechar,           // the window's close box (what [Esc] does there), then [F1] when still open
  Esc,              // [Esc] in the status the card left, then [F1] when still open
  F4Recusado,       // [F4] refused (a balance left, or the completion refused), then [F1]
  FalhaDaConclusao  // the completion fails once, then [F4] again completes
};

const char* Nome(Cenario c) {
  switch (c) {
    case Cenario::CartaoCobre: return "CartaoCobre";
    case Cenario::CartaoParcialEDinheiro: return "CartaoParcialEDinheiro";
    case Cenario::SmartTEF: return "SmartTEF";
    case Cenario::CartaoEVale: return "CartaoEVale";
  }
  return "?";
}
const char* Nome(Saida s) {
  switch (s) {
    case Saida::F4: return "F4";
    case Saida::F1: return "F1";
    case Saida::Fechar: return "Fechar";
    case Saida::Esc: return "Esc";
    case Saida::F4Recusado: return "F4Recusado";
    case Saida::FalhaDaConclusao: return "FalhaDaConclusao";
  }
  return "?";
}

struct Caso {
  Cenario cenario;
  Saida saida;
};

bool Conclui(Saida s) { return s == Saida::F4 || s == Saida::FalhaDaConclusao; }
bool Cobre(Cenario c) { return c != Cenario::CartaoParcialEDinheiro; }

// The payment screen on the embedded database with both card paths on their doubles.
class TelaNosDuplos : public ::testing::Test {
 protected:
  explicit TelaNosDuplos(bool smart) : tef(home.path() / "troca") {
    exec(std::string("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = ") + (smart ? "3" : "2"));
    exec("insert into SMART_POS (NOME_POS, SERIAL_POS) values ('CAIXA 1', 'SN-0001')");
    GravarConfigSmartTEF(base.db(), *ini::SecretBox::Default(), smarttefteste::Duplo::Parametros());
    base.db().CommitRetaining();
    tef.PermiteVariasPendentes(false);
    tef.Iniciar();
  }
  ~TelaNosDuplos() override { tef.Parar(); }

  void exec(const std::string& sql) {
    db::Query q(base.db());
    q.SQL.Add(sql);
    q.ExecSQL();
  }
  long conta(const std::string& sql) {
    base.db().CommitRetaining();
    db::Query q(base.db());
    q.SQL.Add("select count(*) as N from " + sql);
    q.Open();
    return static_cast<long>(q.FieldByName("N").AsInt64());
  }
  int novoPedido() {
    db::Query g(base.db());
    g.SQL.Add("select gen_id(codigo_gen, 1) as N from rdb$database");
    g.Open();
    const int n = static_cast<int>(g.FieldByName("N").AsInt64());
    exec("insert into PEDIDOS (NUMERO, DATAPED, STATUS) values (" + std::to_string(n) + ", current_date, '')");
    base.db().CommitRetaining();
    return n;
  }

  // The screen as the sale completion opens it, with the TEF paths on the doubles and [F4]'s
  // rows written by the completion's routines (failing `falhas` times first).
  void abre(const char* total) {
    pedido = novoPedido();
    ContextoSmartTEF contexto{smart.Endereco(), "CAIXA", 1, {}, 10};
    ServicosPagamento servicos;
    servicos.CartaoTEF = [this, contexto](TFrmFormaPagamento_API& t) { AbrePagamentoSmartTEF(t, base.db(), contexto); };
    servicos.EstornaCartoesTEF = [this, contexto](TFrmFormaPagamento_API& t) {
      return EstornaPagamentosSmartTEF(t, base.db(), contexto);
    };
    servicos.GravaPagamento = [this](TFrmFormaPagamento_API& t) {
      if (falhas > 0) {
        --falhas;
        throw std::runtime_error("falha simulada da gravação");
      }
      sale::completion::ContextoCaixa c;
      c.numeroPedido = pedido;
      c.codOperador = 2;
      c.terminal = 1;
      c.data = db::Date(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
      c.hora = "12:00:00";
      c.troco = t.Pagamento().Vl_troco;
      c.transacaoTEF = t.TransacaoTEF();
      c.tipoPagamentoTEF = t.TEF().TipoPagamento_TEF;
      c.transacoesTEF = t.TransacoesAprovadas();
      sale::completion::GravaLinhasCaixa(base.db(), c, sale::completion::MontaLinhasCaixa(t.Pagamento().Formas(), c));
      if (t.Dados.TipoTEF == 2) GravaTabelaTEF(base.db(), LinhasTabelaTEF(t.TEF().TransacoesAprovadas(), pedido, 0, 1));
    };
    tela = std::make_unique<TFrmFormaPagamento_API>(base.db(), std::move(servicos));
    tela->Dados.NumeroPedido = pedido;
    tela->Dados.Vl_Total_Produtos = Currency::ParseBR(total);
    tela->Dados.SaldoPagar = tela->Dados.Vl_Total_Produtos;
    tela->Dados.CodigoUsuario = "2";
    tela->ConfiguracoesTEF.GP_API = 11;
    tela->ConfiguracoesTEF.EnderecoServidor = (home.path() / "troca").string();
    tela->ConfiguracoesTEF.ConfirmarAutomaticamente_API = true;
    tela->ConfiguracoesTEF.ImpressaoViaCliente_API = 2;
    tela->TEF().TEF().Tempos.TempoEsperaStatusMs = 1500;
    tela->TEF().TEF().Tempos.IntervaloLeituraMs = 20;
    tela->TEF().TEF().Tempos.TempoEsperaInterrupcaoMs = 400;
  }

  void tecla(int k) { QTest::keyClick(tela->DBG_Forma, static_cast<Qt::Key>(k)); }
  void digita(int linha, const char* valor) {
    tela->DBG_Forma->setCurrentCell(linha, 1);
    QTest::keyClicks(tela->DBG_Forma, valor);
    tecla(Qt::Key_Return);
  }
  // The next modal form: the card's kind (0 credit, 1 debit) and amount in the inclusion dialog.
  void cartao(int indice, const char* valor) {
    script.onModal([indice, valor = QString(valor)](QDialog& f) {
      auto* d = dynamic_cast<TFormIncluirPagamento_API*>(&f);
      ASSERT_TRUE(d) << f.metaObject()->className();
      d->cbFormaPagamento->setCurrentIndex(indice);
      d->seValorPagar->setText(valor);
      d->btConfirmar->click();
    });
  }
  // The next modal form: the SmartTEF dialog, its order sent and approved.
  void smartTEF() {
    script.onModal([](QDialog& f) {
      auto& dlg = static_cast<TFrm_Forma_pagamento_SmarTEF&>(f);
      QTest::keyClick(dlg.EdtValor, Qt::Key_F4);
      EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.result() == QDialog::Accepted; }, 10000));
    });
  }
  // The next modal form: the voucher dialog, `numero` typed and confirmed.
  void vale(const char* numero = "1001") {
    script.onModal([numero](QDialog& f) {
      auto* d = dynamic_cast<TFRM_Entra_Vale_Troca*>(&f);
      ASSERT_TRUE(d) << f.metaObject()->className();
      d->Edit1->clear();
      QTest::keyClicks(d->Edit1, numero);
      QTest::keyClick(d->Edit1, Qt::Key_Return);
    });
  }

  // What the provider doubles hold as approved and standing, and as approved then undone.
  std::set<std::string> confirmadas() const {
    std::set<std::string> r;
    for (const auto& t : tef.Transacoes())
      if (t.estado == TefDouble::Estado::Confirmada || t.estado == TefDouble::Estado::AguardaConfirmacao)
        r.insert(t.nsu);
    for (const auto& o : smart.duplo->Ordens())
      if (o.status == "CNC" || o.status == "SOL_EST" || o.status == "PROC_EST") r.insert(o.nsu);
    return r;
  }
  int aprovadas() const {
    int n = 0;
    for (const auto& t : tef.Transacoes()) n += t.estado != TefDouble::Estado::Negada;
    for (const auto& o : smart.duplo->Ordens()) n += !o.nsu.empty() && o.status != "PDT" && o.status != "REJ_PAG";
    return n;
  }

  // The stored sale's money: each card the provider holds confirmed has its cash row and its TEF
  // row with its NSU, and no other card row is stored; the cash rows less the change and the
  // exchange vouchers deducted add up to the sale's total.
  void confereDinheiro(Currency total, Currency vales) {
    using morvela::payment::teste::C;
    const std::string n = std::to_string(pedido);
    const std::set<std::string> nsus = confirmadas();
    for (const std::string& nsu : nsus) {
      EXPECT_EQ(conta("CAIXA where COD_PEDIDO = " + n + " and TEF = 'S' and NUM_NSU = '" + nsu + "'"), 1) << nsu;
      EXPECT_EQ(conta("TEF where NUM_PED = " + n + " and NSU = '" + nsu + "' and CNF in ('Sim', 'SIM')"), 1) << nsu;
    }
    EXPECT_EQ(conta("TEF where NUM_PED = " + n), static_cast<long>(nsus.size()));
    EXPECT_EQ(conta("CAIXA where COD_PEDIDO = " + n + " and coalesce(NUM_NSU, '') <> ''"),
              static_cast<long>(nsus.size()));
    db::Query q(base.db());
    q.SQL.Add("select sum(VALOR) - sum(TROCO) as LIQUIDO from CAIXA where COD_PEDIDO = " + n);
    q.Open();
    EXPECT_EQ(q.FieldByName("LIQUIDO").AsCurrency() + vales, total);
  }

  shelltest::TempHome home;
  shelltest::ShellTestDatabase base{shelltest::ShellTestDatabase::Content::Demo};
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  TefDouble tef;
  smarttefteste::Duplo smart;
  std::unique_ptr<TFrmFormaPagamento_API> tela;
  int pedido = 0;
  int falhas = 0;
};

class SaidasDaTela : public TelaNosDuplos, public ::testing::WithParamInterface<Caso> {
 protected:
  SaidasDaTela() : TelaNosDuplos(GetParam().cenario == Cenario::SmartTEF) {}
};

TEST_P(SaidasDaTela, CartaoAprovadoTerminaNaVendaOuDesfeito) {
  const auto [cenario, saida] = GetParam();
  using namespace morvela::payment::teste;
  const char* total = cenario == Cenario::CartaoEVale ? "80,00" : "40,00";
  abre(total);
  // A covering card clicks [F4] by itself: every exit but a plain [F4] starts from a completion
  // that failed, the card approved and the sale open.
  if ((Cobre(cenario) && saida != Saida::F4) || saida == Saida::FalhaDaConclusao) falhas = 1;
  if (saida == Saida::F4Recusado && Cobre(cenario)) falhas = 2;

  script.onModal([&, cenario = cenario, saida = saida](QDialog&) {
    if (cenario == Cenario::CartaoEVale) tecla(Qt::Key_F11);
    tecla(Qt::Key_F2);
    if (!tela->isVisible()) return;
    ASSERT_FALSE(tela->TransacoesAprovadas().empty()) << "no card approved";
    switch (saida) {
      case Saida::F4:
        if (!Cobre(cenario)) digita(Dinheiro, "15");
        tecla(Qt::Key_F4);
        break;
      case Saida::FalhaDaConclusao:
        if (!Cobre(cenario)) {
          digita(Dinheiro, "15");
          tecla(Qt::Key_F4);  // fails: nothing written, the screen stays with the card
          EXPECT_TRUE(tela->isVisible());
        }
        tecla(Qt::Key_F4);
        break;
      case Saida::F1: tecla(Qt::Key_F1); break;
      case Saida::Fechar:
        tela->close();
        if (tela->isVisible()) tecla(Qt::Key_F1);
        break;
      case Saida::Esc:
        QTest::keyClick(tela.get(), Qt::Key_Escape);
        if (tela->isVisible()) tecla(Qt::Key_F1);
        break;
      case Saida::F4Recusado:
        tecla(Qt::Key_F4);
        EXPECT_TRUE(tela->isVisible());
        tecla(Qt::Key_F1);
        break;
    }
  });
  if (cenario == Cenario::CartaoEVale) vale();
  if (cenario == Cenario::SmartTEF)
    smartTEF();
  else if (cenario == Cenario::CartaoParcialEDinheiro)
    cartao(1, "2500");
  else
    cartao(0, cenario == Cenario::CartaoEVale ? "3000" : "4000");
  tela->showModal();
  ASSERT_FALSE(tela->isVisible());
  EXPECT_EQ(aprovadas(), 1) << script.messages().join(" | ").toStdString();

  const std::string n = std::to_string(pedido);
  if (Conclui(saida)) {
    ASSERT_TRUE(tela->Finaliza_venda()) << script.messages().join(" | ").toStdString();
    ASSERT_EQ(confirmadas().size(), 1u);
    // The gift voucher is a payment with its own cash row: the rows less the change are the whole total.
    confereDinheiro(C(total), Currency());
    if (cenario == Cenario::CartaoEVale) {
      EXPECT_EQ(conta("vale_presente where id_vale_presente = '1001' and vale_recebido = 'S'"), 1);
      EXPECT_EQ(conta("CAIXA where COD_PEDIDO = " + n +
                      " and DESC_TIPO = 'TROCA VALE PRESENTE' and COD_FORMA_PAG = 12 and VALOR = 50 and TROCO = 0"),
                1);
    }
  } else {
    EXPECT_FALSE(tela->Finaliza_venda());
    // Every approved card undone at the provider, and nothing booked.
    EXPECT_TRUE(confirmadas().empty());
    EXPECT_TRUE(tela->TransacoesAprovadas().empty());
    EXPECT_EQ(conta("CAIXA where COD_PEDIDO = " + n), 0);
    EXPECT_EQ(conta("TEF where NUM_PED = " + n + " and CNF <> 'EST'"), 0);
    EXPECT_EQ(conta("vale_presente where id_vale_presente = '1001' and vale_recebido = 'S'"), 0);
  }
  EXPECT_TRUE(tef.Violacoes().empty()) << tef.Violacoes().front();
  EXPECT_TRUE(smart.duplo->Violacoes().empty()) << smart.duplo->Violacoes().front();
}

std::vector<Caso> TodosOsCasos() {
  std::vector<Caso> r;
  for (Cenario c : {Cenario::CartaoCobre, Cenario::CartaoParcialEDinheiro, Cenario::SmartTEF, Cenario::CartaoEVale})
    for (Saida s : {Saida::F4, Saida::F1, Saida::Fechar, Saida::Esc, Saida::F4Recusado, Saida::FalhaDaConclusao})
      r.push_back({c, s});
  return r;
}

INSTANTIATE_TEST_SUITE_P(Tabela, SaidasDaTela, ::testing::ValuesIn(TodosOsCasos()),
                         [](const ::testing::TestParamInfo<Caso>& i) {
                           return std::string(Nome(i.param.cenario)) + "_" + Nome(i.param.saida);
                         });

// Both card roads against each way the provider may behave and each way out of the payment screen,
// asking the doubles what they hold at the end: every card the provider holds charged has its sale's
// cash row and TEF row, and when the sale is not stored nothing is left charged.
enum class Provedor {
  Aprova,
  Nega,
  SemResposta,             // the library's client never acknowledges; SmartTEF never reaches a final state
  ConfirmacaoSemResposta,  // the library's CNF taken and never acknowledged; SmartTEF's first query refused
  CancelamentoRecusado     // the library refuses the CNC; SmartTEF refuses [Esc]'s cancel: just paid
};

const char* Nome(Provedor p) {
  switch (p) {
    case Provedor::Aprova: return "Aprova";
    case Provedor::Nega: return "Nega";
    case Provedor::SemResposta: return "SemResposta";
    case Provedor::ConfirmacaoSemResposta: return "ConfirmacaoSemResposta";
    case Provedor::CancelamentoRecusado: return "CancelamentoRecusado";
  }
  return "?";
}

struct CasoProvedor {
  bool smart;
  Provedor provedor;
  Saida saida;
};

class ProvedorEmCadaSaida : public TelaNosDuplos, public ::testing::WithParamInterface<CasoProvedor> {
 protected:
  ProvedorEmCadaSaida() : TelaNosDuplos(GetParam().smart) {}
};

TEST_P(ProvedorEmCadaSaida, CadaCartaoCobradoTemSuaVendaOuEDesfeito) {
  using namespace morvela::payment::teste;
  namespace td = morvela::tefdouble;
  namespace sd = morvela::smarttefdouble;
  const auto [porSmart, provedor, saida] = GetParam();
  const bool aprova = provedor != Provedor::Nega && provedor != Provedor::SemResposta;
  abre("40,00");
  if (saida != Saida::F4) falhas = 1;  // the card's own [F4] fails: the sale stays open with it
  if (porSmart) {
    switch (provedor) {
      case Provedor::Aprova: break;
      case Provedor::Nega: smart.duplo->Roteiro({sd::Caso::Nega}); break;
      case Provedor::SemResposta: smart.duplo->Roteiro({sd::Caso::NuncaFinal}); break;
      case Provedor::ConfirmacaoSemResposta: smart.duplo->Roteiro({sd::Caso::ErroDepoisAprova}); break;
      case Provedor::CancelamentoRecusado: smart.duplo->Roteiro({sd::Caso::AprovaAoCancelar}); break;
    }
  } else {
    switch (provedor) {
      case Provedor::Aprova: break;
      case Provedor::Nega: tef.Enfileira({.caso = td::Caso::Nega}); break;
      case Provedor::SemResposta: tef.Enfileira({.caso = td::Caso::SemStatus}); break;
      case Provedor::ConfirmacaoSemResposta: tef.SeguraConfirmacoes(true); break;
      case Provedor::CancelamentoRecusado:
        tef.Enfileira({});
        tef.Enfileira({.caso = td::Caso::RecusaCancelamento});
        break;
    }
  }

  script.onModal([&, saida = saida](QDialog&) {
    tecla(Qt::Key_F2);
    if (!tela->isVisible()) return;
    const bool comCartao = !tela->TransacoesAprovadas().empty();
    switch (saida) {
      case Saida::F4:
        if (!comCartao) digita(Dinheiro, "40");
        tecla(Qt::Key_F4);
        break;
      case Saida::F1: tecla(Qt::Key_F1); break;
      case Saida::Fechar:
        tela->close();
        if (tela->isVisible()) tecla(Qt::Key_F1);
        break;
      case Saida::Esc:
        QTest::keyClick(tela.get(), Qt::Key_Escape);
        if (tela->isVisible()) tecla(Qt::Key_F1);
        break;
      default: break;
    }
    // An exit refused (the provider would not take the card back): the sale is completed with it.
    if (tela->isVisible()) tecla(Qt::Key_F4);
    if (tela->isVisible()) tecla(Qt::Key_F1);
  });
  if (porSmart) {
    script.onModal([&, provedor = provedor](QDialog& f) {
      auto& dlg = static_cast<TFrm_Forma_pagamento_SmarTEF&>(f);
      dlg.TimerConsulta->setInterval(20);
      QTest::keyClick(dlg.EdtValor, Qt::Key_F4);
      if (provedor == Provedor::CancelamentoRecusado) QTest::keyClick(dlg.EdtValor, Qt::Key_Escape);
      QTest::qWaitFor([&] { return !dlg.isVisible() || !dlg.Modelo().ConsultaAtiva(); }, 10000);
      if (dlg.isVisible()) QTest::keyClick(dlg.EdtValor, Qt::Key_F1);
    });
  } else {
    cartao(0, "4000");
  }
  tela->showModal();
  ASSERT_FALSE(tela->isVisible());
  const std::string mensagens = script.messages().join(" | ").toStdString();

  const std::string n = std::to_string(pedido);
  const bool concluida = tela->Finaliza_venda();
  // Kept on a completed sale: a plain [F4], or a card the provider would not take back (once: [Esc]'s
  // [F1] asks again and is taken).
  const bool recusaDevolver = aprova && !porSmart && provedor == Provedor::CancelamentoRecusado &&
                              saida != Saida::Esc && saida != Saida::Fechar;
  EXPECT_EQ(concluida, saida == Saida::F4 || recusaDevolver) << mensagens;
  if (concluida) {
    EXPECT_EQ(confirmadas().size(), aprova ? 1u : 0u) << mensagens;
    confereDinheiro(C("40,00"), Currency());
  } else {
    EXPECT_TRUE(confirmadas().empty()) << mensagens;
    EXPECT_EQ(conta("CAIXA where COD_PEDIDO = " + n), 0);
    EXPECT_EQ(conta("TEF where NUM_PED = " + n + " and CNF <> 'EST'"), 0);
  }
  // No confirmation is sent twice (the double counts a second one as a violation).
  EXPECT_TRUE(tef.Violacoes().empty()) << tef.Violacoes().front();
  EXPECT_TRUE(smart.duplo->Violacoes().empty()) << smart.duplo->Violacoes().front();
}

std::vector<CasoProvedor> CasosDeProvedor() {
  std::vector<CasoProvedor> r;
  for (bool smart : {false, true})
    for (Provedor p : {Provedor::Aprova, Provedor::Nega, Provedor::SemResposta, Provedor::ConfirmacaoSemResposta,
                       Provedor::CancelamentoRecusado})
      for (Saida s : {Saida::F4, Saida::F1, Saida::Esc, Saida::Fechar}) r.push_back({smart, p, s});
  return r;
}

INSTANTIATE_TEST_SUITE_P(Tabela, ProvedorEmCadaSaida, ::testing::ValuesIn(CasosDeProvedor()),
                         [](const ::testing::TestParamInfo<CasoProvedor>& i) {
                           return std::string(i.param.smart ? "SmartTEF_" : "Biblioteca_") + Nome(i.param.provedor) +
                                  "_" + Nome(i.param.saida);
                         });

// [F7] in the SmartTEF dialog refunds the open sale's own approved payment: the payment leaves the
// grid and the list of approved payments, its amount is owed again, [F4] stores nothing as paid and
// the service holds nothing charged.
class EstornoNoDialogo : public TelaNosDuplos {
 protected:
  EstornoNoDialogo() : TelaNosDuplos(true) {}
};

TEST_F(EstornoNoDialogo, PagamentoEstornadoSaiDaVendaENuncaEGravado) {
  abre("80,00");
  tela->Dados.CodigoUsuario = "1";  // holds the TEF permission the refund needs
  std::string id;
  script.onModal([&](QDialog&) {
    tecla(Qt::Key_F2);  // 40,00 approved: the dialog closes by itself
    ASSERT_EQ(tela->TransacoesSmartTEF.size(), 1u);
    id = tela->TransacoesSmartTEF[0].PaymentIdentifier;
    EXPECT_EQ(tela->Edt_Saldo_Pagar->text(), "40,00");
    tecla(Qt::Key_F2);  // the dialog again: [F7] refunds that payment
    EXPECT_TRUE(tela->TransacoesSmartTEF.empty());
    EXPECT_EQ(tela->Edt_Saldo_Pagar->text(), "80,00");
    EXPECT_EQ(tela->Pagamento().Vl_Pago, Currency());
    tecla(Qt::Key_F4);  // nothing paid: refused
    EXPECT_TRUE(tela->isVisible());
    tecla(Qt::Key_F1);  // leaves: nothing left to refund
  });
  script.onModal([](QDialog& f) {
    auto& dlg = static_cast<TFrm_Forma_pagamento_SmarTEF&>(f);
    dlg.TimerConsulta->setInterval(20);
    dlg.EdtValor->setText("40,00");
    QTest::keyClick(dlg.EdtValor, Qt::Key_F4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.result() == QDialog::Accepted; }, 10000));
  });
  script.onModal([&](QDialog& f) {
    auto& dlg = static_cast<TFrm_Forma_pagamento_SmarTEF&>(f);
    dlg.TimerConsulta->setInterval(20);
    script.onModal([](QDialog& q) {
      auto* consulta = dynamic_cast<TFrm_Consulta_TEF*>(&q);
      ASSERT_TRUE(consulta) << q.metaObject()->className();
      consulta->btn_Pesquisar->click();
      ASSERT_EQ(consulta->DBG_TEF->rowCount(), 1);
      consulta->DBG_TEF->setCurrentCell(0, 0);
      consulta->btn_Selecionar->click();
    });
    QTest::keyClick(dlg.EdtValor, Qt::Key_F7);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg.Modelo().ConsultaAtiva(); }, 10000));
    EXPECT_EQ(dlg.Modelo().EdtOrderId, id) << script.messages().join(" | ").toStdString();
    QTest::keyClick(dlg.EdtValor, Qt::Key_F1);
  });
  tela->showModal();
  ASSERT_FALSE(tela->isVisible());
  EXPECT_FALSE(tela->Finaliza_venda());
  ASSERT_TRUE(smart.duplo->OrdemDe(id));
  EXPECT_EQ(smart.duplo->OrdemDe(id)->status, "EST");
  EXPECT_TRUE(confirmadas().empty());
  EXPECT_EQ(conta("CAIXA where COD_PEDIDO = " + std::to_string(pedido)), 0);
  EXPECT_EQ(conta("TEF where NUM_PED = " + std::to_string(pedido) + " and CNF <> 'EST'"), 0);
  EXPECT_TRUE(smart.duplo->Violacoes().empty()) << smart.duplo->Violacoes().front();
}

// A meal-voucher card lands on one NF-e payment code whichever road it took: the TEF library's type "06"
// and SmartTEF's VOUCHER.
TEST(ValeRefeicao, MesmoCodigoNosDoisCaminhos) {
  const TipoCartaoTEF* biblioteca = TipoCartaoDe("06");
  ASSERT_TRUE(biblioteca);
  EXPECT_EQ(biblioteca->tpag, 11);
  EXPECT_EQ(TPagSmartTEF("VOUCHER"), biblioteca->tpag);
}

// A card the provider refuses on the payment screen (TIPO_TEF 2): the operator reads the
// provider's reason, the whole balance is still owed, nothing of the card is stored, and the
// screen goes on: a second card or cash completes the sale with its parts adding up.
enum class DepoisDaRecusa { SegundoCartao, Dinheiro };

class CartaoRecusado : public TelaNosDuplos, public ::testing::WithParamInterface<DepoisDaRecusa> {
 protected:
  CartaoRecusado() : TelaNosDuplos(false) {}
};

TEST_P(CartaoRecusado, OSaldoFicaDevidoEAVendaSeConcluiDepois) {
  using namespace morvela::payment::teste;
  tef.Enfileira({.caso = morvela::tefdouble::Caso::Nega});
  abre("40,00");
  script.onModal([&](QDialog&) {
    tecla(Qt::Key_F2);
    ASSERT_TRUE(tela->isVisible());
    EXPECT_TRUE(script.messages().contains("TRANSACAO NEGADA")) << script.messages().join(" | ").toStdString();
    EXPECT_EQ(tela->Edt_Saldo_Pagar->text(), "40,00");
    EXPECT_EQ(tela->Pagamento().Vl_Pago, Currency());
    EXPECT_TRUE(tela->TransacoesAprovadas().empty());
    EXPECT_FALSE(tela->Pagamento().CartaoEmOperacao);
    EXPECT_FALSE(tela->TEF().PainelVisivel);
    EXPECT_TRUE(tela->DBG_Forma->isVisible());
    EXPECT_EQ(tela->focusWidget(), tela->DBG_Forma);
    for (Botao b : {Botao::F1, Botao::F2, Botao::F4, Botao::F8})
      EXPECT_TRUE(tela->BotaoDe(b)->isEnabled()) << static_cast<int>(b);
    EXPECT_EQ(conta("CAIXA where COD_PEDIDO = " + std::to_string(pedido)), 0);
    EXPECT_EQ(conta("TEF where NUM_PED = " + std::to_string(pedido)), 0);
    if (GetParam() == DepoisDaRecusa::SegundoCartao)
      tecla(Qt::Key_F2);  // approved for the whole balance: [F4] follows
    else
      tecla(Qt::Key_F8);
  });
  cartao(0, "4000");
  if (GetParam() == DepoisDaRecusa::SegundoCartao) cartao(1, "4000");
  tela->showModal();
  ASSERT_FALSE(tela->isVisible());
  ASSERT_TRUE(tela->Finaliza_venda()) << script.messages().join(" | ").toStdString();
  const auto pedidos = tef.Pedidos();
  EXPECT_EQ(std::count(pedidos.begin(), pedidos.end(), "CRT"), GetParam() == DepoisDaRecusa::SegundoCartao ? 2 : 1);
  EXPECT_EQ(confirmadas().size(), GetParam() == DepoisDaRecusa::SegundoCartao ? 1u : 0u);
  confereDinheiro(C("40,00"), Currency());
  EXPECT_TRUE(tef.Violacoes().empty()) << tef.Violacoes().front();
}

INSTANTIATE_TEST_SUITE_P(Tabela, CartaoRecusado,
                         ::testing::Values(DepoisDaRecusa::SegundoCartao, DepoisDaRecusa::Dinheiro),
                         [](const ::testing::TestParamInfo<DepoisDaRecusa>& i) {
                           return i.param == DepoisDaRecusa::SegundoCartao ? "SegundoCartao" : "Dinheiro";
                         });

// A voucher taken off the sale on the payment screen: the key that deducted it ([F11] gift,
// [F7] exchange) asks, and on "Sim" the voucher's amount is owed again, the voucher is not marked
// used when the sale is stored, and the stored sale's parts add up to its total.
struct CasoVale {
  const char* nome;
  bool presente;
  bool comCartao;  // then a card pays part of the sale, cash the rest
};

class ValeRetirado : public TelaNosDuplos, public ::testing::WithParamInterface<CasoVale> {
 protected:
  ValeRetirado() : TelaNosDuplos(false) {}
};

TEST_P(ValeRetirado, OValeVoltaAValerEAVendaFechaSemEle) {
  using namespace morvela::payment::teste;
  const CasoVale caso = GetParam();
  const Qt::Key chave = caso.presente ? Qt::Key_F11 : Qt::Key_F7;
  const Currency valorVale = caso.presente ? C("50,00") : C("15,00");
  abre("80,00");
  script.onModal([&](QDialog&) {
    tecla(chave);
    ASSERT_EQ(tela->Edt_Saldo_Pagar->text(), ui::toQString((C("80,00") - valorVale).FormatBR()));
    script.answerConfirm(true);
    tecla(chave);
    EXPECT_TRUE(script.calls().back().kind == ui::DialogCall::Kind::Confirm)
        << script.calls().back().text.toStdString();
    EXPECT_EQ(tela->Edt_Saldo_Pagar->text(), "80,00");
    EXPECT_FALSE(tela->P_Vale_Troca->isVisible());
    EXPECT_EQ(tela->Pagamento().Desconto_Total, Currency());
    EXPECT_EQ(tela->focusWidget(), tela->DBG_Forma);
    if (caso.comCartao) {
      tecla(Qt::Key_F2);
      ASSERT_EQ(tela->TransacoesAprovadas().size(), 1u);
      EXPECT_EQ(tela->Edt_Saldo_Pagar->text(), "50,00");
    }
    tecla(Qt::Key_F8);
  });
  vale(caso.presente ? "1001" : "501");
  if (caso.comCartao) cartao(0, "3000");
  tela->showModal();
  ASSERT_FALSE(tela->isVisible());
  ASSERT_TRUE(tela->Finaliza_venda()) << script.messages().join(" | ").toStdString();
  EXPECT_TRUE(script.scriptUsed());
  EXPECT_EQ(conta("vale_presente where vale_recebido = 'S' and id_vale_presente in ('1001', '1002')"), 0);
  EXPECT_EQ(conta("troca where vale_recebido = 'S' and id_troca = '501'"), 0);
  EXPECT_EQ(conta("CAIXA where COD_PEDIDO = " + std::to_string(pedido) + " and DESC_TIPO = 'TROCA VALE PRESENTE'"), 0);
  EXPECT_EQ(confirmadas().size(), caso.comCartao ? 1u : 0u);
  confereDinheiro(C("80,00"), Currency());
  EXPECT_TRUE(tef.Violacoes().empty()) << tef.Violacoes().front();
}

INSTANTIATE_TEST_SUITE_P(Tabela, ValeRetirado,
                         ::testing::Values(CasoVale{"PresenteECartao", true, true},
                                           CasoVale{"TrocaEmDinheiro", false, false}),
                         [](const ::testing::TestParamInfo<CasoVale>& i) { return std::string(i.param.nome); });

}  // namespace

// The SmartTEF payment killed with SIGKILL between the approval (its TEF row written) and the
// sale's storing, and the program started again: the next SmartTEF payment of the terminal
// refunds the approved order first, its TEF row is marked refunded and nothing is booked.
namespace {

constexpr testsupport::VariaveisBanco kBancoSmartTEF{"MORVELA_SAIDAS_DB", "MORVELA_SAIDAS_SENHA_DB"};

// The screen of order `pedido` paying 40,00 through the SmartTEF dialog on the double at `url`.
ServicosPagamento ServicosSmartTEF(db::Database& banco, const std::string& url, const std::string& ca) {
  const ContextoSmartTEF contexto{{url, ca, 5000}, "CAIXA", 1, {}, 10};
  ServicosPagamento servicos;
  servicos.CartaoTEF = [&banco, contexto](TFrmFormaPagamento_API& t) { AbrePagamentoSmartTEF(t, banco, contexto); };
  servicos.EstornaCartoesTEF = [&banco, contexto](TFrmFormaPagamento_API& t) {
    return EstornaPagamentosSmartTEF(t, banco, contexto);
  };
  return servicos;
}

void PreparaTelaSmartTEF(TFrmFormaPagamento_API& tela, int pedido) {
  tela.Dados.NumeroPedido = pedido;
  tela.Dados.Vl_Total_Produtos = Currency::ParseBR("40,00");
  tela.Dados.SaldoPagar = tela.Dados.Vl_Total_Produtos;
  tela.Dados.CodigoUsuario = "2";
}

}  // namespace

TEST(SaidaSmartTEFFilho, AprovaEMorre) {
  db::Database banco;
  if (!testsupport::ConectaAoBancoDoPai(banco, kBancoSmartTEF)) GTEST_SKIP() << "the child of SaidaSmartTEFMorta";
  const std::string passo = testsupport::Env("MORVELA_SAIDAS_PASSO");
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  ServicosPagamento servicos =
      ServicosSmartTEF(banco, testsupport::Env("MORVELA_SAIDAS_URL"), testsupport::Env("MORVELA_SAIDAS_CA"));
  servicos.GravaPagamento = [&](TFrmFormaPagamento_API& t) {
    if (passo == "antes-das-linhas") std::raise(SIGKILL);
    sale::completion::ContextoCaixa c;
    c.numeroPedido = t.Dados.NumeroPedido;
    c.data = db::Date(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
    c.transacaoTEF = t.TransacaoTEF();
    c.transacoesTEF = t.TransacoesAprovadas();
    sale::completion::GravaLinhasCaixa(banco, c, sale::completion::MontaLinhasCaixa(t.Pagamento().Formas(), c));
    std::raise(SIGKILL);  // the rows written, not committed
  };
  TFrmFormaPagamento_API tela(banco, std::move(servicos));
  PreparaTelaSmartTEF(tela, std::atoi(testsupport::Env("MORVELA_SAIDAS_PEDIDO")));
  script.onModal([&](QDialog&) { QTest::keyClick(tela.DBG_Forma, Qt::Key_F2); });
  script.onModal([&](QDialog& f) {
    auto& dlg = static_cast<TFrm_Forma_pagamento_SmarTEF&>(f);
    QTest::keyClick(dlg.EdtValor, Qt::Key_F4);
    if (passo == "ordem-enviada") std::raise(SIGKILL);  // the order waits on the terminal, nothing followed
    QTest::qWaitFor([&] { return dlg.result() == QDialog::Accepted; }, 10000);
  });
  tela.showModal();
  FAIL() << "never killed";
}

// The terminal with TIPO_TEF 3 on the SmartTEF double, order 9001 open, and the child that pays
// it through the SmartTEF dialog killed at `passo`.
class SmartTEFMortoNoFilho : public ::testing::Test {
 protected:
  SmartTEFMortoNoFilho() {
    exec("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 3");
    exec("insert into SMART_POS (NOME_POS, SERIAL_POS) values ('CAIXA 1', 'SN-0001')");
    GravarConfigSmartTEF(base.db(), *ini::SecretBox::Default(), smarttefteste::Duplo::Parametros());
    exec("insert into PEDIDOS (NUMERO, DATAPED, STATUS) values (9001, current_date, '')");
    base.db().CommitRetaining();
  }
  void exec(const std::string& sql) {
    db::Query q(base.db());
    q.SQL.Add(sql);
    q.ExecSQL();
  }
  long long conta(const std::string& sql) {
    base.db().CommitRetaining();
    db::Query q(base.db());
    q.SQL.Add("select count(*) as N from " + sql);
    q.Open();
    return q.FieldByName("N").AsInt64();
  }
  // True when the child died by SIGKILL; its connection is gone when this returns.
  bool morreNoFilho(const char* passo) {
    const bool morto =
        testsupport::FilhoComOBancoMorreComSigkill(base.db(), base.params(), kBancoSmartTEF, "SaidaSmartTEFFilho.*",
                                                   {{"MORVELA_SAIDAS_PASSO", passo},
                                                    {"MORVELA_SAIDAS_PEDIDO", "9001"},
                                                    {"MORVELA_SAIDAS_URL", e.url},
                                                    {"MORVELA_SAIDAS_CA", e.arquivoCA}});
    testsupport::EsperaOFilhoDesligar(base.db());
    return morto;
  }

  shelltest::TempHome home;
  shelltest::ShellTestDatabase base{shelltest::ShellTestDatabase::Content::Demo};
  smarttefteste::Duplo smart;
  const smarttef::EnderecoSmartTEF e = smart.Endereco();
};

class SaidaSmartTEFMorta : public SmartTEFMortoNoFilho, public ::testing::WithParamInterface<const char*> {};

TEST_P(SaidaSmartTEFMorta, PagamentoAprovadoEstornadoNoReinicio) {
  ASSERT_TRUE(morreNoFilho(GetParam()));
  // What the stop left: an approved order, its TEF row, no cash row.
  const auto ordens = smart.duplo->Ordens();
  ASSERT_EQ(ordens.size(), 1u);
  EXPECT_EQ(ordens[0].status, "CNC");
  EXPECT_EQ(conta("TEF where NUM_PED = 9001 and CNF = 'SIM'"), 1);
  EXPECT_EQ(conta("CAIXA where COD_PEDIDO = 9001"), 0);

  // Started again, the sale rung again: its next SmartTEF payment first refunds the earlier one.
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  TFrmFormaPagamento_API tela(base.db(), ServicosSmartTEF(base.db(), e.url, e.arquivoCA));
  PreparaTelaSmartTEF(tela, 9001);
  bool dialogo = false;
  script.onModal([&](QDialog&) {
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F2);
    QTest::keyClick(tela.DBG_Forma, Qt::Key_F1);
  });
  script.onModal([&](QDialog&) { dialogo = true; });  // the operator leaves the dialog
  tela.showModal();
  EXPECT_TRUE(dialogo);
  EXPECT_EQ(smart.duplo->OrdemDe(ordens[0].id)->status, "EST");
  EXPECT_EQ(conta("TEF where NUM_PED = 9001 and CNF = 'EST'"), 1);
  EXPECT_EQ(conta("TEF where NUM_PED = 9001 and CNF <> 'EST'"), 0);
  EXPECT_EQ(conta("CAIXA where COD_PEDIDO = 9001"), 0);
  EXPECT_TRUE(smart.duplo->Violacoes().empty()) << smart.duplo->Violacoes().front();
}

INSTANTIATE_TEST_SUITE_P(Passos, SaidaSmartTEFMorta, ::testing::Values("antes-das-linhas", "linhas-sem-commit"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           std::string n = i.param;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

// The program killed with SIGKILL right after it sent a SmartTEF order (no TEF row, nothing
// followed), and the order then approved on the terminal, still waiting, or approved as the
// cancellation arrives. At the next start the order is settled: an approved one refunded (and
// the operator told its amount), a waiting one cancelled; the service holds nothing charged, no
// cash row is written and no open order is left.
struct CasoOrdemAberta {
  const char* nome;
  smarttefdouble::Caso caso;
  bool aprovadaDepois;  // approved on the terminal after the program died
  const char* statusFinal;
};

class SaidaSmartTEFOrdemAberta : public SmartTEFMortoNoFilho, public ::testing::WithParamInterface<CasoOrdemAberta> {};

TEST_P(SaidaSmartTEFOrdemAberta, AOrdemEnviadaEResolvidaNoReinicio) {
  const CasoOrdemAberta caso = GetParam();
  smart.duplo->Roteiro({caso.caso});
  smart.duplo->ConsultasPendentes(1000);
  ASSERT_TRUE(morreNoFilho("ordem-enviada"));
  const auto ordens = smart.duplo->Ordens();
  ASSERT_EQ(ordens.size(), 1u);
  ASSERT_EQ(ordens[0].status, "PDT");
  EXPECT_EQ(conta("TEF where NUM_PED = 9001"), 0);
  if (caso.aprovadaDepois) smart.duplo->ConsultasPendentes(0);

  // The next start, as the program runs it before the sale screen.
  std::map<int, Currency> estornado;
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  const ContextoSmartTEF contexto{{e.url, e.arquivoCA, 5000}, "CAIXA", 1, {}, 10};
  EXPECT_NO_THROW(EstornaSmartTEFDeVendasInterrompidas(
      {}, base.db(), contexto, [&](int pedido, Currency valor) { estornado[pedido] += valor; }));
  const auto depois = smart.duplo->OrdemDe(ordens[0].id);
  ASSERT_TRUE(depois);
  EXPECT_EQ(depois->status, caso.statusFinal);
  const bool estornada = std::string(caso.statusFinal) == "EST";
  EXPECT_EQ(estornado.size(), estornada ? 1u : 0u);
  if (estornada) EXPECT_EQ(estornado[9001], Currency::ParseBR("40,00"));
  const std::filesystem::path abertas = home.path() / "TEF" / "OrdensSmartTEF";
  EXPECT_TRUE(!std::filesystem::exists(abertas) || std::filesystem::is_empty(abertas));
  EXPECT_EQ(conta("CAIXA where COD_PEDIDO = 9001"), 0);
  // Nothing charged that the sale's rows do not show: the sale has none.
  for (const auto& o : smart.duplo->Ordens()) EXPECT_NE(o.status, "CNC") << o.id;
  // A second start finds nothing left to settle.
  EXPECT_EQ(EstornaSmartTEFDeVendasInterrompidas({}, base.db(), contexto), 0);
  EXPECT_TRUE(smart.duplo->Violacoes().empty()) << smart.duplo->Violacoes().front();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SaidaSmartTEFOrdemAberta,
    ::testing::Values(CasoOrdemAberta{"AprovadaDepois", smarttefdouble::Caso::PendenteDepoisAprova, true, "EST"},
                      CasoOrdemAberta{"AindaPendente", smarttefdouble::Caso::NuncaFinal, false, "CAN_ERP"},
                      CasoOrdemAberta{"AprovadaAoCancelar", smarttefdouble::Caso::AprovaAoCancelar, false, "EST"}),
    [](const ::testing::TestParamInfo<CasoOrdemAberta>& i) { return std::string(i.param.nome); });

// The TEF library's card (TIPO_TEF 2) approved and its confirmation taken by the provider, the
// program killed with SIGKILL before the provider's acknowledgement came back: the provider holds
// the card charged and the sale has no row of it. At the next start the card is cancelled with
// the provider (no undo is sent for a confirmation it took), and nothing of it is left open.
namespace {

constexpr testsupport::VariaveisBanco kBancoTEF{"MORVELA_SAIDAS_TEF_DB", "MORVELA_SAIDAS_TEF_SENHA_DB"};

config::TefIniSettings ConfiguracaoTEFDe(const std::filesystem::path& troca) {
  config::TefIniSettings c;
  c.GP_API = 11;
  c.EnderecoServidor = troca.string();
  c.ConfirmarAutomaticamente_API = true;
  c.ImpressaoViaCliente_API = 2;
  return c;
}

}  // namespace

TEST(SaidaTEFFilho, ConfirmaEMorre) {
  db::Database banco;
  if (!testsupport::ConectaAoBancoDoPai(banco, kBancoTEF)) GTEST_SKIP() << "the child of SaidaTEFConfirmacaoMorta";
  ui::ScriptedDialogs script;
  ui::ScopedDialogs scope{script};
  TFrmFormaPagamento_API tela(banco);
  tela.Dados.NumeroPedido = std::atoi(testsupport::Env("MORVELA_SAIDAS_PEDIDO"));
  tela.Dados.Vl_Total_Produtos = Currency::ParseBR("40,00");
  tela.Dados.SaldoPagar = tela.Dados.Vl_Total_Produtos;
  tela.Dados.CodigoUsuario = "2";
  tela.ConfiguracoesTEF = ConfiguracaoTEFDe(testsupport::Env("MORVELA_SAIDAS_TROCA"));
  tela.TEF().TEF().Tempos.TempoEsperaStatusMs = 60000;  // the parent kills it while it waits
  tela.TEF().TEF().Tempos.IntervaloLeituraMs = 20;
  // The child dies by itself at the first line of the TEF log that begins with this (the step named).
  if (const std::string morreEm = testsupport::Env("MORVELA_SAIDAS_MORRE_EM"); !morreEm.empty()) {
    auto& tef = tela.TEF().TEF();
    tef.QuandoGravarLog = [antes = tef.QuandoGravarLog, morreEm](const std::string& linha, bool& tratado) {
      if (linha.rfind(morreEm, 0) == 0) std::raise(SIGKILL);
      if (antes) antes(linha, tratado);
    };
  }
  script.onModal([&](QDialog&) { QTest::keyClick(tela.DBG_Forma, Qt::Key_F2); });
  script.onModal([](QDialog& f) {
    auto* d = dynamic_cast<TFormIncluirPagamento_API*>(&f);
    ASSERT_TRUE(d) << f.metaObject()->className();
    d->cbFormaPagamento->setCurrentIndex(0);
    const std::string valor = testsupport::Env("MORVELA_SAIDAS_VALOR");
    d->seValorPagar->setText(QString::fromStdString(valor.empty() ? "4000" : valor));
    d->btConfirmar->click();
  });
  tela.showModal();
  // The screen left without the sale stored (this bare screen stores nothing): the parent kills it here.
  if (*testsupport::Env("MORVELA_SAIDAS_ESPERA_MORTE"))
    for (;;) QTest::qWait(1000);
  FAIL() << "never killed";
}

TEST(SaidaTEFConfirmacaoMorta, CartaoConfirmadoECanceladoNoReinicio) {
  shelltest::TempHome home;
  shelltest::ShellTestDatabase base{shelltest::ShellTestDatabase::Content::Demo};
  const std::filesystem::path troca = home.path() / "troca";
  TefDouble tef(troca);
  tef.PermiteVariasPendentes(false);
  tef.SeguraConfirmacoes(true);
  tef.Iniciar();
  for (const char* sql : {"update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2",
                          "insert into PEDIDOS (NUMERO, DATAPED, STATUS) values (9002, current_date, '')"}) {
    db::Query q(base.db());
    q.SQL.Add(sql);
    q.ExecSQL();
  }
  base.db().CommitRetaining();

  // The child is killed once the provider took its confirmation.
  base.db().Disconnect();
  const pid_t filho = testsupport::IniciaFilho(
      "SaidaTEFFilho.*",
      testsupport::AmbienteDoBanco(kBancoTEF, base.params(),
                                   {{"MORVELA_SAIDAS_TROCA", troca.string()}, {"MORVELA_SAIDAS_PEDIDO", "9002"}}));
  ASSERT_GT(filho, 0);
  const bool confirmada = QTest::qWaitFor(
      [&] {
        const auto t = tef.Transacoes();
        return !t.empty() && t.back().estado == TefDouble::Estado::Confirmada;
      },
      30000);
  ::kill(filho, SIGKILL);
  ASSERT_TRUE(testsupport::MorreuPorSigkill(filho));
  ASSERT_TRUE(confirmada);
  base.db().Connect(base.params());
  testsupport::EsperaOFilhoDesligar(base.db());
  tef.SeguraConfirmacoes(false);

  // The next start undoes the cards of the interrupted sale.
  std::map<int, Currency> desfeito;
  tef::ConfiguracaoProvedor tempos;
  tempos.IntervaloLeituraMs = 20;
  const std::filesystem::path abertos = home.path() / "TEF" / "Abertos";
  CancelaTransacoesTEFDaPasta(
      ConfiguracaoTEFDe(troca), (home.path() / "TEF" / "Troca").string(), {}, &tempos, abertos.string(),
      [&](int pedido, const std::string& nsu) { return PedidoTemCaixaComNSU(base.db(), pedido, nsu); },
      [&](int pedido, Currency valor) { desfeito[pedido] += valor; });
  tef.Parar();

  const auto t = tef.Transacoes();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].estado, TefDouble::Estado::Cancelada);
  EXPECT_EQ(desfeito[9002], Currency::ParseBR("40,00"));
  EXPECT_TRUE(!std::filesystem::exists(abertos) || std::filesystem::is_empty(abertos));
  EXPECT_TRUE(!std::filesystem::exists(troca / "Pendentes") || std::filesystem::is_empty(troca / "Pendentes"));
  base.db().CommitRetaining();
  db::Query q(base.db());
  q.SQL.Add("select count(*) as N from CAIXA where COD_PEDIDO = 9002");
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInt64(), 0);
  EXPECT_TRUE(tef.Violacoes().empty()) << tef.Violacoes().front();
}

// The TEF library's card approved by the provider while the program waited, the program killed with
// SIGKILL before it read the approval: the response stays in the exchange folder and no sale has the
// card. The next start reads it and undoes the approval with the provider; nothing is left charged,
// pending or unread.
TEST(SaidaTEFRespostaNaoLida, AprovacaoDesfeitaNoReinicio) {
  shelltest::TempHome home;
  shelltest::ShellTestDatabase base{shelltest::ShellTestDatabase::Content::Demo};
  const std::filesystem::path troca = home.path() / "troca";
  TefDouble tef(troca);
  tef.PermiteVariasPendentes(false);
  tef.Enfileira({.caso = morvela::tefdouble::Caso::Lenta, .atrasoMs = 100});
  tef.SeguraRespostasLentas(true);  // the approval waits until the checkout is dead, however slow the machine
  tef.Iniciar();
  for (const char* sql : {"update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2",
                          "insert into PEDIDOS (NUMERO, DATAPED, STATUS) values (9002, current_date, '')"}) {
    db::Query q(base.db());
    q.SQL.Add(sql);
    q.ExecSQL();
  }
  base.db().CommitRetaining();

  // The child is killed while it waits for the answer (the provider's message read, the approval not yet written).
  base.db().Disconnect();
  const pid_t filho = testsupport::IniciaFilho(
      "SaidaTEFFilho.*",
      testsupport::AmbienteDoBanco(kBancoTEF, base.params(),
                                   {{"MORVELA_SAIDAS_TROCA", troca.string()}, {"MORVELA_SAIDAS_PEDIDO", "9002"}}));
  ASSERT_GT(filho, 0);
  const std::filesystem::path resposta = troca / "Resp" / "IntPos.001";
  const bool esperando = QTest::qWaitFor(
      [&] {
        const auto p = tef.Pedidos();
        return std::find(p.begin(), p.end(), "CRT") != p.end() && !std::filesystem::exists(resposta);
      },
      30000);
  ::kill(filho, SIGKILL);
  ASSERT_TRUE(testsupport::MorreuPorSigkill(filho));
  ASSERT_TRUE(esperando);
  base.db().Connect(base.params());
  testsupport::EsperaOFilhoDesligar(base.db());
  // The provider approves after the program died: the approval waits, unread, for its confirmation.
  tef.SeguraRespostasLentas(false);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const auto t = tef.Transacoes();
        return !t.empty() && t.back().estado == TefDouble::Estado::AguardaConfirmacao;
      },
      10000));
  // The approval itself, not the provider's message of before the kill (which a checkout killed early never read).
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        std::ifstream f(resposta, std::ios::binary);
        std::string primeira;
        return std::getline(f, primeira) && primeira.rfind("000-000 = CRT", 0) == 0;
      },
      20000));

  tef::ConfiguracaoProvedor tempos;
  tempos.IntervaloLeituraMs = 20;
  const std::filesystem::path abertos = home.path() / "TEF" / "Abertos";
  CancelaTransacoesTEFDaPasta(
      ConfiguracaoTEFDe(troca), (home.path() / "TEF" / "Troca").string(), {}, &tempos, abertos.string(),
      [&](int pedido, const std::string& nsu) { return PedidoTemCaixaComNSU(base.db(), pedido, nsu); });
  tef.Parar();

  const auto t = tef.Transacoes();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].estado, TefDouble::Estado::Desfeita);
  EXPECT_FALSE(std::filesystem::exists(resposta));
  EXPECT_TRUE(!std::filesystem::exists(troca / "Pendentes") || std::filesystem::is_empty(troca / "Pendentes"));
  const auto pedidos = tef.Pedidos();
  EXPECT_EQ(std::count(pedidos.begin(), pedidos.end(), "NCN"), 1);
  EXPECT_EQ(std::count(pedidos.begin(), pedidos.end(), "CNF"), 0);
  EXPECT_TRUE(tef.Violacoes().empty()) << tef.Violacoes().front();
}

// The TEF library's card approved and the program killed with SIGKILL on the payment screen before
// the sale was stored: a part of the sale paid by card, killed as the screen sends its confirmation (the
// approval read, kept as pending and as an open card, the confirmation not yet written to the provider),
// or the whole sale (confirmed with the provider, the screen left without storing it). The next start
// undoes the first and cancels the second; the provider holds nothing charged, the order no cash row,
// and no card is left open, pending or unread.
namespace {

struct MorteNaTela {
  const char* nome;
  const char* valor;                   // typed in the inclusion dialog, in cents, of a 40,00 sale
  const char* morreEm;                 // the child's TEF log line it dies at; empty: killed once the state is reached
  TefDouble::Estado antesDaMorte;      // the provider's state of the card when the checkout dies
  TefDouble::Estado depoisDoReinicio;  // and after the next start
};

class SaidaTEFMortaNaTela : public ::testing::TestWithParam<MorteNaTela> {};

}  // namespace

TEST_P(SaidaTEFMortaNaTela, CartaoSemVendaDesfeitoNoReinicio) {
  const MorteNaTela& c = GetParam();
  shelltest::TempHome home;
  shelltest::ShellTestDatabase base{shelltest::ShellTestDatabase::Content::Demo};
  const std::filesystem::path troca = home.path() / "troca";
  TefDouble tef(troca);
  tef.PermiteVariasPendentes(false);
  tef.Iniciar();
  for (const char* sql : {"update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 2",
                          "insert into PEDIDOS (NUMERO, DATAPED, STATUS) values (9002, current_date, '')"}) {
    db::Query q(base.db());
    q.SQL.Add(sql);
    q.ExecSQL();
  }
  base.db().CommitRetaining();

  base.db().Disconnect();
  const pid_t filho = testsupport::IniciaFilho("SaidaTEFFilho.*",
                                               testsupport::AmbienteDoBanco(kBancoTEF, base.params(),
                                                                            {{"MORVELA_SAIDAS_TROCA", troca.string()},
                                                                             {"MORVELA_SAIDAS_PEDIDO", "9002"},
                                                                             {"MORVELA_SAIDAS_VALOR", c.valor},
                                                                             {"MORVELA_SAIDAS_MORRE_EM", c.morreEm},
                                                                             {"MORVELA_SAIDAS_ESPERA_MORTE", "1"}}));
  ASSERT_GT(filho, 0);
  // A child that dies at its step is only waited for; the other is killed once the provider holds the state.
  const bool chegou = *c.morreEm || QTest::qWaitFor(
                                        [&] {
                                          const auto t = tef.Transacoes();
                                          return !t.empty() && t.back().estado == c.antesDaMorte;
                                        },
                                        30000);
  if (!*c.morreEm) ::kill(filho, SIGKILL);
  ASSERT_TRUE(testsupport::MorreuPorSigkill(filho));
  ASSERT_TRUE(chegou);
  {
    const auto t = tef.Transacoes();
    ASSERT_EQ(t.size(), 1u);
    ASSERT_EQ(t[0].estado, c.antesDaMorte);
  }
  base.db().Connect(base.params());
  testsupport::EsperaOFilhoDesligar(base.db());

  std::map<int, Currency> desfeito;
  tef::ConfiguracaoProvedor tempos;
  tempos.IntervaloLeituraMs = 20;
  const std::filesystem::path abertos = home.path() / "TEF" / "Abertos";
  CancelaTransacoesTEFDaPasta(
      ConfiguracaoTEFDe(troca), (home.path() / "TEF" / "Troca").string(), {}, &tempos, abertos.string(),
      [&](int pedido, const std::string& nsu) { return PedidoTemCaixaComNSU(base.db(), pedido, nsu); },
      [&](int pedido, Currency valor) { desfeito[pedido] += valor; });
  // A second start finds nothing more to give back.
  const int deNovo = CancelaTransacoesTEFDaPasta(
      ConfiguracaoTEFDe(troca), (home.path() / "TEF" / "Troca").string(), {}, &tempos, abertos.string(),
      [&](int pedido, const std::string& nsu) { return PedidoTemCaixaComNSU(base.db(), pedido, nsu); });
  tef.Parar();

  const auto t = tef.Transacoes();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].estado, c.depoisDoReinicio);
  EXPECT_EQ(Currency::FromCents(t[0].centavos), Currency::FromCents(std::atoll(c.valor)));
  if (c.depoisDoReinicio == TefDouble::Estado::Cancelada) {
    EXPECT_EQ(desfeito[9002], Currency::FromCents(std::atoll(c.valor)));
  }
  EXPECT_EQ(deNovo, 0);
  EXPECT_TRUE(!std::filesystem::exists(abertos) || std::filesystem::is_empty(abertos));
  EXPECT_TRUE(!std::filesystem::exists(troca / "Pendentes") || std::filesystem::is_empty(troca / "Pendentes"));
  EXPECT_FALSE(std::filesystem::exists(troca / "Resp" / "IntPos.001"));
  base.db().CommitRetaining();
  db::Query q(base.db());
  q.SQL.Add("select count(*) as N from CAIXA where COD_PEDIDO = 9002");
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInt64(), 0);
  EXPECT_TRUE(tef.Violacoes().empty()) << tef.Violacoes().front();
}

INSTANTIATE_TEST_SUITE_P(Pontos, SaidaTEFMortaNaTela,
                         ::testing::Values(MorteNaTela{"ParteAprovada", "3000", "TEF >> 000-000 = CNF",
                                                       TefDouble::Estado::AguardaConfirmacao,
                                                       TefDouble::Estado::Desfeita},
                                           MorteNaTela{"TudoConfirmado", "4000", "", TefDouble::Estado::Confirmada,
                                                       TefDouble::Estado::Cancelada}),
                         [](const ::testing::TestParamInfo<MorteNaTela>& i) { return std::string(i.param.nome); });
