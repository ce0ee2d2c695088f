// The sale-on-account model on a real terminal database with a small CLIENTES/TITULOS fixture: the
// credit checks on both ways a customer arrives (preset and identified), the due date, the
// instalment and the title exactly as stored, and the title written with the payment.
#include "customers/prazo/ModeloVendaPrazo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "customers/identificacao/ClientesDb.h"
#include "customers/identificacao/SaldoAReceber.h"
#include "platform/db/Generators.h"
#include "platform/db/Query.h"
#include "shell/util/log/DailyLog.h"
#include "tests/db/support/TestDatabase.h"

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace modelo_venda_prazo_test {
namespace {

using namespace morvela;
using namespace morvela::customers;
using namespace morvela::customers::prazo;

namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

// Follows a sale on account from the customer's arrival to the stored title. Mostra takes a preset
// customer or asks for an identification, which IniciaIdentificacao and Identificado carry out;
// either way ends in the credit checks that enable F8. Calcula then draws the title number and
// builds the instalment, Finaliza hands back the title and the customer, and
// GravaPagamentoComTitulo stores the title together with the payment. The fixture supplies the
// customers, the open titles and callbacks that record messages, log lines and supervisor logins.
// The due date rule and the balance are also checked on their own.
const db::Date kHoje{year(2026), month(12), day(15)};

// Reads amounts in Brazilian form, with a point for thousands and a comma for decimals, such as
// "1.234,56".
Currency C(const char* t) { return Currency::ParseBR(t); }

// Does not commit. The statements are seen by later reads on the same database object; a test that
// needs them to outlast a rollback must commit by itself.
void Executa(db::Database& banco, const std::string& sql) {
  db::Query q(banco);
  q.SQL.Add(sql);
  q.ExecSQL();
}

// Returns the first column of the first row as text. A null and a query without rows both give
// "<null>", so a count is used where that difference matters.
std::string Valor(db::Database& banco, const std::string& sql) {
  db::Query q(banco);
  q.SQL.Add(sql);
  q.Open();
  return q.Eof() || q.Fields(0).IsNull() ? "<null>" : q.Fields(0).AsString();
}

class VendaPrazoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t = dbtest::TestDatabase::Terminal();
    // 7: limit 1000,00 and 900,00 open (one title with an empty cancel flag, a cancelled one left
    // out; their numbers come from the title generator); 8: blocked; 9: no limit, settlement day 10.
    Executa(db(),
            "insert into CLIENTES (CODIGO, NOME, CPF, BLOQUEADO, LIMITE, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, "
            "TELEFONE, DIA_ACERTO) values (7, 'MARIA', '52998224725', 'N', 1000, 'RUA A', '10', 'CENTRO', "
            "'PORTO ALEGRE', 'RS', '90010000', '5133335555', null)");
    Executa(db(),
            "insert into CLIENTES (CODIGO, NOME, CPF, BLOQUEADO, LIMITE) values (8, 'JOSE', '11144477735', 'S', 5000)");
    Executa(db(),
            "insert into CLIENTES (CODIGO, NOME, CGC, BLOQUEADO, LIMITE, DIA_ACERTO) values (9, 'PADARIA', "
            "'11222333000181', 'N', null, 10)");
    for (const char* titulo :
         {"(null, 7, 500, '0', 'N', 'V')", "(null, 7, 400, '0', null, 'V')", "(null, 7, 300, '0', 'S', 'V')"})
      Executa(db(), std::string("insert into TITULOS (COD_CONTROLE, CODCLIENTE, VL_TOTAL, STATUS_PAG, FLG_CANCELA, "
                                "TP_LANCAMENTO) values ") +
                        titulo);
  }
  db::Database& db() { return t->Db(); }

  // An empty codigo means that the sale has no customer yet. The amount on account is given both
  // as edit text and as currency, taken from one string so that the two agree; total and paid
  // amount stay fixed.
  EntradaVendaPrazo Entrada(const char* codigo, const char* prazo) {
    EntradaVendaPrazo e;
    e.numeroPedido = 4321;
    e.codigoCliente = codigo;
    e.Edt_Total_Venda = "150,00";
    e.Edt_valor_pago = "50,00";
    e.Edt_Valor_Pagar = prazo;
    e.vlPrazo = C(prazo);
    e.planoContas = 12;
    return e;
  }

  // Records what the model says instead of showing it. Without a login the callback returns a
  // default LoginLiberacao; in either case each request is counted, so a test can tell a refused
  // login from one that was never asked for.
  AvisosVendaPrazo Avisos(std::optional<LoginLiberacao> login = std::nullopt) {
    AvisosVendaPrazo a;
    a.Mensagem = [this](const std::string& m) { mensagens.push_back(m); };
    a.Log = [this](const std::string& m) { logs.push_back(m); };
    // login is copied into the callback, because the model calls it after this function has
    // returned.
    a.LoginSupervisor = [this, login] {
      ++logins;
      return login.value_or(LoginLiberacao{});
    };
    return a;
  }

  std::unique_ptr<dbtest::TestDatabase> t;
  std::vector<std::string> mensagens, logs;
  int logins = 0;
};

