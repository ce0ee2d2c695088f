// The TEF table's writer and the transaction query's searches on a small fixture.
#include "payment/smarttef/AprovacaoSmartTEF.h"
#include "payment/smarttef/DadosSmartTEF.h"
#include "payment/tef/ConsultaTEF.h"
#include "payment/tef/TransacoesTEF.h"

#include "db/demo/DemoData.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

#include <gtest/gtest.h>

#include <chrono>

// Transactions are filled with designated initialisers that name only what a case sets.
// Pushed here and popped at the end: the files of a unity batch share one translation unit.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace morvela;
using namespace morvela::payment;
using namespace std::chrono;

namespace {

class ConsultaTEF : public ::testing::Test {
 protected:
  // The rows the card roads write, on the days and at the times they were written: order 10 at PDV 1 paid by two
  // cards of the TEF library, the credit confirmed and the debit not, each written as it was approved; orders 11
  // and 12 at PDV 2 through SmartTEF, the second one refunded since; order 13 at PDV 1 a card never confirmed.
  void SetUp() override {
    t_ = dbtest::TestDatabase::Terminal();
    cartao("100", "03", 3, "Cartão de Crédito", "10.00", true, 10, 500, 1, Em(1, 10, 0));
    cartao("101", "04", 4, "Cartão de Débito", "5.00", false, 10, 500, 1, Em(1, 11, 0));
    smartTEF("200", "CREDIT", "7.00", "VISA", 11, 501, "PAY-1", Em(2, 9, 0));
    smartTEF("201", "DEBIT", "8.00", "MASTER", 12, 0, "PAY-2", Em(2, 9, 30));
    ASSERT_TRUE(MarcarTEFEstornado(t_->Db(), "201", 1, "PAY-2"));
    cartao("300", "03", 3, "Cartão de Crédito", "9.00", false, 13, 502, 1, Em(5, 12, 0));
  }
  static db::DateTime Em(int dia, int hora, int minuto) {
    return db::MakeDateTime(year{2026} / 12 / dia, hours{hora} + minutes{minuto});
  }
  void cartao(const char* nsu, const char* tipo, int tpag, const char* descricao, const char* valor, bool confirmada,
              int pedido, int nota, int pdv, db::DateTime quando) {
    TransacaoCartao c;
    c.TipoPagamento = tipo;
    c.TPag = tpag;
    c.Descricao = descricao;
    c.ValorVenda = c.ValorCartao = Currency::ParsePlain(valor);
    c.NSU = nsu;
    c.Rede = "REDE";
    c.Confirmada = confirmada;
    GravaTabelaTEF(t_->Db(), LinhasTabelaTEF({c}, pedido, nota, pdv), quando);
  }
  void smartTEF(const char* nsu, const char* tipo, const char* valor, const char* bandeira, int pedido, int nota,
                const char* pagamento, db::DateTime quando) {
    TResultadoPagamento r;
    r.Sucesso = r.Aprovado = true;
    r.NSU = nsu;
    r.TipoPagamento = tipo;
    r.Bandeira = bandeira;
    VendaSmartTEF v;
    v.NumeroPedido = pedido;
    v.PDV = 2;
    v.PaymentIdentifier = pagamento;
    LinhaTEF l = LinhaTEFSmartTEF(r, Currency::ParsePlain(valor), v);
    l.NRO_NOTA = nota;  // the number the sale's note put on its card rows
    GravaTabelaTEF(t_->Db(), {l}, quando);
  }
  std::vector<std::string> nsus(db::Query& q) {
    q.Open();
    std::vector<std::string> r;
    for (; !q.Eof(); q.Next()) r.push_back(q.FieldByName("NSU").AsString());
    return r;
  }
  std::unique_ptr<dbtest::TestDatabase> t_;
};

db::Date D(int a, int m, int d) { return year{a} / m / d; }

TEST_F(ConsultaTEF, SeisModosDePesquisa) {
  struct Caso {
    FiltroTEF filtro;
    std::vector<std::string> esperado;
  };
  using M = ModoPesquisaTEF;
  const Caso casos[] = {
      {{M::DataEmissao, D(2026, 12, 1), D(2026, 12, 2), ""}, {"101", "100", "201", "200"}},
      {{M::Pedido, {}, {}, " 10 "}, {"100", "101"}},
      {{M::NroNota, {}, {}, "501"}, {"200"}},
      {{M::NSU, {}, {}, "300"}, {"300"}},
      {{M::PDV, {}, {}, "2"}, {"201", "200"}},
      {{M::NaoConfirmadas, D(2026, 12, 1), D(2026, 12, 31), ""}, {"101", "300"}},  // never "SIM" or "EST"
      {{M::Pedido, {}, {}, "10 or 1=1"}, {}},
      {{M::NSU, {}, {}, "' or ''='"}, {}},
  };
  for (const Caso& c : casos) {
    db::Query q(t_->Db());
    MontaConsultaTEF(q, c.filtro);
    EXPECT_EQ(nsus(q), c.esperado) << static_cast<int>(c.filtro.modo) << " " << c.filtro.texto;
  }
}

TEST_F(ConsultaTEF, TrocaOrdemSoPorColunaDaGradeEUmOrderBy) {
  db::Query q(t_->Db());
  const FiltroTEF f{ModoPesquisaTEF::DataEmissao, D(2026, 12, 1), D(2026, 12, 31), ""};
  MontaConsultaTEF(q, f);
  ASSERT_TRUE(TrocaOrdemTabela("VALOR", q, "T"));
  ASSERT_TRUE(TrocaOrdemTabela("nsu", q, "T"));
  std::string sql = q.SQL.Text();
  for (char& c : sql) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(sql.find("ORDER BY"), sql.rfind("ORDER BY"));
  VinculaFiltroTEF(q, f);
  EXPECT_EQ(nsus(q), (std::vector<std::string>{"100", "101", "200", "201", "300"}));
  for (const char* ruim : {"NSU; delete from TEF", "1", "RDB$DB_KEY", "NSU desc, (select 1 from rdb$database)"})
    EXPECT_FALSE(TrocaOrdemTabela(ruim, q, "T")) << ruim;
  EXPECT_FALSE(TrocaOrdemTabela("NSU", q, "T; drop"));
  EXPECT_EQ(q.SQL.Text().find("delete"), std::string::npos);
}

TEST_F(ConsultaTEF, GravaAsLinhasDoPagamentoETodasOuNenhuma) {
  const std::vector<TransacaoCartao> t = {
      {.TipoPagamento = "03",
       .TPag = 3,
       .Descricao = "Cartão de Crédito",
       .ValorVenda = Currency::ParseBR("30"),
       .ValorCartao = Currency::ParseBR("30"),
       .NSU = "900",
       .Rede = "REDE",
       .CNPJCredenciadora = "01425787000104",
       .Confirmada = true},
      {.TipoPagamento = "04",
       .TPag = 4,
       .Descricao = "Cartão de Débito",
       .ValorVenda = Currency::ParseBR("20"),
       .ValorCartao = Currency::ParseBR("40"),
       .Saque = Currency::ParseBR("20"),
       .NSU = "901",
       .Rede = "REDE"},
  };
  GravaTabelaTEF(t_->Db(), LinhasTabelaTEF(t, 77, 0, 3));
  db::Query q(t_->Db());
  MontaConsultaTEF(q, {ModoPesquisaTEF::Pedido, {}, {}, "77"});
  q.Open();
  ASSERT_EQ(q.RecordCount(), 2u);
  EXPECT_EQ(q.FieldByName("NSU").AsString(), "900");
  EXPECT_EQ(q.FieldByName("ITEM").AsInteger(), 1);
  EXPECT_EQ(q.FieldByName("CNF").AsString(), "Sim");
  EXPECT_TRUE(q.FieldByName("NRO_NOTA").IsNull());
  EXPECT_FALSE(q.FieldByName("DATA_INCLUSAO").IsNull());
  q.Next();
  EXPECT_EQ(q.FieldByName("VALOR").AsCurrency(), Currency::ParseBR("40"));
  EXPECT_EQ(q.FieldByName("CNF").AsString(), "Não");

  // A row that cannot be written leaves none of the sale's rows.
  auto ruim = LinhasTabelaTEF(t, 78, 0, 3);
  ruim[1].NSU = std::string(60, '9');  // longer than the column
  EXPECT_ANY_THROW(GravaTabelaTEF(t_->Db(), ruim));
  db::Query r(t_->Db());
  MontaConsultaTEF(r, {ModoPesquisaTEF::Pedido, {}, {}, "78"});
  r.Open();
  EXPECT_EQ(r.RecordCount(), 0u);
}

// The purchase's lines of a sale the completion stored (2 x 3,00 paid in cash), by its order number as typed.
TEST_F(ConsultaTEF, DetalheDaCompraPeloPedido) {
  demo::SeedDemoData(t_->Db());
  testsupport::VendaGravada v;
  v.itens = {{3, "2", "3,00", "0", true}};
  v.pagamentos = {{1, "DINHEIRO", 1, "6,00"}};
  const std::string numero = std::to_string(testsupport::GravaVendaPelaConclusao(t_->Db(), v).numero);
  db::Query q(t_->Db());
  MontaDetalheCompra(q, " " + numero + " ");
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1u);
  EXPECT_EQ(q.FieldByName("CODPRODUTO").AsInteger(), 3);
  EXPECT_EQ(q.FieldByName("VALOR_TOTAL").AsCurrency(), Currency::ParseBR("6,00"));
  MontaDetalheCompra(q, numero + " or 1=1");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 0u);
}

}  // namespace

#pragma GCC diagnostic pop
