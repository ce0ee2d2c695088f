// The TEF table's writer and the transaction query's searches on a small fixture.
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
  void SetUp() override {
    t_ = dbtest::TestDatabase::Terminal();
    // NSU, ITEM, date, time, order, note, PDV, kind, value, network, CNF, payment id
    linha("100", 1, "2026-12-01", "10:00:00", 10, 500, 1, "Cartão de Crédito", "10.00", "REDE", "Sim", nullptr);
    linha("101", 2, "2026-12-01", "11:00:00", 10, 500, 1, "Cartão de Débito", "5.00", "REDE", "Não", nullptr);
    linha("200", 1, "2026-12-02", "09:00:00", 11, 501, 2, "CREDIT", "7.00", "VISA", "SIM", "PAY-1");
    linha("201", 1, "2026-12-02", "09:30:00", 12, 0, 2, "DEBIT", "8.00", "MASTER", "EST", "PAY-2");
    linha("300", 1, "2026-12-05", "12:00:00", 13, 502, 1, "Cartão de Crédito", "9.00", "REDE", "Não", nullptr);
    t_->Db().CommitRetaining();
  }
  void linha(const char* nsu, int item, const char* data, const char* hora, int ped, int nota, int pdv,
             const char* tipo, const char* valor, const char* rede, const char* cnf, const char* pay) {
    db::Query q(t_->Db());
    q.SQL.Add(
        "insert into TEF (NSU, ITEM, DATA_INCLUSAO, HORA_INCLUSAO, NUM_PED, NRO_NOTA, PDV, TIPO_PAGAMENTO, VALOR,");
    q.SQL.Add(
        "  REDE, CNF, PAYMENT_IDENTIFIER) values (:N, :I, cast(:D as date), cast(:H as time), :P, :NF, :PDV, :T,");
    q.SQL.Add("  :V, :R, :C, :PAY)");
    q.ParamByName("N").AsString(nsu);
    q.ParamByName("I").AsInteger(item);
    q.ParamByName("D").AsString(data);
    q.ParamByName("H").AsString(hora);
    q.ParamByName("P").AsInteger(ped);
    if (nota)
      q.ParamByName("NF").AsInteger(nota);
    else
      q.ParamByName("NF").Clear();
    q.ParamByName("PDV").AsInteger(pdv);
    q.ParamByName("T").AsString(tipo);
    q.ParamByName("V").AsCurrency(Currency::ParsePlain(valor));
    q.ParamByName("R").AsString(rede);
    q.ParamByName("C").AsString(cnf);
    if (pay)
      q.ParamByName("PAY").AsString(pay);
    else
      q.ParamByName("PAY").Clear();
    q.ExecSQL();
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