// A customer either comes with the sale or is identified on the screen. Both ways must reach the
// same credit decision.
enum class Chegada { Preset, Identificado };

// A credit situation and its outcome. The limit is reached when open balance plus new amount is
// equal to or above it: customer 7 has 900,00 open, so 99,99 gives 999,99 and passes, while 100,00
// gives exactly 1000,00 and needs an administrator.
struct CasoCredito {
  const char* nome;
  int cliente;
  bool bloqueioCliente;        // TBCONFIGURACOES BLOQUEIO_CLIENTE 'S'
  std::optional<int> tipoTef;  // TBCONFIGURACOES TIPO_TEF
  const char* prazo;
  // What the supervisor login returns when asked. Some cases supply a valid one and expect zero
  // logins, to show that a blocked customer or the TIPO_TEF rule is decided before any login.
  std::optional<LoginLiberacao> login;
  bool f8;
  int logins;
  // The exact messages in order; an empty list means that the model must stay silent, even where
  // it refuses the sale.
  std::vector<std::string> mensagens;
};

const CasoCredito kCasosCredito[] = {
    {"bloqueado", 8, false, 2, "10,00", std::nullopt, false, 0, {kMensagemBloqueado}},
    {"bloqueado_mesmo_com_limite_ligado",
     8,
     true,
     2,
     "10,00",
     LoginLiberacao{true, true},
     false,
     0,
     {kMensagemBloqueado}},
    {"sem_controle_de_limite", 9, false, std::nullopt, "5000,00", std::nullopt, true, 0, {}},
    {"abaixo_do_limite", 7, true, 2, "99,99", std::nullopt, true, 0, {}},
    {"limite_igual_pede_administrador", 7, true, 2, "100,00", LoginLiberacao{true, true}, true, 1, {kMensagemLimite}},
    {"login_sem_ser_administrador",
     7,
     true,
     2,
     "100,00",
     LoginLiberacao{true, false},
     false,
     1,
     {kMensagemLimite, kMensagemAdministrador}},
    {"login_cancelado", 7, true, 2, "100,00", LoginLiberacao{false, false}, false, 1, {kMensagemLimite}},
    {"sem_limite_sempre_pede", 9, true, 2, "0,01", LoginLiberacao{true, true}, true, 1, {kMensagemLimite}},
    // With the limit on, TIPO_TEF other than 2 (null included) sells nothing on account: no message, no login.
    {"limite_ligado_tef_1", 7, true, 1, "10,00", LoginLiberacao{true, true}, false, 0, {}},
    {"limite_ligado_tef_3", 7, true, 3, "10,00", LoginLiberacao{true, true}, false, 0, {}},
    {"limite_ligado_tef_nulo", 7, true, std::nullopt, "10,00", LoginLiberacao{true, true}, false, 0, {}},
    {"limite_desligado_tef_3", 7, false, 3, "5000,00", std::nullopt, true, 0, {}},
};

