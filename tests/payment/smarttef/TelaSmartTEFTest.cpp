// SmartTEF with the real parts: the payment screen offscreen with TIPO_TEF 3 paying through the
// dialog and the double, the TEF and cash rows written, the credentials protected in
// CONFIG_SMARTEF and found in no log, the administration's terminals and refund.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "../PagamentoTeste.h"
#include "ShellTestDatabase.h"
#include "payment/screen/TFrmFormaPagamento_API.h"
#include "payment/screen/TFrm_Config_SMARTEF.h"
#include "payment/screen/TFrm_Forma_pagamento_SmarTEF.h"
#include "payment/smarttef/AdministracaoSmartTEF.h"
#include "payment/smarttef/DadosSmartTEF.h"
#include "payment/smarttef/RegistroSmartTEF.h"
#include "platform/db/Query.h"
#include "platform/ini/SecretBox.h"
#include "platform/ui/ScriptedDialogs.h"
#include "sale/completion/LancamentosCaixa.h"
#include "shell/login/SupervisorAuthorisation.h"
#include "tests/payment/smarttef/DuploSmartTEF.h"
#include "tests/platform/ui/QtTestApplication.h"

using namespace morvela;
using namespace morvela::payment;
using CasoSmartTEF = smarttefdouble::Caso;

namespace {

using namespace morvela::payment::teste;

// Common ground for the tests below. GoogleTest builds a new object per test, so each starts with
// one registered terminal, protected credentials in CONFIG_SMARTEF, and its own home folder,
// database, double and dialog script. Tests that need another state change it themselves through
// exec.
class TelaSmartTEF : public ::testing::Test {
 protected:
  TelaSmartTEF() {
    exec("update TBCONFIGURACOES set USA_TEF = 'S', TIPO_TEF = 3");
    exec("insert into SMART_POS (NOME_POS, SERIAL_POS) values ('CAIXA 1', 'SN-0001')");
    // The credentials go in through the production writer, not a plain insert, so what the tests
    // read back has passed through the same protection as on a checkout. Parametros supplies
    // recognisable values such as "gw-loja-SEGREDO-3", which semSegredos later searches for.
    GravarConfigSmartTEF(base.db(), *ini::SecretBox::Default(), smarttefteste::Duplo::Parametros());
    base.db().CommitRetaining();
  }
  // Runs one statement on the fixture's connection and issues no commit itself; callers that need
  // the change committed call CommitRetaining afterwards.
  void exec(const std::string& sql) {
    db::Query q(base.db());
    q.SQL.Add(sql);
    q.ExecSQL();
  }
  // Takes the number from the generator codigo_gen and inserts the order under it, so repeated
  // calls do not reuse a number. rdb$database holds exactly one row, which makes the select return
  // a single value.
  int pedido() {
    db::Query g(base.db());
    g.SQL.Add("select gen_id(codigo_gen, 1) as N from rdb$database");
    g.Open();
    const int n = static_cast<int>(g.FieldByName("N").AsInt64());
    exec("insert into PEDIDOS (NUMERO, DATAPED, STATUS) values (" + std::to_string(n) + ", current_date, '')");
    return n;
  }
  // Every file under the home's folders and the double's log.
  QString logs() const {
    QString tudo;
    // Both roots are joined into one text because semSegredos only asks whether a fragment occurs
    // somewhere; which file it came from, and in what order they were read, does not matter.
    for (const QString& raiz : {QString::fromStdString(home.path().string()), d.pasta.path()}) {
      QDirIterator it(raiz, {"*.Log", "*.log"}, QDir::Files, QDirIterator::Subdirectories);
      while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        tudo += QString::fromUtf8(f.readAll());
      }
    }
    return tudo;
  }
  void semSegredos() const {
    const QString t = logs();
    // Without this check the searches below would pass on an empty text, for example when logging
    // was off or the folders were wrong.
    EXPECT_FALSE(t.isEmpty());
    // Fragments are searched, not whole values, so a shortened credential is found too:
    // "gw-loja-SEGREDO-3" cut after seven characters still matches "gw-loja".
    for (const char* s : {"SEGREDO", "jwt-integrador", "gw-loja", "gw-integrador", "loja-"})
      EXPECT_FALSE(t.contains(QString::fromUtf8(s))) << s;
  }

