// The delivery form's model on a real terminal database: the fee from a region, a courier or
// typed, the change, the state table, the refusals of "Gravar", the delivery recorded on the
// model only, the customer taken from the search or registered from the form, and leaving.
#include "customers/entrega/ModeloTeleEntrega.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "customers/entrega/TeleEntregaDb.h"
#include "platform/db/Query.h"
#include "platform/types/ValorDigitado.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

// This file's cases and helpers, apart from those of the other files compiled in its batch.
namespace modelo_tele_entrega_test {
namespace {

using namespace morvela;
using namespace morvela::customers::entrega;

namespace {

// Amounts are written as the operator types them, with a decimal comma, so CM("7,50") compares
// equal to the 7.50 that the SQL below stores with a point.
Currency CM(const char* t) { return Currency::ParseBR(t); }

// Each statement is committed at once with the transaction kept open, so the rows are already in
// place when a model opens on the same connection.
void ExecutaModelo(db::Database& banco, const std::string& sql) {
  banco.ExecuteImmediate(sql);
  banco.CommitRetaining();
}

// Reads the first row and joins its columns with ":", so one string comparison covers a whole
// record. A null shows as "-" and a query without rows as "<nenhum>": a person with a CPF and no
// CGC reads "F:39053344705:-".
std::string ValorModelo(db::Database& banco, const std::string& sql) {
  db::Query q(banco);
  q.SQL.Add(sql);
  q.Open();
  if (q.Eof()) return "<nenhum>";
  std::string t;
  for (std::size_t i = 0; i < q.FieldCount(); ++i) {
    const auto f = q.Fields(i);
    // The null test comes before AsString so that a null column stays distinct from an empty text,
    // which adds nothing between its separators.
    t += (i ? ":" : "") + (f.IsNull() ? std::string("-") : f.AsString());
  }
  return t;
}

// One row of the totals table: three amounts going in, then the grand total and the change
// expected, all as Brazilian text.
struct CasoTotais {
  const char* produtos;
  const char* taxa;
  const char* dinheiro;  // nullptr: no cash typed
  const char* geral;
  const char* troco;
};

class TotaisDaEntrega : public ::testing::TestWithParam<CasoTotais> {};

TEST_P(TotaisDaEntrega, TotalAndChange) {
  const CasoTotais& c = GetParam();
  // No cash typed is an empty optional, a different input from a typed zero; the table has a row
  // for each, and both must give a change of 0,00.
  std::optional<Currency> dinheiro;
  if (c.dinheiro) dinheiro = CM(c.dinheiro);
  // The total is products plus fee and the change is cash minus total: 42,00 + 7,50 = 49,50, and
  // 50,00 leaves 0,50. Cash that falls short is not clamped to zero: 40,00 gives -9,50.
  const auto t = CalculaTotais(CM(c.produtos), CM(c.taxa), dinheiro);
  EXPECT_EQ(t.geral.FormatBRNoGrouping(2), c.geral);
  EXPECT_EQ(t.troco.FormatBRNoGrouping(2), c.troco);
}

INSTANTIATE_TEST_SUITE_P(Casos, TotaisDaEntrega,
                         ::testing::Values(CasoTotais{"42,00", "7,50", "50,00", "49,50", "0,50"},
                                           CasoTotais{"42,00", "7,50", nullptr, "49,50", "0,00"},
                                           CasoTotais{"42,00", "7,50", "0", "49,50", "0,00"},
                                           CasoTotais{"42,00", "7,50", "40,00", "49,50", "-9,50"},
                                           CasoTotais{"42,00", "0", "42,00", "42,00", "0,00"},
                                           CasoTotais{"0,01", "12,00", "100,00", "12,01", "87,99"}));

// Covers the four states against the four actions, sixteen pairs. An empty result means the action
// is refused in that state. Cancelar goes back to Ocioso from Novo but to Gravado from Editando,
// because an edit starts from a delivery already recorded. A new state or action needs its own
// rows here.
TEST(TransicaoTeleEntrega, EveryStateAndAction) {
  using E = EstadoTeleEntrega;
  using A = AcaoTeleEntrega;
  struct Caso {
    E de;
    A acao;
    std::optional<E> para;
  };
  const Caso casos[] = {
      {E::Ocioso, A::Novo, E::Novo},
      {E::Ocioso, A::Gravar, {}},
      {E::Ocioso, A::Editar, {}},
      {E::Ocioso, A::Cancelar, {}},
      {E::Novo, A::Novo, {}},
      {E::Novo, A::Gravar, E::Gravado},
      {E::Novo, A::Editar, {}},
      {E::Novo, A::Cancelar, E::Ocioso},
      {E::Gravado, A::Novo, {}},
      {E::Gravado, A::Gravar, {}},
      {E::Gravado, A::Editar, E::Editando},
      {E::Gravado, A::Cancelar, {}},
      {E::Editando, A::Novo, {}},
      {E::Editando, A::Gravar, E::Gravado},
      {E::Editando, A::Editar, {}},
      {E::Editando, A::Cancelar, E::Gravado},
  };
  // A single expectation serves every row, so the two numbers printed on failure, state then
  // action, are what identifies the pair that broke.
  for (const Caso& c : casos)
    EXPECT_EQ(Transicao(c.de, c.acao), c.para) << static_cast<int>(c.de) << " " << static_cast<int>(c.acao);
}

class ModeloTeleEntregaTest : public ::testing::Test {
 protected:
  ModeloTeleEntregaTest() : t_(dbtest::TestDatabase::Terminal()) {
    ExecutaModelo(db(), "INSERT INTO REGIOES (ID_REGIAO, NOME_REGIAO, VALOR) VALUES (1, 'CENTRO', 7.50)");
    ExecutaModelo(db(), "INSERT INTO REGIOES (ID_REGIAO, NOME_REGIAO, VALOR) VALUES (2, 'ZONA SUL', 12)");
    // The courier's COMISSAO is the amount the model uses as the delivery fee while no region is
    // selected, hence the "5,00" expected further down.
    ExecutaModelo(db(), "INSERT INTO MOTOBOY (CODIGO, NOME_MOTOBOY, COMISSAO) VALUES (3, 'ZECA DA MOTO', 5)");
    ExecutaModelo(db(), "INSERT INTO ESPECIE (CODIGO, ESPECIE, ATIVA) VALUES (1, 'DINHEIRO', 'S')");
    // An inactive kind, there to be filtered out; with it gone, index 0 of the payment kinds is
    // DINHEIRO.
    ExecutaModelo(db(), "INSERT INTO ESPECIE (CODIGO, ESPECIE, ATIVA) VALUES (2, 'CHEQUE', 'N')");
    // Customer 7 is the one customer at the start; the tests that count CLIENTES or expect a new
    // code above 7 depend on that. Her REGIAO is the text '2', which has to lead to region number
    // 2, ZONA SUL.
    ExecutaModelo(
        db(),
        "INSERT INTO CLIENTES (CODIGO, NOME, TIPOPESSOA, CPF, CEP, ENDERECO, NUMERO, BAIRRO, CIDADE, TELEFONE, "
        "CELULAR, REGIAO) VALUES (7, 'MARIA DA SILVA', 'F', '52998224725', '90010000', 'RUA DA PRAIA', '100', "
        "'CENTRO', 'PORTO ALEGRE', '5133335555', '51988776655', '2')");
    venda.numeroPedido = 501;
    venda.quantidadeItens = 2;
    venda.totalProdutos = CM("42,00");
    venda.codOperador = 9;
    // Messages are collected in the order they are raised instead of being shown, so a test can
    // check both their text and how many there were.
    interacao.Mensagem = [this](const std::string& t) { mensagens.push_back(t); };
    interacao.Log = [this](const std::string& t) { logs.push_back(t); };
    // escolhido is read when the search is called, not when the callback is set, so a test can
    // assign it at any point before EscolheCliente.
    interacao.EscolheCliente = [this] { return escolhido; };
    // A fixed clock, 4 March 2026 at 15:30, makes the date on the recorded delivery comparable
    // with a constant.
    interacao.Agora = [] {
      return db::MakeDateTime(std::chrono::year(2026) / 3 / 4, std::chrono::hours(15) + std::chrono::minutes(30));
    };
  }
  db::Database& db() { return t_->Db(); }
  // Opens the form anew. The assignment destroys the model of the previous call, so a reference
  // obtained earlier must not be used after it, and anything needed from the old model has to be
  // copied first.
  ModeloTeleEntrega& Abre() {
    modelo = std::make_unique<ModeloTeleEntrega>(db(), venda, interacao);
    modelo->Abre();
    return *modelo;
  }
  // Wraps a list position in the optional that the selection methods take, where std::nullopt
  // stands for no selection.
  static std::optional<std::size_t> Indice(std::size_t i) { return i; }