TEST_F(VendaPrazoTest, CreditChecksOnBothWaysTheCustomerArrives) {
  for (const CasoCredito& caso : kCasosCredito) {
    for (Chegada chegada : {Chegada::Preset, Chegada::Identificado}) {
      SCOPED_TRACE(std::string(caso.nome) + (chegada == Chegada::Preset ? " preset" : " identificado"));
      // Both records belong to the fixture and would otherwise carry over from the previous
      // combination.
      mensagens.clear();
      logins = 0;
      ConfiguracaoVendaPrazo config{
          .TIPO_CR = "T", .BLOQUEIO_CLIENTE = caso.bloqueioCliente, .TIPO_TEF = caso.tipoTef, .DIAS_CARENCIA = 0};
      const std::string codigo = std::to_string(caso.cliente);
      ModeloVendaPrazo m(db(), config, Entrada(chegada == Chegada::Preset ? codigo.c_str() : "", caso.prazo),
                         Avisos(caso.login));
      if (chegada == Chegada::Preset) {
        // The answer is Pronto even for a blocked customer: the refusal shows in the disabled F8
        // and the message, not in this result.
        ASSERT_EQ(m.Mostra(), AoMostrar::Pronto);
      } else {
        ASSERT_EQ(m.Mostra(), AoMostrar::Identificar);
        m.IniciaIdentificacao();
        const auto c = ClientePorCodigo(db(), caso.cliente);
        ASSERT_TRUE(c);
        // Customer 9 has only a CGC, so the document falls back to it. An empty document here
        // would count as a cancelled identification.
        m.Identificado(c->CPF.empty() ? c->CGC : c->CPF, *c);
      }
      EXPECT_EQ(m.F8Habilitado(), caso.f8);
      // F11 waits for an instalment, so passing the credit checks is not enough to enable it.
      EXPECT_FALSE(m.F11Habilitado());
      EXPECT_EQ(logins, caso.logins);
      EXPECT_EQ(mensagens, caso.mensagens);
      EXPECT_EQ(m.Cliente().Codigo, codigo);
      if (caso.cliente == 7) {
        EXPECT_EQ(m.Valor_Aberto(), C("900,00")) << "the empty cancel flag counts, 'S' does not";
      }
    }
  }
}

TEST_F(VendaPrazoTest, CurrentAccountBalanceTakesInterestAndLeavesCancelledPaymentsOut) {
  // Interest is a row of type 'J' that carries its amount in VL_JUROS, while a payment is a row of
  // type 'P' with its amount in VALOR. VL_TOTAL is 0 in both.
  Executa(db(),
          "insert into TITULOS (COD_CONTROLE, CODCLIENTE, VL_TOTAL, VL_JUROS, FLG_CANCELA, TP_LANCAMENTO) "
          "values (null, 7, 0, 15, 'N', 'J')");
  Executa(db(),
          "insert into TITULOS (COD_CONTROLE, CODCLIENTE, VALOR, VL_TOTAL, FLG_CANCELA, TP_LANCAMENTO) "
          "values (null, 7, 200, 0, 'N', 'P')");
  Executa(db(),
          "insert into TITULOS (COD_CONTROLE, CODCLIENTE, VALOR, VL_TOTAL, FLG_CANCELA, TP_LANCAMENTO) "
          "values (null, 7, 700, 0, 'S', 'P')");
  EXPECT_EQ(SaldoEmAberto(db(), 7, "C"), C("715,00"));  // 500 + 400 + 15 interest - 200
  // With "T" the balance remains that of the two sale titles, 500 + 400; the interest and payment
  // rows do not change it.
  EXPECT_EQ(SaldoEmAberto(db(), 7, "T"), C("900,00"));
}