  // Member order matters: home is built before the database and the double and destroyed after
  // them, since C++ destroys members in reverse order.
  shelltest::TempHome home;
  shelltest::ShellTestDatabase base{shelltest::ShellTestDatabase::Content::Demo};
  smarttefteste::Duplo d;
  ui::ScriptedDialogs script;
  // Built from script, so it must stay declared after it: the scope then ends while script still
  // exists.
  ui::ScopedDialogs scope{script};
};

TEST_F(TelaSmartTEF, CredenciaisProtegidasNoBancoELidasTambemEmTextoSimples) {
  db::Query q(base.db());
  // Aggregates return one row even from an empty table, so the row count and the values come from
  // a single query. Once N is 1, each max or min is simply that row's value.
  q.SQL.Add("select count(*) as N, min(ID_SMARTEF) as ID, max(GW_TOKEN_INTEGRADOR) as GW, max(JWT_TOKEN) as JWT,");
  q.SQL.Add("  max(CNPJ_LOJA) as CNPJ from CONFIG_SMARTEF");
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInt64(), 1);
  EXPECT_EQ(q.FieldByName("ID").AsInteger(), 1);
  EXPECT_TRUE(ini::SecretBox::IsProtected(q.FieldByName("GW").AsString()));
  EXPECT_TRUE(ini::SecretBox::IsProtected(q.FieldByName("JWT").AsString()));
  EXPECT_EQ(q.FieldByName("GW").AsString().find("SEGREDO"), std::string::npos);
  // The CNPJ is compared as stored: unlike the two tokens above, it is kept in plain text.
  EXPECT_EQ(q.FieldByName("CNPJ").AsString(), "11444777000161");
  q.Close();
  EXPECT_EQ(LerConfigSmartTEF(base.db(), *ini::SecretBox::Default()).GWTokenLoja, "gw-loja-SEGREDO-3");
  // An earlier installation's plain value still reads.
  exec("update CONFIG_SMARTEF set GT_TOKEN_LOJA = 'gw-antigo', JWT_TOKEN_LOJA = 'jwt-antigo'");
  // The row now mixes plain and protected values, so the reader has to decide for each value and
  // not once for the row: two tokens come back as typed, while JWTToken is still unprotected from
  // its stored form. The column GT_TOKEN_LOJA fills the field GWTokenLoja.
  const ParametrosSmartTEF p = LerConfigSmartTEF(base.db(), *ini::SecretBox::Default());
  EXPECT_EQ(p.GWTokenLoja, "gw-antigo");
  EXPECT_EQ(p.JWTTokenLoja, "jwt-antigo");
  EXPECT_EQ(p.JWTToken, "jwt-integrador-SEGREDO-2");
}

