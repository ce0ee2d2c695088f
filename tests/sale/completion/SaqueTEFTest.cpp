// A debit card with a withdrawal, approved by the TEF provider double, completed on a real
// terminal database: the card's CAIXA row carries the whole charge with its NSU and the cash
// handed out is a row of its own, both in the completion's one unit of work; the closing reports
// take that cash out of the drawer.
#include "ConclusaoFixture.h"

#include "cash/FigurasCaixa.h"
#include "payment/tef/PagamentoTEF.h"
#include "platform/db/UnitOfWork.h"
#include "tef-double/TefDouble.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

// Pushed here and popped at the end: the files of a unity batch share one translation unit.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace morvela;
using namespace morvela::sale::completion;
using namespace morvela::sale::completion::teste;
using morvela::tefdouble::Caso;
using morvela::tefdouble::TefDouble;
namespace fs = std::filesystem;

namespace {

// The operator includes one payment and answers nothing else.
class TelaUmCartao : public payment::TelaTEF {
 public:
  std::optional<Inclusao> inclusao;
  // The exchange hands the payment out once and leaves nothing behind, so a second request gets an
  // empty answer and the same card cannot be included twice.
  std::optional<Inclusao> IncluirPagamento(Currency) override { return std::exchange(inclusao, std::nullopt); }
  bool Confirma(const std::string&) override { return true; }
  // An error the TEF flow shows to the operator fails the test, with its text in the report.
  void Erro(const std::string& t) override { ADD_FAILURE() << t; }
  void MensagemTemporizada(const std::string&, int) override {}
  int Menu(const std::string&, const std::vector<std::string>&, int, bool, bool) override { return -1; }
  std::string Campo(const tef::TPdkTEFDefinicaoCampo&, bool) override { return ":-1"; }
  void QRCode(const std::string&) override {}
  void ProcessaEventos() override {}
  void Pausa(int) override {}
  void Atualiza() override {}
};

}  // namespace