TEST_F(VendaPrazoTest, AnIdentificationCancelledLeavesNoCustomerAndNothingToStore) {
  ModeloVendaPrazo m(db(), {}, Entrada("7", "10,00"), Avisos());
  m.Mostra();
  ASSERT_TRUE(m.F8Habilitado());
  m.IniciaIdentificacao();
  // An empty document stands for a cancelled identification. The preset customer 7 must not come
  // back: F8 goes off, Calcula refuses with a message and Finaliza returns no title.
  m.Identificado("", ClienteEscolhido{});
  EXPECT_TRUE(m.Cliente().Codigo.empty());
  EXPECT_FALSE(m.F8Habilitado());
  EXPECT_FALSE(m.Calcula(kHoje));
  EXPECT_EQ(mensagens.back(), "Para esta função é obrigatório identificar cliente");
  EXPECT_FALSE(m.Finaliza(kHoje).titulo);
}

struct CasoVencimento {
  db::Date hoje;
  int dia, carencia;
  db::Date esperado;
};

// The settlement day of the current month applies only while today plus the grace days falls
// before it. With day 10 and grace 3, the 6th gives 9 and stays in March, but the 7th gives 10 and
// moves to April; from December the move also changes the year.
TEST(VencimentoAcerto, SettlementDayGraceDaysYearTurnAndShortMonths) {
  const CasoVencimento casos[] = {
      {year(2026) / 3 / 6, 10, 3, year(2026) / 3 / 10},
      {year(2026) / 3 / 7, 10, 3, year(2026) / 4 / 10},
      {year(2026) / 12 / 7, 10, 3, year(2027) / 1 / 10},
      {year(2026) / 3 / 9, 10, 0, year(2026) / 3 / 10},
      {year(2026) / 3 / 10, 10, 0, year(2026) / 4 / 10},
      {year(2026) / 11 / 5, 31, 0, year(2026) / 11 / 30},  // a day the month lacks: its last day
      {year(2027) / 1 / 31, 30, 0, year(2027) / 2 / 28},
      {year(2028) / 1 / 31, 30, 0, year(2028) / 2 / 29},
  };
  for (const CasoVencimento& c : casos) {
    // Labels a failure with the date as one number, for example 20260306 for 6 March 2026.
    SCOPED_TRACE(static_cast<int>(c.hoje.year()) * 10000 +
                 static_cast<int>(static_cast<unsigned>(c.hoje.month())) * 100 +
                 static_cast<int>(static_cast<unsigned>(c.hoje.day())));
    EXPECT_EQ(ModeloVendaPrazo::VencimentoAcerto(c.hoje, c.dia, c.carencia), c.esperado);
  }
}

TEST_F(VendaPrazoTest, F8DrawsTheNumberAndBuildsTheOneInstalment) {
  ModeloVendaPrazo m(db(), {}, Entrada("7", "1.234,56"), Avisos());
  m.Mostra();
  // An interval that is not a number stops the calculation without an instalment, and F8 stays
  // enabled so that the operator can correct it and try again.
  m.Edt_Intervalo = "abc";
  EXPECT_FALSE(m.Calcula(kHoje));
  EXPECT_FALSE(m.Parcela());
  EXPECT_FALSE(m.F11Habilitado());
  EXPECT_TRUE(m.F8Habilitado());
  m.Edt_Intervalo = "45";
  ASSERT_TRUE(m.Calcula(kHoje));
  // A step of 0 reads the generator without advancing it, so this is the number Calcula has just
  // drawn. A step of 1 would consume another and the comparison would fail.
  const std::int64_t numero = db::GenId(db(), "TITULO_GEN", 0);
  ASSERT_TRUE(m.Parcela());
  EXPECT_EQ(m.Parcela()->COD_CONTROLE, numero);
  EXPECT_EQ(m.Parcela()->PARCELA, 1);
  // From 15 December, 16 days lead to the 31st and the remaining 29 of the 45 to 29 January.
  EXPECT_EQ(m.Parcela()->VENCIMENTO, year(2027) / 1 / 29);
  EXPECT_EQ(m.Parcela()->VL_TOTAL, C("1234,56"));
  EXPECT_EQ(m.Edt_Valor_Parcela(), "1.234,56");
  // F8 goes off once the instalment exists, so a second press cannot draw another number for the
  // same sale.
  EXPECT_FALSE(m.F8Habilitado());
  EXPECT_TRUE(m.F11Habilitado());
}