TEST_F(TelaSmartTEF, F2PagaPeloSmartTEFGravaTEFECaixaEFinaliza) {
  const int numero = pedido();
  std::string cnpj;
  ServicosPagamento servicos;
  // The payment screen knows nothing of SmartTEF; F2 reaches it through this callback. It has to
  // be set before servicos is moved into the screen. The captures are references, so the CNPJ
  // handed over during the payment is still there to check after the screen closes.
  servicos.CartaoTEF = [&](TFrmFormaPagamento_API& t) {
    ContextoSmartTEF c;
    c.endereco = d.Endereco();
    c.usuario = "CAIXA";
    c.pdv = 3;
    c.cnpjCredenciadora = [&](const std::string& v) { cnpj = v; };
    AbrePagamentoSmartTEF(t, base.db(), c);
  };
  TFrmFormaPagamento_API tela(base.db(), std::move(servicos));
  tela.Dados.NumeroPedido = numero;
  tela.Dados.Vl_Total_Produtos = Currency::ParseBR("40,00");
  // Nothing is paid yet, so the balance equals the total; the dialog must then propose that same
  // 40,00 in EdtValor.
  tela.Dados.SaldoPagar = tela.Dados.Vl_Total_Produtos;
  // Operator 2 is the one refused a refund in the last test of this fixture; paying by card goes
  // through for them all the same.
  tela.Dados.CodigoUsuario = "2";
  bool fechouSozinho = false;
  // The two handlers answer the modal windows in the order they open. They nest: this key press
  // opens the SmartTEF dialog, so the second handler runs before this one returns. Swapping them
  // would make the unchecked static_cast below act on the wrong form.
  script.onModal([&](QDialog&) { QTest::keyClick(tela.DBG_Forma, Qt::Key_F2); });
  script.onModal([&](QDialog& f) {
    auto& dlg = static_cast<TFrm_Forma_pagamento_SmarTEF&>(f);
    EXPECT_EQ(dlg.EdtValor->text(), "40,00");
    EXPECT_EQ(dlg.EdtSerialPos->text(), "SN-0001");
    EXPECT_EQ(dlg.lb_mensagem->text(), "Selecione o Smart Pos");
    // F4 sends the order and puts the dialog into waiting: panel shown, query timer running, exit
    // button disabled so the operator cannot leave while the order is open. No terminal is picked
    // by hand, since the only one registered is already filled in.
    QTest::keyClick(dlg.EdtValor, Qt::Key_F4);
    EXPECT_TRUE(dlg.PainelEspera->isVisibleTo(&dlg));
    EXPECT_TRUE(dlg.TimerConsulta->isActive());
    EXPECT_FALSE(dlg.BtSair->isEnabled());
    // The double approves at the first query, two seconds later.
    fechouSozinho = QTest::qWaitFor([&] { return dlg.result() == QDialog::Accepted; }, 10000);
  });
  tela.showModal();
  // Checked here and not in the handler, because an ASSERT inside a lambda leaves only the lambda.
  // The flag also stays false if the SmartTEF dialog never opened.
  ASSERT_TRUE(fechouSozinho);
  EXPECT_TRUE(tela.Finaliza_venda());
  EXPECT_TRUE(tela.TransacaoTEF());
  EXPECT_EQ(tela.Pagamento().Formas()[Credito].VALOR, Currency::ParseBR("40,00"));
  EXPECT_EQ(cnpj, "01027058000191");
  EXPECT_EQ(tela.TEF().TipoPagamento_TEF, 3);
  // The double's own record is the reference for what follows: the NSU, authorisation and
  // identifier in the database must equal what the service issued, not literals written in the
  // test.
  const auto ordens = d.duplo->Ordens();
  ASSERT_EQ(ordens.size(), 1u);
  EXPECT_EQ(ordens[0].serialPOS, "SN-0001");
  EXPECT_DOUBLE_EQ(ordens[0].valor, 40.0);

  db::Query q(base.db());
  q.SQL.Add("select NSU, ITEM, NUM_PED, PDV, TIPO_PAGAMENTO, VALOR, REDE, CNF, CNPJ_CREDENCIADO, PARCELAS,");
  q.SQL.Add("  NOME_SMART, SERIAL_POS, COD_AUTORIZACAO, PAYMENT_IDENTIFIER, NRO_NOTA from TEF where NUM_PED = :P");
  q.ParamByName("P").AsInteger(numero);
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.FieldByName("NSU").AsString(), ordens[0].nsu);
  EXPECT_EQ(q.FieldByName("ITEM").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("PDV").AsInteger(), 3);
  EXPECT_EQ(q.FieldByName("TIPO_PAGAMENTO").AsString(), "CREDIT");
  EXPECT_EQ(q.FieldByName("VALOR").AsCurrency(), Currency::ParseBR("40,00"));
  EXPECT_EQ(q.FieldByName("REDE").AsString(), "VISA");
  EXPECT_EQ(q.FieldByName("CNF").AsString(), "SIM");
  EXPECT_EQ(q.FieldByName("PARCELAS").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("NOME_SMART").AsString(), "CAIXA 1");
  EXPECT_EQ(q.FieldByName("SERIAL_POS").AsString(), "SN-0001");
  EXPECT_EQ(q.FieldByName("COD_AUTORIZACAO").AsString(), ordens[0].autorizacao);
  EXPECT_EQ(q.FieldByName("PAYMENT_IDENTIFIER").AsString(), ordens[0].id);
  EXPECT_TRUE(q.FieldByName("NRO_NOTA").IsNull());
  // One payment leaves exactly one TEF row, so the query must be at its end after the first.
  q.Next();
  EXPECT_TRUE(q.Eof());

  // The cash rows the completion writes from the screen: the card's own row with its NSU.
  sale::completion::ContextoCaixa c;
  c.numeroPedido = numero;
  c.transacaoTEF = tela.TransacaoTEF();
  c.transacoesTEF = tela.TransacoesAprovadas();
  const auto linhas = sale::completion::MontaLinhasCaixa(tela.Pagamento().Formas(), c);
  // Only the credit form has a value, so one cash row is expected. The size is asserted before
  // linhas[0] is read.
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0].VALOR, Currency::ParseBR("40,00"));
  EXPECT_EQ(linhas[0].NUM_NSU, ordens[0].nsu);
  // Comparing with a filled optional also fails when TEF was left unset.
  EXPECT_EQ(linhas[0].TEF, std::optional<std::string>("S"));

  // The SmartTEF log has the result block; no log anywhere has a credential or token.
  QFile smartef(QString::fromStdString(CaminhoLogSmarTEF().string()));
  ASSERT_TRUE(smartef.open(QIODevice::ReadOnly));
  const QString texto = QString::fromUtf8(smartef.readAll());
  EXPECT_TRUE(texto.contains("Status=APROVADO"));
  EXPECT_TRUE(texto.contains(QString(70, '-')));
  EXPECT_TRUE(d.duplo->Violacoes().empty());
  semSegredos();
}