TEST(SaqueTEF, TheCardRowIsTheWholeChargeAndTheWithdrawalIsACashOutRow) {
  auto t = dbtest::TestDatabase::Terminal();
  db::Database& banco = t->Db();
  // Must come before the configuration is read on the next line, as GravaConclusao works from that
  // copy.
  Executa(banco, "UPDATE TBCONFIGURACOES SET TIPO_TEF = 2");
  const ConfiguracaoConclusao config = LeConfiguracaoConclusao(banco);
  VendaTeste venda(banco);
  const int numero = venda.Abre({Linha(1, "1", "50,00")});

  std::random_device rd;
  // Random parts in the name keep runs at the same time from sharing a folder and reading each
  // other's exchange files.
  const fs::path raiz = fs::temp_directory_path() / ("morvela-saque-" + std::to_string(rd()) + std::to_string(rd()));
  fs::create_directories(raiz);
  // The double and the client talk through files in this folder, so EnderecoServidor below has to
  // name the same path.
  TefDouble duble(raiz / "troca");
  // The 2000 cents are the withdrawal of 20,00. It comes from the provider's side: the operator
  // enters only the 50,00 of the sale, and the approved charge becomes 70,00.
  duble.Enfileira({.caso = Caso::Saque, .centavos = 2000});
  payment::TVenda registro(raiz / "Venda.ini");
  registro.Status = payment::TStatusVenda::stsFinalizada;
  payment::ModeloPagamento modelo;
  modelo.CarregaFormas({{.CODIGO = 4, .ESPECIE = "Cartão Débito", .CODIGO_TPAG_XML = 4},
                        {.CODIGO = 1, .ESPECIE = "Dinheiro", .CODIGO_TPAG_XML = 1}},
                       false);
  modelo.Mostra({.NumeroPedido = numero, .Vl_Total_Produtos = C("50,00"), .SaldoPagar = C("50,00"), .UsaTEF = true});
  TelaUmCartao tela;
  tela.inclusao = payment::TelaTEF::Inclusao{"04", C("50,00")};
  payment::PagamentoTEF tef(modelo, registro, tela);
  tef.NumeroPedido = numero;
  tef.PastaPrograma = raiz.string();
  tef.Configuracao.GP_API = 11;  // tefTXT
  tef.Configuracao.EnderecoServidor = (raiz / "troca").string();
  tef.Configuracao.ConfirmarAutomaticamente_API = true;
  tef.Configuracao.TransacaoPendenteInicializacao_API = 1;
  tef.Configuracao.TransacaoPendente_API = 2;
  // A short limit on waiting for the status and a reading interval far below it keep the test
  // quick without missing the double's answer.
  tef.TEF().Tempos.TempoEsperaStatusMs = 1500;
  tef.TEF().Tempos.IntervaloLeituraMs = 20;
  // The double has to be running before CliqueTEF, which waits for its answers and returns only
  // with the outcome.
  duble.Iniciar();
  ASSERT_EQ(tef.CliqueTEF(), payment::PagamentoTEF::Resultado::FinalizaVenda);
  duble.Parar();

  // The completion's input is gathered from three places: the forms from the payment model, the
  // approved transactions from the TEF flow and the card records from the sale's register.
  PagamentoConcluido p;
  p.formas = modelo.Formas();
  p.transacaoTEF = modelo.TransacaoTEF;
  p.transacoesTEF = tef.TransacoesAprovadas();
  for (std::size_t i = 0; i < registro.Pagamentos().Count(); ++i) p.cartoes.push_back(registro.Pagamentos()[i]);
  ASSERT_EQ(p.transacoesTEF.size(), 1u);
  const std::string nsu = p.transacoesTEF[0].NSU;
  // An empty NSU would let the comparisons below pass on rows that never stored one.
  ASSERT_FALSE(nsu.empty());
  db::RunInUnitOfWork(banco, [&] { GravaConclusao(banco, config, venda.Dados(), p, {}, Quando()); });

  db::Query q(banco);
  q.SQL.Add("select COD_FORMA_PAG, TIPO, VALOR, NUM_NSU, DESC_TIPO, TEF, TROCO from CAIXA where COD_PEDIDO = :P");
  // The order fixes which row is compared first: the card row, then the withdrawal.
  q.SQL.Add("order by CODIGO");
  q.ParamByName("P").AsInteger(numero);
  q.Open();
  struct Esperada {
    int forma;
    const char* tipo;
    const char* valor;
    const char* desc;
  };
  // The card row holds 50,00 + 20,00 = 70,00 and the withdrawal row the 20,00 handed out. Both
  // carry the same NSU, which ties them to one transaction, and TROCO stays zero because that cash
  // is not change.
  const Esperada esperadas[] = {{4, "C", "70,00", "CUPOM"}, {1, "S", "20,00", "SAQUE TEF"}};
  ASSERT_EQ(q.RecordCount(), std::size(esperadas));
  for (const Esperada& e : esperadas) {
    SCOPED_TRACE(e.desc);
    EXPECT_EQ(q.FieldByName("COD_FORMA_PAG").AsInteger(), e.forma);
    EXPECT_EQ(q.FieldByName("TIPO").AsString(), e.tipo);
    EXPECT_EQ(q.FieldByName("VALOR").AsCurrency(), C(e.valor));
    EXPECT_EQ(q.FieldByName("NUM_NSU").AsString(), nsu);
    EXPECT_EQ(q.FieldByName("DESC_TIPO").AsString(), e.desc);
    EXPECT_EQ(q.FieldByName("TEF").AsString(), "S");
    EXPECT_EQ(q.FieldByName("TROCO").AsCurrency(), Currency());
    q.Next();
  }
  // Valor returns the database's text, with a decimal point and not the comma used by the amounts
  // above.
  EXPECT_EQ(Valor(banco, "select VALOR from TEF where NUM_PED = " + std::to_string(numero)), "70.00");
  EXPECT_EQ(Valor(banco, "select FATURADO from PEDIDOS where NUMERO = " + std::to_string(numero)), "S");

  // Both closing reports of the day: the 20,00 handed out left the drawer, which held nothing else.
  const cash::FiltroCaixa filtro{
      db::DatePart(Quando()),
      std::stoi(Valor(banco, "select first 1 CODCAIXA_PDV from CAIXA where COD_PEDIDO = " + std::to_string(numero))),
      std::stoi(Valor(banco, "select first 1 COD_OPERADOR from CAIXA where COD_PEDIDO = " + std::to_string(numero)))};
  for (const cash::FigurasCaixa& f :
       {cash::CalculaFechamentoDia(banco, filtro), cash::CalculaFechamentoTurno(banco, filtro)}) {
    // No sale was paid in cash, so the drawer shows 0,00 - 20,00 = -20,00.
    EXPECT_EQ(f.saqueTEF, C("20,00"));
    EXPECT_EQ(f.dinheiroVendas, Currency());
    EXPECT_EQ(f.totalDinheiro, C("-20,00"));
    // The withdrawal must not show up as a second payment kind: only the card is listed, with its
    // whole 70,00.
    ASSERT_EQ(f.especies.size(), 1u);
    EXPECT_EQ(f.especies[0].codigo, 4);
    EXPECT_EQ(f.especies[0].Liquido(), C("70,00"));
  }
  // With an error code, remove_all does not throw, so a folder that cannot be deleted does not
  // fail the test.
  std::error_code ec;
  fs::remove_all(raiz, ec);
}

#pragma GCC diagnostic pop