// The preset customer is read without its settlement day: today plus "Prazo:"; identified through F3, the
// same customer's day applies.
TEST_F(VendaPrazoTest, TheSettlementDayAppliesAfterTheIdentificationNotToThePresetCustomer) {
  // The same configuration serves both models, so the different due dates come from how the
  // customer arrived and not from the settings.
  const ConfiguracaoVendaPrazo config{.TIPO_CR = "T", .BLOQUEIO_CLIENTE = false, .TIPO_TEF = 2, .DIAS_CARENCIA = 3};
  ModeloVendaPrazo preset(db(), config, Entrada("9", "10,00"), Avisos());
  preset.Mostra();
  EXPECT_EQ(preset.Dia_Acerto(), 0);
  ASSERT_TRUE(preset.Calcula(year(2026) / 12 / 7));
  EXPECT_EQ(preset.Parcela()->VENCIMENTO, year(2027) / 1 / 6);  // 30 days

  ModeloVendaPrazo identificado(db(), config, Entrada("", "10,00"), Avisos());
  ASSERT_EQ(identificado.Mostra(), AoMostrar::Identificar);
  identificado.IniciaIdentificacao();
  const auto c = ClientePorCodigo(db(), 9);
  ASSERT_TRUE(c);
  identificado.Identificado(c->CGC, *c);
  EXPECT_EQ(identificado.Dia_Acerto(), 10);
  ASSERT_TRUE(identificado.Calcula(year(2026) / 12 / 7));
  // The 7th plus 3 days of grace reaches the settlement day 10, so the due date passes to the next
  // month, into 2027.
  EXPECT_EQ(identificado.Parcela()->VENCIMENTO, year(2027) / 1 / 10);
}

TEST_F(VendaPrazoTest, TheTitleIsStoredExactlyOnceWithTheSaleColumns) {
  ModeloVendaPrazo m(db(), {}, Entrada("7", "100,00"), Avisos());
  m.Mostra();
  ASSERT_TRUE(m.Calcula(kHoje));
  const VendaPrazoDevolvida d = m.Finaliza(kHoje);
  ASSERT_TRUE(d.titulo);
  EXPECT_TRUE(d.controle_parcelado);
  EXPECT_EQ(d.cliente.codigo, "7");
  EXPECT_EQ(d.cliente.nome, "MARIA");
  EXPECT_EQ(d.cliente.documento, "52998224725");
  EXPECT_EQ(d.cliente.cep, "90010000");
  // An earlier attempt of the same order is replaced.
  Executa(
      db(),
      "insert into TITULOS (COD_CONTROLE, NROPED, CODCLIENTE, VL_TOTAL, TP_LANCAMENTO) values (90, 4321, 7, 55, 'V')");
  // The amount must equal the title's total. No payment step is passed, so only the title is
  // written here.
  GravaPagamentoComTitulo(db(), d.titulo, C("100,00"), {});
  // Title 90 was inserted for the same order just above; a count of 1 means that it was deleted
  // before the new one went in.
  EXPECT_EQ(Valor(db(), "select count(*) from TITULOS where NROPED = 4321"), "1");
  const std::string n = std::to_string(d.titulo->COD_CONTROLE);
  // Expected column values as Valor reads them, with dates as day/month/year and amounts with a
  // decimal point. The due date is 15/12/2026 plus the default 30 days.
  const std::pair<const char*, const char*> colunas[] = {
      {"NROPED", "4321"},
      {"CODCLIENTE", "7"},
      {"VALOR", "<null>"},
      {"VENCIMENTO", "14/01/2027"},
      {"NRODOCUMENTO", "4321"},
      {"OBSERVACAO", "Venda"},
      {"CODCATEGORIA", "<null>"},
      {"PARCELA", "1"},
      {"DATAPAGAMENTO", "<null>"},
      {"DT_LANCAMENTO", "15/12/2026"},
      {"VL_DESCONTO", "0.00"},
      {"VL_JUROS", "0.00"},
      {"STATUS_PAG", "0"},
      {"VL_TOTAL", "100.00"},
      {"FLG_CANCELA", "N"},
      {"NOSSO_NUMERO", "<null>"},
      {"SALDO", "100.00"},
      {"TP_LANCAMENTO", "V"},
      {"BOLETOS", "N"},
      {"NUM_REMESSA", "<null>"},
      {"PLANO_CONTAS", "12"},
  };
  for (const auto& [coluna, esperado] : colunas)
    EXPECT_EQ(Valor(db(), std::string("select ") + coluna + " from TITULOS where COD_CONTROLE = " + n), esperado)
        << coluna;
}