TEST_F(TelaSmartTEF, NegadoNaoGravaNada) {
  // Replaces the double's default approval with a denial; it must be set before F4 creates the
  // order.
  d.duplo->Roteiro({CasoSmartTEF::Nega});
  const int numero = pedido();
  ServicosPagamento servicos;
  servicos.CartaoTEF = [&](TFrmFormaPagamento_API& t) {
    AbrePagamentoSmartTEF(t, base.db(), ContextoSmartTEF{d.Endereco(), "CAIXA", 3, {}});
  };
  TFrmFormaPagamento_API tela(base.db(), std::move(servicos));
  tela.Dados.NumeroPedido = numero;
  tela.Dados.Vl_Total_Produtos = Currency::ParseBR("25,00");
  tela.Dados.SaldoPagar = tela.Dados.Vl_Total_Produtos;
  script.onModal([&](QDialog&) { QTest::keyClick(tela.DBG_Forma, Qt::Key_F2); });
  script.onModal([&](QDialog& f) {
    auto& dlg = static_cast<TFrm_Forma_pagamento_SmarTEF&>(f);
    QTest::keyClick(dlg.EdtValor, Qt::Key_F4);
    // A denied payment closes the dialog with Accepted too, so the dialog's result says only that
    // the operation ended. The outcome has to be read from the screen and the TEF table, as below.
    // qWaitFor keeps the event loop running, without which the query timer would never fire.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.result() == QDialog::Accepted; }, 10000));
  });
  tela.showModal();
  EXPECT_FALSE(tela.Finaliza_venda());
  EXPECT_TRUE(tela.TransacoesAprovadas().empty());
  EXPECT_EQ(tela.Pagamento().Formas()[Credito].VALOR, Currency());
  db::Query q(base.db());
  // Counts the whole table, not just this order, so a row written under a wrong order number would
  // be caught too.
  q.SQL.Add("select count(*) as N from TEF");
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInt64(), 0);
}