  // Declared before modelo and therefore destroyed after it: the model was built on this database
  // and must not outlive it.
  std::unique_ptr<dbtest::TestDatabase> t_;
  VendaParaEntrega venda;
  InteracaoTeleEntrega interacao;
  std::vector<std::string> mensagens, logs;
  std::optional<std::int32_t> escolhido;
  std::unique_ptr<ModeloTeleEntrega> modelo;
};

TEST_F(ModeloTeleEntregaTest, TheLookupsOfferActiveKindsOnly) {
  ModeloTeleEntrega& m = Abre();
  // An ASSERT rather than an EXPECT, since the next line indexes the list and must not run on an
  // empty one.
  ASSERT_EQ(m.Especies().size(), 1u);
  EXPECT_EQ(m.Especies()[0].ESPECIE, "DINHEIRO");
  EXPECT_EQ(m.Regioes().size(), 2u);
  EXPECT_EQ(m.Motoboys().size(), 1u);
  EXPECT_EQ(m.Estado(), EstadoTeleEntrega::Ocioso);
  EXPECT_TRUE(m.Habilitados().novo);
  EXPECT_FALSE(m.Habilitados().campos);
}

// Opening the form on a sale without items is allowed; it is Novo that refuses, with one message
// and no change of state.
TEST_F(ModeloTeleEntregaTest, ASaleWithoutItemsOpensNoDelivery) {
  venda.quantidadeItens = 0;
  ModeloTeleEntrega& m = Abre();
  EXPECT_FALSE(m.Novo());
  EXPECT_EQ(m.Estado(), EstadoTeleEntrega::Ocioso);
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_EQ(mensagens[0], "Para abrir nova Tele Entrega é necessário haver produtos lançados");
}

TEST_F(ModeloTeleEntregaTest, RegionCourierAndTypedFee) {
  ModeloTeleEntrega& m = Abre();
  ASSERT_TRUE(m.Novo());
  // No region: the courier's fee.
  m.SelecionaMotoboy(Indice(0));
  EXPECT_EQ(m.TextoTaxa(), "5,00");
  // 42,00 of products plus the courier's 5,00.
  EXPECT_EQ(m.total_geral(), CM("47,00"));
  // A region replaces it (CENTRO, listed first by name).
  m.SelecionaRegiao(Indice(0));
  EXPECT_EQ(m.TextoTaxa(), "7,50");
  EXPECT_EQ(m.total_geral(), CM("49,50"));
  // With a region shown the courier leaves the fee alone.
  m.SelecionaMotoboy(std::nullopt);
  // Clearing the courier and choosing him again makes a real change of selection; his 5,00 would
  // show here if it still took effect with a region current.
  m.SelecionaMotoboy(Indice(0));
  EXPECT_EQ(m.TextoTaxa(), "7,50");
  // The change follows the cash and every later change of the fee.
  ASSERT_TRUE(m.DefineDinheiro("50,00"));
  EXPECT_EQ(m.TextoTroco(), "0,50");
  ASSERT_TRUE(m.DefineTaxa("3,00"));
  EXPECT_EQ(m.total_geral(), CM("45,00"));
  // The change is worked out again from the cash kept earlier: 50,00 - (42,00 + 3,00) = 5,00.
  EXPECT_EQ(m.TextoTroco(), "5,00");
  EXPECT_FALSE(m.DefineTaxa("abc"));
  EXPECT_EQ(m.TextoTaxa(), "3,00");
  // A third decimal is refused as in every money field: the fee and the change stay as they were.
  mensagens.clear();
  EXPECT_FALSE(m.DefineTaxa("3,005", ModeloTeleEntrega::OrigemTaxa::Enter));
  EXPECT_FALSE(m.DefineDinheiro("50,005"));
  EXPECT_EQ(mensagens, (std::vector<std::string>{kValorCasasDemais, kValorCasasDemais}));
  EXPECT_EQ(m.TextoTaxa(), "3,00");
  EXPECT_EQ(m.TextoTroco(), "5,00");
  // An empty text is accepted, unlike "abc" in the fee: it means no cash, so the change drops to
  // 0,00 instead of turning into -45,00.
  ASSERT_TRUE(m.DefineDinheiro(""));
  EXPECT_EQ(m.TextoTroco(), "0,00");
  EXPECT_EQ(m.TextoDinheiro(), "0,00");
  // Just the presence of each trace is checked, not its order or how often it was logged.
  for (const char* traco : {"DS_RegiaoDataChange 01 do FRM_TELE_ENTREGA", "DS_RegiaoDataChange 02 do FRM_TELE_ENTREGA",
                            "RxDB_MotoboyChange 01 do FRM_TELE_ENTREGA", "Edt_valor_teleChange 01 do FRM_TELE_ENTREGA",
                            "Edt_valor_dinheiroChange 01 do FRM_TELE_ENTREGA"})
    EXPECT_NE(std::find(logs.begin(), logs.end(), traco), logs.end()) << traco;
}

// The checks run in a fixed order, payment kind first and document second. Each refusal returns
// false, adds one message and sets the field that should receive the focus, while the delivery
// stays in Novo.
TEST_F(ModeloTeleEntregaTest, GravarRefusesWithoutPaymentKindOrDocument) {
  ModeloTeleEntrega& m = Abre();
  ASSERT_TRUE(m.Novo());
  m.Campos().Nome = "JOSE";
  // A valid document is filled in first so that the missing payment kind is the one reason for the
  // refusal.
  m.Campos().Documento = "52998224725";
  EXPECT_FALSE(m.Gravar());
  EXPECT_EQ(m.FocoPedido(), ModeloTeleEntrega::Foco::Especie);
  m.SelecionaEspecie(Indice(0));
  // Blanks count as no document, so the check cannot be met by spaces.
  m.Campos().Documento = "  ";
  EXPECT_FALSE(m.Gravar());
  EXPECT_EQ(m.FocoPedido(), ModeloTeleEntrega::Foco::Documento);
  EXPECT_EQ(mensagens, (std::vector<std::string>{"Escolha formade pagamento", "CPF / CNPJ Obrigatório"}));
  EXPECT_FALSE(m.Registrada());
  EXPECT_EQ(m.Estado(), EstadoTeleEntrega::Novo);
  EXPECT_EQ(ValorModelo(db(), "select count(*) from TELE_ENTREGA"), "0");
}

// [F5] "Gravar" takes what is still typed in the fee and the cash amount: a text either field refuses is said and
// leaves the delivery unsaved, never saved with the amount that was there before.
TEST_F(ModeloTeleEntregaTest, AnAmountRefusedOnTheWayToGravarSavesNothing) {
  ModeloTeleEntrega& m = Abre();
  ASSERT_TRUE(m.Novo());
  m.Campos().Nome = "JOSE";
  m.Campos().Documento = "11144477735";
  m.SelecionaEspecie(Indice(0));
  m.SelecionaRegiao(Indice(0));  // CENTRO, 7,50
  struct Caso {
    const char *taxa, *dinheiro, *mensagem;
  };
  // The rows refuse the fee for its decimals, the cash for its decimals after a good fee, and a
  // fee that is no number. Each has a single bad amount, which is why exactly one message is
  // expected.
  for (const Caso& c : {Caso{"5,555", "", kValorCasasDemais}, Caso{"5,00", "12,345", kValorCasasDemais},
                        Caso{"abc", "", "Erro 554 - Falha Ocorreu um erro no Edt_valor_teleExit !"}}) {
    mensagens.clear();
    EXPECT_FALSE(m.GravarComDigitados(c.taxa, c.dinheiro)) << c.taxa << " / " << c.dinheiro;
    ASSERT_EQ(mensagens.size(), 1u) << c.taxa << " / " << c.dinheiro;
    // rfind with position 0 tests for a prefix, so any detail that follows the fixed part of the
    // message does not matter.
    EXPECT_EQ(mensagens[0].rfind(c.mensagem, 0), 0u) << mensagens[0];
    EXPECT_FALSE(m.Registrada()) << c.taxa << " / " << c.dinheiro;
    EXPECT_EQ(m.Estado(), EstadoTeleEntrega::Novo);
  }
  mensagens.clear();
  // The same model saves once both texts are good, which shows that the refused attempts left it
  // usable: 5,00 replaces the region's 7,50.
  ASSERT_TRUE(m.GravarComDigitados("5,00", "20,00"));
  EXPECT_TRUE(mensagens.empty());
  ASSERT_TRUE(m.Registrada());
  EXPECT_EQ(m.Registrada()->linha.VALOR_TELE, CM("5,00"));
  EXPECT_EQ(m.Registrada()->dinheiro, CM("20,00"));
}

// Follows a chosen customer from the search to the recorded line: her data and region fill the
// form, her earlier purchase fills the history, and Gravar copies it all to the model.
TEST_F(ModeloTeleEntregaTest, TheChosenCustomerWithRegionIsRecordedOnTheModelOnly) {
  // The product row supplies the description that the history is expected to show for the earlier
  // sale.
  ExecutaModelo(db(), "INSERT INTO PRODUTOS (CODIGO, DESCRICAO, PRECOVENDA) VALUES (11, 'PIZZA GRANDE', 40)");
  // Her earlier purchase, made by the checkout's completion: one PIZZA GRANDE paid in cash.
  testsupport::VendaGravada anterior;
  anterior.itens = {{11, "1"}};
  anterior.pagamentos = {{1, "DINHEIRO", 1, "40,00"}};
  anterior.cliente = "7";
  anterior.quando = db::MakeDateTime(std::chrono::year{2026} / 3 / 1, std::chrono::hours{12});
  testsupport::GravaVendaPelaConclusao(db(), anterior);
  escolhido = 7;
  ModeloTeleEntrega& m = Abre();
  ASSERT_TRUE(m.Novo());
  m.EscolheCliente();
  EXPECT_EQ(m.codigo_cliente(), 7);
  EXPECT_EQ(m.CPF_CNPJ_cliente(), "52998224725");
  EXPECT_EQ(m.Campos().Documento, "52998224725");
  EXPECT_EQ(m.CEP(), "90010000");
  EXPECT_EQ(m.Campos().Cidade, "PORTO ALEGRE");
  // Her region (ZONA SUL) is current and sets the fee.
  ASSERT_TRUE(m.RegiaoAtual());
  EXPECT_EQ(m.Regioes()[*m.RegiaoAtual()].NOME_REGIAO, "ZONA SUL");
  EXPECT_EQ(m.Total_tele(), CM("12,00"));
  ASSERT_EQ(m.Historico().size(), 1u);
  EXPECT_EQ(m.Historico()[0].descricao, "PIZZA GRANDE");
  m.SelecionaEspecie(Indice(0));
  // The courier is recorded on the delivery, but with ZONA SUL current his 5,00 does not replace
  // the fee of 12,00.
  m.SelecionaMotoboy(Indice(0));
  m.Campos().PontoRef = "AO LADO DA PADARIA";
  m.Campos().Nome = std::string(80, 'N');  // longer than the column: cut, so the completion cannot fail on it
  // 60,00 against 42,00 + 12,00 = 54,00 gives the 6,00 expected in TROCO_TELE.
  ASSERT_TRUE(m.DefineDinheiro("60,00"));
  ASSERT_TRUE(m.Gravar());
  EXPECT_EQ(m.Estado(), EstadoTeleEntrega::Gravado);
  EXPECT_TRUE(m.Habilitados().editar);
  EXPECT_FALSE(m.Habilitados().novo);
  ASSERT_TRUE(m.Registrada());
  const LinhaTeleEntrega& l = m.Registrada()->linha;
  // The delivery already has its number here, although the count at the end still finds no row in
  // TELE_ENTREGA.
  EXPECT_GT(l.ID_TELE, 0);
  EXPECT_EQ(m.IdTele(), l.ID_TELE);
  EXPECT_EQ(l.PED_CODIGO, 501);
  EXPECT_EQ(l.CLI_CODIGO, 7);
  EXPECT_EQ(l.NOME_CLIENTE.size(), 60u);
  // The recorded line carries the products alone, without the fee of 12,00; the order's total
  // including the fee belongs to the completion.
  EXPECT_EQ(l.PED_TOTAL, CM("42,00"));
  EXPECT_EQ(l.VALOR_TELE, CM("12,00"));
  EXPECT_EQ(l.TROCO_TELE, CM("6,00"));
  EXPECT_EQ(l.COD_MOTOBOY, 3);
  EXPECT_EQ(l.COD_ESPECIE, 1);
  EXPECT_EQ(l.OPER_CODIGO, 9);
  // The line keeps the region's name, not its number.
  EXPECT_EQ(l.REGIAO, "ZONA SUL");
  EXPECT_EQ(l.PONTOREF, "AO LADO DA PADARIA");
  // The 15:30 of the clock is dropped; this column takes the date alone.
  EXPECT_EQ(l.PED_DATA, std::chrono::year(2026) / 3 / 4);
  EXPECT_EQ(m.Registrada()->dinheiro, CM("60,00"));
  EXPECT_TRUE(mensagens.empty());
  // Nothing is written before the sale's completion.
  EXPECT_EQ(ValorModelo(db(), "select count(*) from TELE_ENTREGA"), "0");
}

TEST_F(ModeloTeleEntregaTest, ARecordedDeliveryComesBackAndCancelledEditsKeepIt) {
  ModeloTeleEntrega& m = Abre();
  ASSERT_TRUE(m.Novo());
  m.Campos().Nome = "JOSE";
  m.Campos().Documento = "11144477735";
  m.SelecionaEspecie(Indice(0));
  m.SelecionaRegiao(Indice(0));
  ASSERT_TRUE(m.Gravar());
  // The sale keeps its own copy of the record, which the next Abre reads. It must be taken now,
  // since that call destroys the model m refers to.
  venda.registrada = m.Registrada();

  ModeloTeleEntrega& outra = Abre();
  EXPECT_EQ(outra.Estado(), EstadoTeleEntrega::Gravado);
  EXPECT_EQ(outra.IdTele(), venda.registrada->linha.ID_TELE);
  EXPECT_EQ(outra.Campos().Nome, "JOSE");
  EXPECT_EQ(outra.TextoTaxa(), "7,50");
  outra.Editar();
  EXPECT_EQ(outra.Estado(), EstadoTeleEntrega::Editando);
  outra.Campos().Nome = "OUTRO";
  // Would move the fee from 7,50 to 12,00; together with the changed name it gives Cancelar both a
  // typed field and a calculated value to restore.
  outra.SelecionaRegiao(Indice(1));
  outra.Cancelar();
  EXPECT_EQ(outra.Estado(), EstadoTeleEntrega::Gravado);
  EXPECT_EQ(outra.Campos().Nome, "JOSE");
  EXPECT_EQ(outra.TextoTaxa(), "7,50");
  // Edited and recorded again: the same delivery number.
  outra.Editar();
  outra.SelecionaRegiao(Indice(1));
  ASSERT_TRUE(outra.Gravar());
  EXPECT_EQ(outra.Registrada()->linha.ID_TELE, venda.registrada->linha.ID_TELE);
  EXPECT_EQ(outra.Registrada()->linha.VALOR_TELE, CM("12,00"));
  // A delivery of another order does not come back.
  venda.numeroPedido = 502;
  EXPECT_EQ(Abre().Estado(), EstadoTeleEntrega::Ocioso);
}

// The name is left empty on purpose, as it decides what Sair does: address, fee, cash and customer
// are all dropped, so the sale finds nothing of an abandoned delivery.
TEST_F(ModeloTeleEntregaTest, LeavingWithAnEmptyNameClearsWhatTheSaleReads) {
  ModeloTeleEntrega& m = Abre();
  ASSERT_TRUE(m.Novo());
  m.Campos().Endereco = "RUA A";
  m.SelecionaRegiao(Indice(0));
  ASSERT_TRUE(m.DefineDinheiro("20,00"));
  m.Sair();
  EXPECT_TRUE(m.Campos().Endereco.empty());
  EXPECT_TRUE(m.Total_tele().IsZero());
  // The cash goes back to no value at all, not to a zero amount.
  EXPECT_FALSE(m.ValorDinheiro());
  EXPECT_EQ(m.codigo_cliente(), 0);
  EXPECT_FALSE(m.Registrada());
}

// The number of digits chooses the kind of customer: 11 give a person, F, with the document in
// CPF; 14 give a company, J, with it in CGC. The other column stays null, which reads as "-".
TEST_F(ModeloTeleEntregaTest, RegisteringTheCustomerByDocumentLength) {
  struct Caso {
    const char* documento;
    const char* esperado;  // TIPOPESSOA:CPF:CGC
    const char* doVenda;   // CPF_CNPJ_cliente: the document the sale takes
  };
  const Caso casos[] = {
      {"39053344705", "F:39053344705:-", "39053344705"},
      {"11222333000181", "J:-:11222333000181", "11222333000181"},
      // Typed with its punctuation: a person's CPF and a company's CNPJ, stored as the document alone.
      {"123.456.789-09", "F:12345678909:-", "12345678909"},
      {"11.444.777/0001-61", "J:-:11444777000161", "11444777000161"},
  };
  for (const Caso& c : casos) {
    // A new model for each document, so codigo_cliente starts again from 0; with the customer of
    // the previous round still current, the call would update that one instead of registering
    // another.
    ModeloTeleEntrega& m = Abre();
    ASSERT_TRUE(m.Novo());
    m.Campos().Nome = "NOVO CLIENTE";
    m.Campos().Documento = c.documento;
    m.Campos().Endereco = "RUA B";
    m.SelecionaRegiao(Indice(1));
    ASSERT_TRUE(m.CadastrarCliente());
    EXPECT_FALSE(m.Habilitados().cadastrar);
    ASSERT_GT(m.codigo_cliente(), 7);
    EXPECT_EQ(m.CPF_CNPJ_cliente(), c.doVenda);
    const std::string codigo = std::to_string(m.codigo_cliente());
    EXPECT_EQ(ValorModelo(db(), "select TIPOPESSOA, CPF, CGC from CLIENTES where CODIGO = " + codigo), c.esperado);
    // The form supplies name, address and region, index 1 being region number 2. STATUS and X_PAIS
    // are filled in by the registration itself.
    EXPECT_EQ(ValorModelo(db(), "select NOME, ENDERECO, REGIAO, STATUS, X_PAIS from CLIENTES where CODIGO = " + codigo),
              "NOVO CLIENTE:RUA B:2:A:BRASIL");
  }
  // A customer already chosen is updated, not registered again.
  escolhido = 7;
  ModeloTeleEntrega& m = Abre();
  ASSERT_TRUE(m.Novo());
  m.EscolheCliente();
  m.Campos().Telefone = "5130001111";
  ASSERT_TRUE(m.CadastrarCliente());
  EXPECT_EQ(m.codigo_cliente(), 7);
  EXPECT_EQ(ValorModelo(db(), "select TELEFONE, CPF, TIPOPESSOA from CLIENTES where CODIGO = 7"),
            "5130001111:52998224725:F");
  // Customer 7 and the four registered in the loop: the update added no row.
  EXPECT_EQ(ValorModelo(db(), "select count(*) from CLIENTES"), "5");
}

TEST_F(ModeloTeleEntregaTest, RegisteringTheCustomerChecksTheDocumentAndKeepsTheMainAddress) {
  struct Caso {
    const char* documento;
    const char* mensagem;
  };
  // The rows cover a missing document, wrong check digits for each kind, a length that fits
  // neither kind and is reported as a CPF, and a CPF already registered. The last is typed with
  // punctuation yet must match the bare digits stored for customer 7.
  const Caso casos[] = {
      {"", "CPF / CNPJ Obrigatório"},
      {"12345678900", "CPF Inválido"},
      {"11222333000180", "CNPJ Inválido"},
      {"1234567", "CPF Inválido"},
      {"529.982.247-25", "Este CPF já está cadastrado para o Cliente MARIA DA SILVA"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.documento);
    mensagens.clear();
    ModeloTeleEntrega& m = Abre();
    ASSERT_TRUE(m.Novo());
    m.Campos().Nome = "NOVO CLIENTE";
    m.Campos().Documento = c.documento;
    EXPECT_FALSE(m.CadastrarCliente());
    // Comparing the whole list also proves that a refusal stops at its first message.
    EXPECT_EQ(mensagens, std::vector<std::string>{c.mensagem});
    EXPECT_TRUE(m.Habilitados().cadastrar);  // the operator corrects it and registers again
    EXPECT_EQ(m.codigo_cliente(), 0);
    EXPECT_EQ(ValorModelo(db(), "select count(*) from CLIENTES"), "1");
  }
  // The customer chosen keeps her main address; the delivery goes to the address typed.
  escolhido = 7;
  ModeloTeleEntrega& m = Abre();
  ASSERT_TRUE(m.Novo());
  m.EscolheCliente();
  m.Campos().Endereco = "RUA NOVA";
  m.Campos().Numero = "5";
  m.Campos().Celular = "51999990000";
  ASSERT_TRUE(m.CadastrarCliente());
  // The contact number is updated while the address columns keep their stored values, although RUA
  // NOVA and 5 were on the form when it was registered.
  EXPECT_EQ(
      ValorModelo(db(), "select ENDERECO, NUMERO, BAIRRO, CIDADE, REGIAO, CELULAR from CLIENTES where CODIGO = 7"),
      "RUA DA PRAIA:100:CENTRO:PORTO ALEGRE:2:51999990000");
  EXPECT_EQ(m.Campos().Endereco, "RUA NOVA");
}

TEST_F(ModeloTeleEntregaTest, ATypedFeeThatIsNoAmountAndAnAddressOutsideTheRegistersAreReported) {
  // An address whose city code and region number 9 match no register row; the fixture has regions
  // 1 and 2 alone.
  ExecutaModelo(db(),
                "INSERT INTO ENDERECOS (COD_CLIENTE, ENDERECO, BAIRRO, NUMERO, COD_CID, REGIAO) "
                "VALUES (7, 'RUA DO SITIO', 'INTERIOR', '1', 9999999, 9)");
  escolhido = 7;
  ModeloTeleEntrega& m = Abre();
  ASSERT_TRUE(m.Novo());
  m.EscolheCliente();
  mensagens.clear();
  // The origin selects the error number reported: 574 for Enter in the field, 554 for leaving it,
  // and the call without an origin reports the same 554.
  EXPECT_FALSE(m.DefineTaxa("doze", ModeloTeleEntrega::OrigemTaxa::Enter));
  EXPECT_FALSE(m.DefineTaxa("doze", ModeloTeleEntrega::OrigemTaxa::Saida));
  EXPECT_FALSE(m.DefineTaxa("doze"));  // on the way to "Gravar": refused, said, and the save does not go on
  ASSERT_EQ(mensagens.size(), 3u);
  EXPECT_EQ(mensagens[0].rfind("Erro 574 - Falha Ocorreu um erro no Edt_valor_teleKeyDown !", 0), 0u) << mensagens[0];
  EXPECT_EQ(mensagens[1].rfind("Erro 554 - Falha Ocorreu um erro no Edt_valor_teleExit !", 0), 0u) << mensagens[1];
  EXPECT_EQ(mensagens[2].rfind("Erro 554 - Falha Ocorreu um erro no Edt_valor_teleExit !", 0), 0u) << mensagens[2];
  EXPECT_EQ(m.Total_tele(), CM("12,00"));  // the region's fee stands

  mensagens.clear();
  ASSERT_EQ(m.Enderecos().size(), 1u);
  // The street is filled in even though both lookups fail; the city and the region each report
  // their own message, in that order.
  m.UsaEndereco(0);
  EXPECT_EQ(m.Campos().Endereco, "RUA DO SITIO");
  ASSERT_EQ(mensagens.size(), 2u);
  EXPECT_EQ(mensagens[0].rfind("Erro 838871 - Falha Ocorreu um erro no Locate tabela Cidades!", 0), 0u) << mensagens[0];
  EXPECT_EQ(mensagens[1].rfind("Erro 403 - Falha Ocorreu um erro no Locate tabela Regioes!", 0), 0u) << mensagens[1];
  // The city failure is also logged, under number 388, while the operator's message carries
  // 838871.
  EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
    return l.rfind("Erro 388 - Falha Ocorreu um erro no Locate tabela Cidades ", 0) == 0;
  }));
}