TEST_F(VendaPrazoTest, TheTitleStandsOrFallsWithThePayment) {
  // Built by hand, without the model, so that the amounts passed beside it can be made to disagree
  // with its 80,00.
  TituloVenda titulo{.COD_CONTROLE = 70,
                     .NROPED = 4321,
                     .CODCLIENTE = 7,
                     .PARCELA = 1,
                     .VENCIMENTO = kHoje,
                     .DT_LANCAMENTO = kHoje,
                     .VL_TOTAL = C("80,00"),
                     .PLANO_CONTAS = 1};
  // The payment fails after the title: neither stays.
  EXPECT_THROW(GravaPagamentoComTitulo(db(), titulo, C("80,00"), [] { throw std::runtime_error("caixa"); }),
               std::runtime_error);
  EXPECT_EQ(Valor(db(), "select count(*) from TITULOS where NROPED = 4321"), "0");
  // An amount on account the title does not match, or no title at all: refused before any write.
  bool pagou = false;
  // Three mismatches: a title of 80,00 against 90,00, the same title against zero, and 80,00
  // without a title. pagou shows that the payment step is not reached in any of them.
  for (const auto& [t, prazo] :
       {std::pair{std::optional<TituloVenda>(titulo), C("90,00")},
        std::pair{std::optional<TituloVenda>(titulo), C("0")}, std::pair{std::optional<TituloVenda>(), C("80,00")}}) {
    EXPECT_THROW(GravaPagamentoComTitulo(db(), t, prazo, [&] { pagou = true; }), std::runtime_error);
  }
  EXPECT_FALSE(pagou);
  EXPECT_EQ(Valor(db(), "select count(*) from TITULOS where NROPED = 4321"), "0");
  // A sale without an amount on account writes no title.
  GravaPagamentoComTitulo(db(), std::nullopt, Currency(), [&] { pagou = true; });
  // With no title and a zero amount the payment itself must still run.
  EXPECT_TRUE(pagou);
}

// A title that cannot be stored names the statement that failed; the order's titles stay as they were and the
// payment is not stored.
struct CasoFalhaTitulo {
  // Describes the case in words; it is printed on failure and not used as the test's name.
  const char* nome;
  std::vector<const char*> preparo;  // what makes the statement fail
  const char* mensagem;              // the start of the failure's text
  const char* log;                   // the start of its daily-log line
};
// googletest finds this by its name and prints the description; without it a failing case would
// show the raw bytes of the struct.
void PrintTo(const CasoFalhaTitulo& c, std::ostream* os) { *os << c.nome; }

// Reuses the customers and titles of the sale fixture, set up anew for each failure.
class FalhaAoGravarTitulo : public VendaPrazoTest, public ::testing::WithParamInterface<CasoFalhaTitulo> {};