TEST_F(TelaSmartTEF, AdministracaoTerminaisEstornoMarcaATEF) {
  TSmartTEFIntegracao integracao(d.Endereco());
  EscolhaEstorno escolha;
  std::vector<std::string> avisos;
  AvisosSmartTEF a;
  a.Aviso = [&](const std::string& t) { avisos.push_back(t); };
  // The last argument stands in for the query form. It returns escolha as it is when Estornar
  // asks, so assigning escolha later in the test changes what is chosen.
  AdministracaoSmartTEF adm(base.db(), *ini::SecretBox::Default(), integracao, a, [&] { return escolha; });
  adm.CarregarParametros();
  EXPECT_EQ(adm.Memo.back(), "Configuração carregada");
  EXPECT_EQ(adm.Campos.GWTokenLoja, "gw-loja-SEGREDO-3");

  // Terminals: the generator's key, the name in upper case, the buttons of the table.
  adm.LerTerminais();
  ASSERT_EQ(adm.Terminais.size(), 1u);
  adm.NovoPOS();
  EXPECT_FALSE(adm.Novo);
  EXPECT_TRUE(adm.Gravar);
  // Key 0 marks a terminal not stored yet: the list grows from one to two and the new row gets a
  // key above the first one's. Saving also leaves edit mode, which the buttons show.
  adm.GravarPOS({0, "balcao", "SN-0002"});
  ASSERT_EQ(adm.Terminais.size(), 2u);
  EXPECT_EQ(adm.Terminais[1].NOME_POS, "BALCAO");
  EXPECT_GT(adm.Terminais[1].ID_SMART_POS, adm.Terminais[0].ID_SMART_POS);
  EXPECT_TRUE(adm.Novo && adm.Editar && !adm.Gravar);
  adm.EditarPOS(adm.Terminais[1].ID_SMART_POS);
  EXPECT_TRUE(adm.Gravar);
  adm.CancelarPOS();
  EXPECT_TRUE(adm.Novo && adm.Editar && !adm.Gravar);
  adm.ExcluirPOS(adm.Terminais[1].ID_SMART_POS);
  EXPECT_EQ(adm.Terminais.size(), 1u);

  // A paid order with its TEF row, refunded from the query's choice.
  d.duplo->Roteiro({CasoSmartTEF::Aprova});
  integracao.Config = smarttefteste::Duplo::Configuracao();
  // CriarOrdem only opens the order; despite the name paga, approval comes with the ConsultarOrdem
  // that follows, and the NSU is taken from that second answer.
  const TResultadoPagamento paga =
      integracao.CriarOrdem(Currency::ParseBR("10,00"), TSmartTEFTipoPagamento::tpDebito, 1,
                            TSmartTEFTipoOrdem::toCRD_UNICO, TSmartTEFTipoJuros::tjCliente, "SN-0001", 0, "", "");
  const TResultadoPagamento aprovada = integracao.ConsultarOrdem(paga.PaymentIdentifier);
  ASSERT_TRUE(aprovada.Aprovado);
  exec("insert into TEF (NSU, ITEM, NUM_PED, VALOR, CNF, PAYMENT_IDENTIFIER) values ('" + aprovada.NSU +
       "', 1, 1, 10, 'SIM', '" + paga.PaymentIdentifier + "')");
  escolha = {paga.PaymentIdentifier, aprovada.NSU, 1};
  // Estornar only requests the refund and moves to AguardandoEstorno. Each Consulta is then one
  // query to the service, called by hand here so that the test need not wait for a timer. CNF
  // changes from SIM to EST once the refund is done.
  adm.Estornar();
  ASSERT_EQ(adm.Estado(), EstadoSmartTEF::AguardandoEstorno);
  adm.Consulta();  // processing the refund
  adm.Consulta();  // refunded
  EXPECT_EQ(adm.Estado(), EstadoSmartTEF::Ocioso);
  EXPECT_EQ(adm.lb_mensagem, "Estorno Executado");
  db::Query q(base.db());
  q.SQL.Add("select CNF from TEF where PAYMENT_IDENTIFIER = :ID");
  q.ParamByName("ID").AsString(paga.PaymentIdentifier);
  q.Open();
  EXPECT_EQ(q.FieldByName("CNF").AsString(), "EST");
  q.Close();

  // Nothing chosen and nothing typed: nothing is asked of the service.
  escolha = {};
  // The refund can take its order from the choice or from this field, so both must be empty to
  // reach the warning.
  adm.EdtOrderId.clear();
  adm.Estornar();
  EXPECT_EQ(avisos.back(), "Informe o Payment Identifier");
  EXPECT_EQ(adm.lb_mensagem, "Nenhum Registro para Estorno Selecionado");

  adm.ListarTerminais();
  EXPECT_NE(adm.Memo.back().find("[TERMINAIS] "), std::string::npos);
  // Changes the field only; the value is then read back from the database by LerConfigSmartTEF,
  // which shows that SalvarParametros really wrote it.
  adm.Campos.GWTokenLoja = "errada";
  adm.SalvarParametros();
  EXPECT_EQ(LerConfigSmartTEF(base.db(), *ini::SecretBox::Default()).GWTokenLoja, "errada");
}

