// Cash entries: the opening-balance rule, the typed value, the history with its time, the stored
// row, and the dialog: one post per entry, the receipt, a storing failure shown and logged.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <functional>

#include "CaixaFixture.h"
#include "cash/FechamentoOperador.h"
#include "cash/LancamentoCaixa.h"
#include "cash/TfrmLanc_Caixa.h"
#include "platform/db/UnitOfWork.h"
#include "platform/types/ValorDigitado.h"
#include "platform/ui/ScriptedDialogs.h"
#include "tests/platform/ui/ColaTexto.h"

namespace morvela::cash::teste {
namespace {

class Lancamento : public ::testing::Test {
 protected:
  void SetUp() override {
    GaranteAplicacao();
    banco = dbtest::TestDatabase::Terminal();
    CadastrosBasicos(Db());
    Executa(Db(), "insert into CONTA_CONTABIL (ID_CONTA_CONTABIL, DESCRICAO, TIPO) values (31, 'ALUGUEL', 'P')");
    Executa(Db(), "insert into CONTA_CONTABIL (ID_CONTA_CONTABIL, DESCRICAO, TIPO) values (32, 'ENERGIA', 'P')");
    Executa(Db(), "insert into CONTA_CONTABIL (ID_CONTA_CONTABIL, DESCRICAO, TIPO) values (41, 'VENDAS', 'R')");
    Db().CommitRetaining();
  }
  db::Database& Db() { return banco->Db(); }
  // An opening balance of 100,00 as the entry dialog stores it (open).
  void SaldoInicial(db::Date dia, int terminal = 1, int operador = 7) {
    NovoLancamento l;
    l.tipo = *TipoPorDescricao("Saldo Inicial");
    l.dia = dia;
    l.operador = operador;
    l.terminal = terminal;
    l.valor = Currency::FromUnits(100);
    l.historico = HistoricoComHora("Saldo Inicial", "08:00:00").texto;
    l.hostName = "CAIXA01";
    GravaLancamento(Db(), l);
  }
  int Linhas() {
    db::Query q(Db());
    q.SQL.Add("select count(*) from CAIXA");
    q.Open();
    return q.Fields(0).AsInteger();
  }
  ContextoLancamento Contexto() {
    ContextoLancamento c;
    c.operador = 7;
    c.terminal = 1;
    c.nomeOperador = "CAIXA SETE";
    c.hostName = "TERMINAL-COM-UM-NOME-BEM-COMPRIDO";
    c.TipoImpressora = "1";
    c.EndImpressora = "Balcao";
    c.copias = 2;
    c.relogio = [] { return db::MakeDateTime(kDia, std::chrono::hours{9} + std::chrono::minutes{15}); };
    c.saida = &saida;
    return c;
  }
  std::unique_ptr<TfrmLanc_Caixa> Dialogo(const char* tipo, ContextoLancamento c) {
    const auto t = TipoPorDescricao(tipo);
    return std::make_unique<TfrmLanc_Caixa>(Db(), *t, t->tipo, std::move(c));
  }
  std::unique_ptr<dbtest::TestDatabase> banco;
  SaidaGuardada saida;
  ui::ScriptedDialogs script;
  ui::ScopedDialogs escopo{script};
};

TEST_F(Lancamento, OpeningBalanceRule) {
  EXPECT_FALSE(ExisteSaldoInicialAberto(Db(), kDia, 7));
  SaldoInicial(kDia);  // closed today by the operator's closing: does not block
  FechaOperador(Db(), 7);
  EXPECT_FALSE(ExisteSaldoInicialAberto(Db(), kDia, 7));
  SaldoInicial(kOntem);      // open yesterday: does not block
  SaldoInicial(kDia, 1, 8);  // another operator
  EXPECT_FALSE(ExisteSaldoInicialAberto(Db(), kDia, 7));
  SaldoInicial(kDia, 3, 7);  // open today at another terminal: blocks
  EXPECT_TRUE(ExisteSaldoInicialAberto(Db(), kDia, 7));
}

TEST_F(Lancamento, TypedValue) {
  const struct {
    const char* texto;
    std::optional<std::string> valor;
  } casos[] = {{"", "0,00"},         {"12", "12,00"},         {"12,5", "12,50"},       {"1234,56", "1234,56"},
               {"0,00", "0,00"},     {"12.50", std::nullopt}, {"1,2,3", std::nullopt}, {"12,345", std::nullopt},
               {"-5", std::nullopt}, {",", std::nullopt},     {"1 000", std::nullopt}};
  for (const auto& c : casos) {
    const auto v = ValorDigitado(c.texto);
    EXPECT_EQ(v ? std::optional<std::string>(v->FormatBRNoGrouping(2)) : std::nullopt, c.valor) << c.texto;
  }
  EXPECT_TRUE(CaractereAceitoNoValor(U'7'));
  EXPECT_TRUE(CaractereAceitoNoValor(U','));
  EXPECT_FALSE(CaractereAceitoNoValor(U'.'));
  EXPECT_FALSE(CaractereAceitoNoValor(U'a'));
}

TEST_F(Lancamento, HistoryKeepsRoomForTheTime) {
  EXPECT_EQ(HistoricoComHora("", "09:15:00").texto, " / 09:15:00");
  EXPECT_EQ(HistoricoComHora("Troco para o caixa 2", "09:15:00").texto, "Troco para o caixa 2 / 09:15:00");
  EXPECT_FALSE(HistoricoComHora(std::string(189, 'x'), "09:15:00").cortado);
  // 195 accented characters (two bytes each) are cut to 189 characters, never in the middle of one.
  std::string longo;
  for (int i = 0; i < 195; ++i) longo += "ç";
  const auto h = HistoricoComHora(longo, "09:15:00");
  EXPECT_TRUE(h.cortado);
  std::string esperado;
  for (int i = 0; i < 189; ++i) esperado += "ç";
  EXPECT_EQ(h.texto, esperado + " / 09:15:00");
}

TEST_F(Lancamento, DialogStoresTheRowOnceAndPrintsTheReceipt) {
  auto d = Dialogo("Pagamento", Contexto());
  d->show();
  EXPECT_EQ(d->EDT_opcao->text(), QString::fromUtf8("DÉBITO"));
  EXPECT_TRUE(d->Lcombo_conta->isEnabled());
  EXPECT_EQ(d->Lcombo_conta->count(), 2);  // the 'P' accounts only
  d->Lcombo_conta->setCurrentIndex(1);
  QTest::keyClicks(d->Edt_valor, "1234,5");
  std::string longo(250, 'h');
  d->DBMemo1->setPlainText(QString::fromStdString(longo));
  // A key that reaches "[F3] - Gravar" while the receipt prints (a preview's own event loop) must not store again.
  saida.aoImprimir = [&] { d->BtFinalizaClick(); };
  script.answerConfirm(true);
  QTest::keyClick(d.get(), Qt::Key_F3);
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_EQ(script.calls().front().text, QString::fromUtf8("Confirma o valor de R$: 1234,5 no Lançamento de Caixa ?"));
  EXPECT_TRUE(script.sawMessage(QString::fromStdString(AvisoHistoricoCortado())));
  EXPECT_EQ(Linhas(), 1);

  db::Query q(Db());
  q.SQL.Add("select * from CAIXA");
  q.Open();
  EXPECT_EQ(q.FieldByName("CODIGO").AsInteger(), d->codigoGravado);
  EXPECT_EQ(q.FieldByName("DESC_TIPO").AsString(), "Pagamento");
  EXPECT_EQ(q.FieldByName("TIPO").AsString(), "D");
  EXPECT_EQ(q.FieldByName("VALOR").AsCurrency().FormatBRNoGrouping(2), "1234,50");
  EXPECT_EQ(q.FieldByName("COD_FORMA_PAG").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("COD_OPERADOR").AsInteger(), 7);
  EXPECT_EQ(q.FieldByName("CODCAIXA_PDV").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("CTRL_FECHA").AsString(), "A");
  EXPECT_EQ(q.FieldByName("CX_ENVIADO").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("PLANO_CONTAS").AsInteger(), 32);
  EXPECT_EQ(q.FieldByName("HOST_NAME").AsString(), "TERMINAL-COM-UM-NOME");
  EXPECT_EQ(q.FieldByName("HISTORICO").AsString(), std::string(189, 'h') + " / 09:15:00");
  EXPECT_EQ(q.FieldByName("DATA_MOV").AsDate(), kDia);
  EXPECT_TRUE(q.FieldByName("COD_PEDIDO").IsNull());

  ASSERT_EQ(saida.pedidos.size(), 1u);    // one job ...
  EXPECT_EQ(saida.pedidos[0].copias, 2);  // ... of PDV.ini Copias
  EXPECT_FALSE(saida.pedidos[0].visualizado);
  EXPECT_EQ(saida.pedidos[0].impressora, "Balcao");
  const std::string t = TextoDoPdf(saida.pedidos[0].relatorio);
  for (const char* parte :
       {"MERCADO BOM PRECO", "Tipo Lançamento:", "Débito", "10/03/2026 09:15:00", "Movimento de: PAGAMENTO",
        "Espécie: DINHEIRO", "Valor R$: 1.234,50", "Histórico do Lançamento:", "GERENTE", "Operador: CAIXA SETE"})
    EXPECT_NE(t.find(parte), std::string::npos) << parte << " in " << t;
}

// Esc does nothing on the cash entry, but its close box drops the entry typed so far as "[F2] - Sair" does: nothing
// is stored, nothing printed, and the dialog closes cancelled.
TEST_F(Lancamento, TheCloseBoxDropsTheEntryAsF2Does) {
  for (const bool pelaCaixa : {false, true}) {
    SCOPED_TRACE(pelaCaixa ? "the close box" : "[F2]");
    const int antes = Linhas();
    auto d = Dialogo("Sangria", Contexto());
    d->show();
    d->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    d->Edt_valor->setFocus();
    QTest::keyClicks(d->Edt_valor, "50");
    d->DBMemo1->setPlainText("Troco");
    QTest::keyClick(d->Edt_valor, Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible()) << "Esc does nothing here";
    if (pelaCaixa)
      d->close();
    else
      QTest::keyClick(d.get(), Qt::Key_F2);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_EQ(Linhas(), antes);
    EXPECT_TRUE(saida.pedidos.empty());
  }
}

TEST_F(Lancamento, ZeroValueAndNonNumericKeysAreRefused) {
  auto d = Dialogo("Sangria", Contexto());
  d->show();
  d->DBMemo1->setPlainText("Depósito no banco");
  EXPECT_FALSE(d->Lcombo_conta->isEnabled());
  QTest::keyClicks(d->Edt_valor, "1.5a");
  EXPECT_EQ(d->Edt_valor->text(), "15");
  EXPECT_EQ(script.messages().count(QString::fromUtf8("Valor tem de ser numérico")), 2);
  d->Edt_valor->setText("0,00");
  script.answerConfirm(true);
  d->BtFinalizaClick();
  EXPECT_TRUE(script.sawMessage(QString::fromUtf8("Valor Operação não pode ser Zeros")));
  EXPECT_EQ(Linhas(), 0);
  EXPECT_TRUE(d->BtFinaliza->isEnabled());
  EXPECT_NE(d->result(), QDialog::Accepted);
  // Declining the confirmation stores nothing either.
  d->Edt_valor->setText("5");
  script.answerConfirm(false);
  d->BtFinalizaClick();
  EXPECT_EQ(Linhas(), 0);
}

// The value field refuses a text holding a character its keys refuse however it comes in (a paste, a drop, an input
// method's commit): the field keeps the value it had; digits and the comma go in.
TEST_F(Lancamento, ARefusedTextOnAnyRoadLeavesTheValueAsItWas) {
  auto d = Dialogo("Sangria", Contexto());
  d->show();
  for (const auto estrada : uitest::kEstradas) {
    for (const auto& [entra, depois] : {std::pair{"a", "15"}, std::pair{"1.5", "15"}, std::pair{"-5", "15"},
                                        std::pair{"\t5", "15"}, std::pair{" ", "15"}, std::pair{",5", "15,5"}}) {
      d->Edt_valor->setText("15");
      d->Edt_valor->end(false);
      uitest::ColaTexto(*d->Edt_valor, estrada, QString::fromUtf8(entra));
      EXPECT_EQ(d->Edt_valor->text(), QString::fromUtf8(depois)) << entra << " by " << uitest::NomeDaEstrada(estrada);
    }
  }
}

// A value the field holds but that is no amount (typed with a thousands comma, or pasted) is explained as
// such, never as a zero; nothing is asked or stored, and the dialog waits with the value for a correction.
TEST_F(Lancamento, UnreadableValueIsExplainedNotTakenForZero) {
  const struct {
    const char* texto;
    const char* mensagem;
  } casos[] = {
      {"1,234", kValorCasasDemais},
      {"1,234,00",
       "Valor Operação inválido: 1,234,00 - use uma só vírgula, a dos centavos, sem separar os milhares (ex.: "
       "1234,56)."},
      {"1.234,00",
       "Valor Operação inválido: 1.234,00 - use somente números e a vírgula para os centavos (ex.: 1234,56)."},
      {",", "Valor Operação inválido: , - informe os reais e, depois da vírgula, os centavos (ex.: 1234,56)."},
      {"1.234,5",
       "Valor Operação inválido: 1.234,5 - use somente números e a vírgula para os centavos (ex.: 1234,56)."},
      {"12,345", kValorCasasDemais},
      {"10,005", kValorCasasDemais},
      {"   ", "Valor Operação inválido:     - use somente números e a vírgula para os centavos (ex.: 1234,56)."},
      {"-50,00", "Valor Operação inválido: -50,00 - use somente números e a vírgula para os centavos (ex.: 1234,56)."},
      {"12\t5", "Valor Operação inválido: 12\t5 - use somente números e a vírgula para os centavos (ex.: 1234,56)."},
      {"'5'", "Valor Operação inválido: '5' - use somente números e a vírgula para os centavos (ex.: 1234,56)."},
      {"5\xF0\x9F\x92\xB0",
       "Valor Operação inválido: 5\xF0\x9F\x92\xB0 - use somente números e a vírgula para os centavos (ex.: "
       "1234,56)."},
      // Above the till's ceiling, as the payment screen refuses it; a number beyond any amount as well.
      {"1000000,00", "Valor acima do limite do caixa (máximo R$ 999.999,99) - Favor Relançar"},
      {"99999999999999,00", "Valor acima do limite do caixa (máximo R$ 999.999,99) - Favor Relançar"},
      {"123456789012345678901234567890", "Valor acima do limite do caixa (máximo R$ 999.999,99) - Favor Relançar"},
  };
  auto d = Dialogo("Suprimento", Contexto());
  d->show();
  d->DBMemo1->setPlainText("Moedas para troco");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    script.clear();
    d->Edt_valor->setText(QString::fromUtf8(c.texto));
    d->BtFinalizaClick();
    ASSERT_EQ(script.calls().size(), 1u);
    EXPECT_EQ(script.calls()[0].text, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(script.calls()[0].title, "Caixa");
    EXPECT_EQ(Linhas(), 0);
    EXPECT_TRUE(d->BtFinaliza->isEnabled());
    EXPECT_EQ(d->Edt_valor->text(), QString::fromUtf8(c.texto));
  }
  // Written as the field expects, the same amount is stored.
  script.clear();
  d->Edt_valor->setText("1234,00");
  script.answerConfirm(true);
  d->BtFinalizaClick();
  EXPECT_EQ(Linhas(), 1);
  EXPECT_EQ(d->result(), QDialog::Accepted);
}

// A withdrawal typed as the operator types it, dots and all: the dots are dropped, the amount is over the
// ceiling and nothing is asked, stored or printed; the ceiling itself is stored.
TEST_F(Lancamento, WithdrawalAboveTheTillCeilingIsRefused) {
  auto d = Dialogo("Sangria", Contexto());
  d->show();
  QTest::keyClicks(d->Edt_valor, "99.999.999.999.999,00");
  EXPECT_EQ(d->Edt_valor->text(), "99999999999999,00");
  script.clear();
  QTest::keyClick(d.get(), Qt::Key_F3);
  EXPECT_EQ(script.messages(),
            QStringList{QString::fromUtf8("Valor acima do limite do caixa (máximo R$ 999.999,99) - Favor Relançar")});
  EXPECT_EQ(Linhas(), 0);
  EXPECT_TRUE(saida.pedidos.empty());
  EXPECT_TRUE(d->BtFinaliza->isEnabled());
  d->Edt_valor->setText("999999,99");
  d->DBMemo1->setPlainText("Recolhimento ao cofre");  // a withdrawal says why
  script.answerConfirm(true);
  QTest::mouseClick(d->BtFinaliza, Qt::LeftButton);
  ASSERT_EQ(Linhas(), 1);
  db::Query q(Db());
  q.SQL.Add("select VALOR from CAIXA");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsCurrency().FormatBRNoGrouping(2), "999999,99");
}

TEST_F(Lancamento, DisabledButtonRefusesF3) {
  auto d = Dialogo("Suprimento", Contexto());
  d->show();
  d->Edt_valor->setText("10");
  d->BtFinaliza->setEnabled(false);
  script.answerConfirm(true);
  QTest::keyClick(d.get(), Qt::Key_F3);
  EXPECT_EQ(Linhas(), 0);
  EXPECT_TRUE(script.calls().empty());
}

TEST_F(Lancamento, StoringFailureIsShownAndTheDialogStaysOpen) {
  Executa(Db(), "alter table CAIXA add constraint CK_CAIXA_TESTE check (VALOR < 1000)");
  Db().CommitRetaining();
  auto c = Contexto();
  c.TipoImpressora = "0";
  auto d = Dialogo("Recebimento", c);
  d->show();
  d->Edt_valor->setText("5000");
  script.answerConfirm(true);
  d->BtFinalizaClick();
  ASSERT_FALSE(script.messages().isEmpty());
  EXPECT_TRUE(script.messages().back().startsWith(
      QString::fromUtf8("Erro PDV 20801 - Lançamento Caixa - Falha ao gravar o lançamento no Caixa: ")))
      << script.messages().back().toStdString();
  EXPECT_EQ(Linhas(), 0);
  EXPECT_TRUE(d->BtFinaliza->isEnabled());
  EXPECT_NE(d->result(), QDialog::Accepted);
  // Corrected, the same dialog stores it; with no report printer no receipt is made, and the operator is told.
  d->Edt_valor->setText("500");
  script.answerConfirm(true);
  d->BtFinalizaClick();
  EXPECT_EQ(Linhas(), 1);
  EXPECT_TRUE(saida.pedidos.empty());
  EXPECT_TRUE(script.messages().back().startsWith(
      QString::fromUtf8("Erro PDV 20803 - Lançamento Caixa - Comprovante não impresso: o Config.ini [IMPRESSORAS] "
                        "TIPOIMP não é 1")))
      << script.messages().back().toStdString();
}

TEST_F(Lancamento, ReceiptPreviewedWhenTheSwitchSaysSo) {
  auto c = Contexto();
  c.Preview_LanCaixa = "1";
  c.copias = 1;
  auto d = Dialogo("Saldo Inicial", c);
  d->show();
  d->Edt_valor->setText("150");
  script.answerConfirm(true);
  d->BtFinalizaClick();
  ASSERT_EQ(saida.pedidos.size(), 1u);
  EXPECT_TRUE(saida.pedidos[0].visualizado);
}

// A withdrawal or a reinforcement says why: Tab from "Valor" leads on to the history, and with the history empty
// (or blank) none of the ways to store it ([F3], the button, Enter on it) asks or stores anything; with a history
// it is stored. The other kinds store without one.
TEST_F(Lancamento, AWithdrawalOrAReinforcementIsNotStoredWithoutAHistory) {
  const std::function<void(TfrmLanc_Caixa&)> caminhos[] = {
      [](TfrmLanc_Caixa& d) { QTest::keyClick(&d, Qt::Key_F3); },
      [](TfrmLanc_Caixa& d) { d.BtFinaliza->click(); },
      [](TfrmLanc_Caixa& d) {
        d.BtFinaliza->setFocus();
        QTest::keyClick(d.BtFinaliza, Qt::Key_Return);
      },
  };
  for (const char* tipo : {"Sangria", "Suprimento"}) {
    for (std::size_t i = 0; i < std::size(caminhos); ++i) {
      SCOPED_TRACE(std::string(tipo) + " way " + std::to_string(i));
      script.clear();
      const int antes = Linhas();
      auto d = Dialogo(tipo, Contexto());
      d->show();
      d->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
      d->Edt_valor->setFocus();
      QTest::keyClicks(d->Edt_valor, "50");
      QTest::keyClick(d->Edt_valor, Qt::Key_Tab);
      EXPECT_EQ(d->focusWidget(), d->DBMemo1) << "Tab leads to the history";
      EXPECT_TRUE(script.calls().empty()) << "nothing asked on leaving the value";
      d->DBMemo1->setPlainText("   ");
      script.answerConfirm(true);
      caminhos[i](*d);
      EXPECT_EQ(Linhas(), antes);
      EXPECT_TRUE(script.sawMessage(QString::fromUtf8(kMensagemSemHistorico)));
      for (const ui::DialogCall& c : script.calls()) EXPECT_NE(c.kind, ui::DialogCall::Kind::Confirm);
      EXPECT_NE(d->result(), QDialog::Accepted);
      d->DBMemo1->setPlainText("Troco para o caixa 2");
      caminhos[i](*d);
      EXPECT_EQ(Linhas(), antes + 1);
      EXPECT_EQ(d->result(), QDialog::Accepted);
    }
  }
  script.clear();
  auto d = Dialogo("Recebimento", Contexto());
  d->show();
  d->Edt_valor->setText("5");
  script.answerConfirm(true);
  d->BtFinalizaClick();
  EXPECT_EQ(d->result(), QDialog::Accepted);
}

// The copies of PDV.ini Copias: without a report printer one notice, not one per copy; with the preview switch
// one preview window holding every copy, each saying which it is.
TEST_F(Lancamento, TheCopiesAreOneNoticeOrOnePreview) {
  for (const bool preview : {false, true}) {
    SCOPED_TRACE(preview ? "preview" : "no report printer");
    script.clear();
    saida.pedidos.clear();
    auto c = Contexto();
    c.copias = 5;
    if (preview)
      c.Preview_LanCaixa = "1";
    else
      c.TipoImpressora = "0";
    // A kind the day takes more than once (the operator opens one balance a day).
    auto d = Dialogo("Recebimento", c);
    d->show();
    d->Edt_valor->setText("150");
    script.answerConfirm(true);
    d->BtFinalizaClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    if (!preview) {
      EXPECT_TRUE(saida.pedidos.empty());
      EXPECT_EQ(script.messages().size(), 1) << script.messages().join("\n").toStdString();
      continue;
    }
    EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join("\n").toStdString();
    ASSERT_EQ(saida.pedidos.size(), 1u);
    EXPECT_TRUE(saida.pedidos[0].visualizado);
    const std::string t = saida.pedidos[0].relatorio.TextoPlano();
    for (int i = 1; i <= 5; ++i)
      EXPECT_NE(t.find("Cópia " + std::to_string(i) + " de 5"), std::string::npos) << i << "\n" << t;
    std::size_t valores = 0;
    for (std::size_t p = t.find("Valor R$: 150,00"); p != std::string::npos; p = t.find("Valor R$: 150,00", p + 1))
      ++valores;
    EXPECT_EQ(valores, 5u);
  }
}

// Two terminals store an opening balance for one operator on one day, each past the menu's check:
// the one stored first stands, the other is refused with the menu's own words, nothing stored. A
// store not yet committed makes the other wait and is then refused; the dialog's [F3] is the road.
TEST_F(Lancamento, TwoTerminalsStoringOneOperatorsOpeningBalanceStoreItOnce) {
  db::Database outro;
  outro.Connect(banco->Params());
  auto saldo = [](int operador) {
    NovoLancamento l;
    l.tipo = *TipoPorDescricao("Saldo Inicial");
    l.dia = kDia;
    l.operador = operador;
    l.terminal = 2;
    l.valor = Currency::FromUnits(100);
    l.historico = "abertura";
    l.hostName = "CAIXA-02";
    return l;
  };
  auto saldosDe = [&](int operador) {
    Db().CommitRetaining();
    db::Query q(Db());
    q.SQL.Add("select count(*) from CAIXA where DESC_TIPO = 'Saldo Inicial' and COD_OPERADOR = " +
              std::to_string(operador));
    q.Open();
    return q.Fields(0).AsInteger();
  };

  // The dialog of this terminal is open when the other stores the operator's opening balance.
  auto d = Dialogo("Saldo Inicial", Contexto());
  d->show();
  GravaLancamento(outro, saldo(7));
  QTest::keyClicks(d->Edt_valor, "50");
  script.answerConfirm(true);
  QTest::keyClick(d.get(), Qt::Key_F3);
  EXPECT_EQ(d->result(), QDialog::Rejected);
  EXPECT_TRUE(script.sawMessage(QString::fromUtf8(kSaldoInicialJaLancado)));
  EXPECT_EQ(saldosDe(7), 1);
  EXPECT_TRUE(saida.pedidos.empty()) << "no receipt for what was not stored";

  // Operator 8: the first terminal's store is under way when the second stores.
  std::optional<std::string> recusa;
  std::atomic<bool> terminou{false};
  {
    db::UnitOfWork trabalho(Db());
    GravaLancamento(Db(), saldo(8));
    std::thread segundo([&] {
      try {
        GravaLancamento(outro, saldo(8));
      } catch (const SaldoInicialJaLancado& e) {
        recusa = e.what();
      }
      terminou = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(terminou) << "the second did not wait for the first";
    trabalho.Commit();
    segundo.join();
  }
  EXPECT_EQ(recusa, std::string(kSaldoInicialJaLancado));
  EXPECT_EQ(saldosDe(8), 1);
  outro.Disconnect();
}

}  // namespace
}  // namespace morvela::cash::teste