// Makes one statement of the storing fail and checks three things: the exception's text, the line
// in the daily log, and that the order still has its earlier title and no payment.
TEST_P(FalhaAoGravarTitulo, NomeiaOComandoEDeixaOsTitulos) {
  const CasoFalhaTitulo& c = GetParam();
  // An earlier attempt of the order (its title 90), and another order holding title 70.
  Executa(
      db(),
      "insert into TITULOS (COD_CONTROLE, NROPED, CODCLIENTE, VL_TOTAL, TP_LANCAMENTO) values (90, 4321, 7, 55, 'V')");
  for (const char* sql : c.preparo) Executa(db(), sql);
  // Puts title 90 and the prepared obstacle beyond the reach of any rollback caused by the
  // failure. Otherwise title 90 could vanish with the failed attempt and the last checks would
  // prove nothing.
  db().Commit();
  const TituloVenda titulo{.COD_CONTROLE = 70,
                           .NROPED = 4321,
                           .CODCLIENTE = 7,
                           .PARCELA = 1,
                           .VENCIMENTO = kHoje,
                           .DT_LANCAMENTO = kHoje,
                           .VL_TOTAL = C("80,00"),
                           .PLANO_CONTAS = 1};
  bool pagou = false;
  try {
    GravaPagamentoComTitulo(db(), titulo, C("80,00"), [&] { pagou = true; });
    ADD_FAILURE() << "stored";
  } catch (const std::runtime_error& e) {
    // rfind with position 0 tests the beginning only, because the database's own error text
    // follows and is not fixed.
    EXPECT_EQ(std::string(e.what()).rfind(c.mensagem, 0), 0u) << e.what();
  }
  // The daily log names the order, the amount and the customer.
  std::string log;
  // Joins all files of the log folder, so the check needs no file name. Binary mode keeps the
  // bytes of accented letters as they were written.
  for (const auto& f : std::filesystem::directory_iterator(shell::SystemLog().Folder())) {
    std::ifstream in(f.path(), std::ios::binary);
    log.append(std::istreambuf_iterator<char>(in), {});
  }
  // The two cases begin their log lines differently, so a line left by one cannot satisfy the
  // other.
  EXPECT_NE(log.find(std::string(c.log) + "/ pedido nº 4321 /Valor R$: 80,00 / cliente nº: 7 - Falha: "),
            std::string::npos);
  EXPECT_FALSE(pagou);
  EXPECT_EQ(Valor(db(), "select count(*) from TITULOS where NROPED = 4321"), "1");
  // The count alone could hide a swap: the remaining title must be the old 90 and not the new 70.
  // When the insertion fails, the deletion that came before it has to be undone as well.
  EXPECT_EQ(Valor(db(), "select COD_CONTROLE from TITULOS where NROPED = 4321"), "90");
}

// The first case blocks the deletion with a trigger that raises an exception; the second gives
// number 70 to order 1234, so the deletion passes and the insertion fails. Tests are named by
// index because the descriptions contain spaces, which googletest does not accept in names.
INSTANTIATE_TEST_SUITE_P(
    VendaPrazo, FalhaAoGravarTitulo,
    ::testing::Values(
        CasoFalhaTitulo{"the earlier titles cannot be deleted",
                        {"create exception E_TITULO_PRESO 'titulo preso'",
                         "create trigger T_TITULO_PRESO for TITULOS before delete as begin exception E_TITULO_PRESO; "
                         "end"},
                        "Falha 180 no Delete tabela titulos - Formulário Formapagamento - Falha: ",
                        "Falha 168 no Delete tabela titulos - Formulário Formapagamento"},
        CasoFalhaTitulo{"the title's number is taken",
                        {"insert into TITULOS (COD_CONTROLE, NROPED, CODCLIENTE, VL_TOTAL, TP_LANCAMENTO) values (70, "
                         "1234, 7, 10, 'V')"},
                        "Falha 168 na inserção tabela titulos - Formulário Formapagamento - Falha: ",
                        "Falha 168 na inserção tabela titulos - Formulário Formapagamento"}),
    [](const ::testing::TestParamInfo<CasoFalhaTitulo>& i) { return std::to_string(i.index); });

}  // namespace

}  // namespace
}  // namespace modelo_venda_prazo_test