// A refund followed to its end: only a refund the service reports done says "Estorno Executado"
// and marks the TEF row; a denied one says so and leaves the row as it was.
TEST_F(TelaSmartTEF, EstornoSoExecutadoQuandoOServicoEstorna) {
  const struct {
    bool recusar;
    const char* mensagem;
    const char* cnf;
  } casos[] = {{false, "Estorno Executado", "EST"}, {true, "Estorno Não Executado - ESTORNO NEGADO", "SIM"}};
  // Both cases insert a TEF row for order 1, so the item number, 1 and then 2, tells them apart.
  int item = 0;
  for (const auto& c : casos) {
    TSmartTEFIntegracao integracao(d.Endereco());
    EscolhaEstorno escolha;
    AdministracaoSmartTEF adm(base.db(), *ini::SecretBox::Default(), integracao, {}, [&] { return escolha; });
    adm.CarregarParametros();
    d.duplo->Roteiro({CasoSmartTEF::Aprova});
    // The double is shared by both cases, so its refusal setting is given in each one and does not
    // carry over from the case before.
    d.duplo->RecusarEstornos(c.recusar);
    const TResultadoPagamento paga =
        integracao.CriarOrdem(Currency::ParseBR("25,00"), TSmartTEFTipoPagamento::tpCredito, 1,
                              TSmartTEFTipoOrdem::toCRD_UNICO, TSmartTEFTipoJuros::tjCliente, "SN-0001", 0, "", "");
    const TResultadoPagamento aprovada = integracao.ConsultarOrdem(paga.PaymentIdentifier);
    ASSERT_TRUE(aprovada.Aprovado);
    ++item;
    exec("insert into TEF (NSU, ITEM, NUM_PED, VALOR, CNF, PAYMENT_IDENTIFIER) values ('" + aprovada.NSU + "', " +
         std::to_string(item) + ", 1, 25, 'SIM', '" + paga.PaymentIdentifier + "')");
    escolha = {paga.PaymentIdentifier, aprovada.NSU, item};
    adm.Estornar();
    ASSERT_EQ(adm.Estado(), EstadoSmartTEF::AguardandoEstorno);
    // Queries until the administration itself stops asking. The limit of five keeps a refund that
    // never ends from hanging the test; the state check below then fails.
    for (int i = 0; i < 5 && adm.ConsultaAtiva(); ++i) adm.Consulta();
    EXPECT_EQ(adm.Estado(), EstadoSmartTEF::Ocioso);
    EXPECT_EQ(adm.lb_mensagem, c.mensagem);
    db::Query q(base.db());
    q.SQL.Add("select CNF from TEF where PAYMENT_IDENTIFIER = :ID");
    q.ParamByName("ID").AsString(paga.PaymentIdentifier);
    q.Open();
    EXPECT_EQ(q.FieldByName("CNF").AsString(), c.cnf) << c.mensagem;
  }
  EXPECT_TRUE(d.duplo->Violacoes().empty());
}