// Editar depends on the stored delivery as well as on the model's state: once the row is cancelled
// in the database, the edit is refused with a message and the state stays Gravado.
TEST_F(ModeloTeleEntregaTest, ADeliveryCancelledMeanwhileIsNotEdited) {
  ModeloTeleEntrega& m = Abre();
  ASSERT_TRUE(m.Novo());
  m.Campos().Nome = "JOSE";
  m.Campos().Documento = "11144477735";
  m.SelecionaEspecie(Indice(0));
  ASSERT_TRUE(m.Gravar());
  // The daily log keeps the CPF masked.
  EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
    // The mask keeps the first three and last two digits, so 11144477735 becomes 111******35. The
    // customer number is blank because nobody was chosen from the search.
    return l == "Tele Entrega - Selecionado Cliente nº:  CPF nº: 111******35";
  })) << (logs.empty() ? std::string() : logs.back());
  // The sale completed (the row stored) and the delivery query cancelled it.
  InsereTeleEntrega(db(), m.Registrada()->linha);
  db().CommitRetaining();
  CancelaTeleEntrega(db(), m.IdTele());
  mensagens.clear();
  m.Editar();
  EXPECT_EQ(m.Estado(), EstadoTeleEntrega::Gravado);
  ASSERT_EQ(mensagens.size(), 1u);
  EXPECT_EQ(mensagens[0].rfind("Erro 871 - Falha Ocorreu um erro no edit tabela IBDS_Tele_Entrega!", 0), 0u)
      << mensagens[0];
}

}  // namespace

}  // namespace
}  // namespace modelo_tele_entrega_test