TEST(MensagemFimAdministracao, SoUmEstornoFeitoEExecutado) {
  const struct {
    bool modoEstorno;
    const char* status;
    const char* mensagem;
  } casos[] = {
      {true, "REFUNDED", "Estorno Executado"},
      {false, "REFUNDED", "Estorno Executado"},  // done although a time-out ended the refund mode
      {true, "REFUND_DENIED", "Estorno Não Executado - ESTORNO NEGADO"},
      {true, "CANCELLED", "Estorno Não Executado - OPERACAO CANCELADA"},
      {true, "REJECTED", "Estorno Não Executado - OPERACAO CANCELADA"},
      {false, "CANCELLED", "Estorno Não Executado"},
  };
  // Sucesso is true throughout, so only the mode and the status decide the text. REFUNDED counts
  // as done in either mode, while CANCELLED gives its reason only in refund mode: with modoEstorno
  // false it yields the bare "Estorno Não Executado".
  for (const auto& c : casos) {
    TResultadoPagamento r;
    r.Sucesso = true;
    r.Status = c.status;
    EXPECT_EQ(MensagemFimAdministracao(c.modoEstorno, r), c.mensagem) << c.status;
  }
}

// The administration's table errors, each in its own words: the tables missing, and a terminal
// another checkout deleted while this one was about to edit it.
TEST_F(TelaSmartTEF, AdministracaoFalhasDasTabelas) {
  TSmartTEFIntegracao integracao(d.Endereco());
  std::vector<std::string> avisos;
  AvisosSmartTEF a;
  a.Aviso = [&](const std::string& t) { avisos.push_back(t); };
  {
    // Lives in its own block so that it is gone before the tables it reads are dropped.
    AdministracaoSmartTEF adm(base.db(), *ini::SecretBox::Default(), integracao, a);
    adm.LerTerminais();
    ASSERT_EQ(adm.Terminais.size(), 1u);
    exec("delete from SMART_POS");
    base.db().CommitRetaining();
    // The key comes from the list read before the delete, as on a checkout whose screen is out of
    // date. The failed edit also reads the list again, which is why Terminais ends up empty.
    adm.EditarPOS(adm.Terminais[0].ID_SMART_POS);
    ASSERT_EQ(avisos.size(), 1u);
    // rfind with position 0 tests for a prefix, leaving the text after the fixed message free.
    EXPECT_EQ(avisos[0].rfind("Erro PDV Config_SmarTEF - 172 - Ocorreu um erro no Editar da tabela IBDS_Smart_Pos!", 0),
              0u);
    EXPECT_FALSE(adm.Gravar);  // not editing
    EXPECT_TRUE(adm.Terminais.empty());
  }
  exec("drop table SMART_POS");
  exec("drop table CONFIG_SMARTEF");
  base.db().CommitRetaining();
  // The callback in a still fills this same vector; the message from the first part would
  // otherwise shift every comparison below.
  avisos.clear();
  AdministracaoSmartTEF adm(base.db(), *ini::SecretBox::Default(), integracao, a);
  // Abrir alone accounts for the first three messages expected: both tables failing to open, then
  // the failed read of the parameters. One failure does not stop the next step. EditarPOS and
  // CancelarPOS add one message each.
  adm.Abrir();
  adm.EditarPOS(1);
  adm.CancelarPOS();
  const char* esperados[] = {
      "Erro PDV Config_SmarTEF - 108 - Ocorreu um erro ao ativar IBDS_Config_Smartef!",
      "Erro PDV Config_SmarTEF - 108 - Ocorreu um erro ao ativar IBDS_Smart_Pos!",
      "Erro PDV Config_SmarTEF - 115 - Ocorreu um erro no Leitura da tabela CONFIG_SMARTEF!",
      "Erro PDV Config_SmarTEF - 172 - Ocorreu um erro no Editar da tabela IBDS_Smart_Pos!",
      "Erro PDV Config_SmarTEF - 155 - Ocorreu um erro no Cancel da tabela IBDS_Smart_Pos!",
  };
  // Equal sizes are asserted first because the loop uses the same index for both lists.
  ASSERT_EQ(avisos.size(), std::size(esperados));
  for (std::size_t i = 0; i < avisos.size(); ++i) EXPECT_EQ(avisos[i].rfind(esperados[i], 0), 0u) << avisos[i];
  EXPECT_TRUE(adm.Novo && adm.Editar && !adm.Gravar);
}

// On the form: "Editar" of a terminal another checkout deleted shows the edit error and stays
// out of editing; "Cancelar" shows the table as it is now.
TEST_F(TelaSmartTEF, FormularioEditarTerminalExcluidoPorOutroCaixa) {
  TFrm_Config_SMARTEF f(base.db(), d.Endereco());
  ASSERT_EQ(f.GradePOS->rowCount(), 1);
  // Selecting a cell is what copies the terminal into the edit fields.
  f.GradePOS->setCurrentCell(0, 1);
  EXPECT_EQ(f.EdtNomePOS->text(), "CAIXA 1");
  exec("delete from SMART_POS");
  base.db().CommitRetaining();
  f.BtEditar->click();
  ASSERT_EQ(script.messages().size(), 1);
  EXPECT_TRUE(script.messages()[0].startsWith(
      "Erro PDV Config_SmarTEF - 172 - Ocorreu um erro no Editar da tabela IBDS_Smart_Pos!"));
  EXPECT_FALSE(f.BtGravar->isEnabled());
  EXPECT_TRUE(f.EdtNomePOS->isReadOnly());
  EXPECT_EQ(f.GradePOS->rowCount(), 0);
  exec("insert into SMART_POS (NOME_POS, SERIAL_POS) values ('BALCAO', 'SN-0009')");
  base.db().CommitRetaining();
  // The row was inserted behind the form's back, so it can only appear if "Cancelar" reads the
  // table again.
  f.BtCancelarPOS->click();
  EXPECT_EQ(f.GradePOS->rowCount(), 1);
  EXPECT_TRUE(f.BtNovo->isEnabled() && f.BtEditar->isEnabled() && !f.BtGravar->isEnabled());
}

TEST_F(TelaSmartTEF, FormularioDeAdministracaoMostraAsCredenciaisMascaradas) {
  TFrm_Config_SMARTEF f(base.db(), d.Endereco());
  // Password mode masks only what is displayed; text() would still return the real value.
  EXPECT_EQ(f.EdtGWTokenLoja->echoMode(), QLineEdit::Password);
  EXPECT_EQ(f.EdtJWTToken->echoMode(), QLineEdit::Password);
  EXPECT_EQ(f.EdtCNPJLoja->text(), "11444777000161");
  EXPECT_EQ(f.GradePOS->rowCount(), 1);
  f.BtTerminais->click();
  EXPECT_TRUE(f.MemoLog->toPlainText().contains("[TERMINAIS]"));
  semSegredos();
}

}  // namespace

namespace {

// F7 of the payment dialog refunds money: the operator needs the TEF permission (105), else a
// supervisor who has it; refused, not even the transaction query opens.
TEST_F(TelaSmartTEF, EstornoDoDialogoPedePermissao) {
  struct Caso {
    const char* operador;
    bool consulta;  // the transaction query opened
  } casos[] = {{"1", true}, {"2", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.operador);
    // Forgets the forms and messages of the previous operator; otherwise operator 2 would appear
    // to have opened the query that operator 1 opened.
    script.clear();
    TFrm_Forma_pagamento_SmarTEF dlg(base.db(), d.Endereco(), {});
    dlg.CodigoUsuario = c.operador;
    dlg.BtEstornarClick();  // the operator's login form (or the query) is closed unanswered
    bool abriuConsulta = false;
    for (const QString& f : script.modalForms()) abriuConsulta = abriuConsulta || f.contains("Consulta_TEF");
    EXPECT_EQ(abriuConsulta, c.consulta) << script.modalForms().join(",").toStdString();
    // The permitted operator gets past the permission check, and the query closed without a choice
    // ends in this warning. The refused one sees only the not-authorised message, so the two
    // expectations are opposites.
    EXPECT_EQ(script.sawMessage("Informe o Payment Identifier"), c.consulta);
    EXPECT_EQ(script.sawMessage(QString::fromUtf8(shell::kMensagemOperadorNaoAutorizado)), !c.consulta);
  }
  EXPECT_TRUE(d.duplo->Ordens().empty());
}

}  // namespace
