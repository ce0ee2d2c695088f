// The shop's day on a machine kept in universal time (TZ=UTC for the test): with PDV.ini's time zone the
// state's (TimeZone.Modo=1, RS, three hours behind UTC), a sale at 20:59 and one at 21:00 Porto Alegre time (23:59
// and 00:00 UTC) are both on the 17th in CAIXA, on their orders and in the day report taken at 21:00, as on their
// notes; the reading of PDV.ini, the sales and the report are the program's own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "cash/FigurasCaixa.h"
#include "cash/RelatoriosCaixa.h"
#include "config/ConfigFeedback.h"
#include "config/PdvIniFile.h"
#include "db/demo/DemoData.h"
#include "fiscal/document/NFeXmlWriterTimeZone.h"
#include "fiscal/document/TimeZoneNow.h"
#include "fiscal/services/TPdkNFe.h"
#include "nfce/cancelamento/EstornoPedido.h"
#include "platform/types/Clock.h"
#include "stock/Estoque.h"
#include "tests/db/support/TestDatabase.h"
#include "tests/support/VendaGravadaPelaConclusao.h"

namespace dia_da_loja_no_fuso_test {
namespace {

using namespace morvela;
using namespace std::chrono;

Currency C(const char* t) { return Currency::ParseBR(t); }

// The days (dd/mm/yyyy) of a date column the query selects, once each, in order.
std::string Dias(db::Database& banco, const std::string& sql) {
  db::Query q(banco);
  q.SQL.Add(sql);
  q.Open();
  std::string r;
  for (; !q.Eof(); q.Next()) {
    const std::string dia = db::DataBR(q.Fields(0).AsDate());
    if (r.find(dia) == std::string::npos) r += (r.empty() ? "" : ",") + dia;
  }
  return r;
}

class DiaDaLojaNoFuso : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    tzAntes_ = tz ? tz : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    fusoAntes_ = fiscal::ConfiguracaoFusoHorario();
    t_ = dbtest::TestDatabase::Terminal();
    demo::SeedDemoData(t_->Db());
  }
  void TearDown() override {
    clock::SetZone({});
    fiscal::ConfiguracaoFusoHorario() = fusoAntes_;
    if (tzAntes_.empty())
      ::unsetenv("TZ");
    else
      ::setenv("TZ", tzAntes_.c_str(), 1);
    ::tzset();
  }
  db::Database& Db() { return t_->Db(); }

  // PDV.ini as the shop keeps it, read the way the sale screen reads it at start; what the reading told the operator.
  std::string LePdvIni(const std::string& texto, fiscal::TPdkNFe* componenteLido = nullptr) {
    const auto arquivo = t_->Folder() / "PDV.ini";
    std::ofstream(arquivo) << texto;
    fiscal::TPdkNFe componente;
    config::PdvIniView view;
    config::ConfigFeedbackRecorder fb;
    config::PdvIniSettings s;
    config::Leitura_Arquivo_PDV(s, (componenteLido ? *componenteLido : componente).Configuracoes(), view, fb, arquivo);
    std::string dito;
    for (const std::string& m : fb.mensagens) dito += m + "|";
    return dito;
  }

  // A sale of 10,00 in cash, made at `instante` by the clock the program reads, its stock lowered as the program
  // lowers it.
  int VendaAs(sys_seconds instante) {
    const clock::ScopedSource relogio([instante] { return instante; });
    testsupport::VendaGravada v;
    v.itens = {{1, "1", "10,00", "0", true}};
    v.pagamentos = {{1, "DINHEIRO", 1, "10,00"}};
    v.quando = db::AgoraLocal();
    v.baixaEstoque = [this](std::int32_t pedido) {
      stock::ContextoEstoque c;
      c.usuario = "CAIXA";
      c.codigoUsuario = "1";
      stock::AtualizaSaldo_Deposito(Db(), pedido, c);
    };
    return testsupport::GravaVendaPelaConclusao(Db(), v).numero;
  }

  std::unique_ptr<dbtest::TestDatabase> t_;
  fiscal::TTimeZoneConf fusoAntes_;
  std::string tzAntes_;
};

TEST_F(DiaDaLojaNoFuso, VendasAntesEDepoisDaMeiaNoiteUtcFicamNoDiaDoEstado) {
  const sys_seconds as2059 = sys_days{2026y / December / 17} + 23h + 59min;  // 20:59 in Porto Alegre
  const sys_seconds as2100 = sys_days{2026y / December / 18} + 0h;           // 21:00 in Porto Alegre
  ASSERT_EQ(clock::ToMachineLocal(as2100).day, 18) << "the machine is kept in UTC (TZ=UTC)";

  LePdvIni("[WebService]\r\nUF=RS\r\nTimeZone.Modo=1\r\n");
  const int primeira = VendaAs(as2059);
  const int segunda = VendaAs(as2100);

  // The notes' day: the state's time, 17/12.
  {
    const clock::ScopedSource relogio([as2100] { return sys_seconds{as2100}; });
    EXPECT_EQ(fiscal::DataHoraComFuso(fiscal::AgoraNoFusoHorario("RS"), 43), "2026-12-17T21:00:00-03:00");
  }
  const std::string n1 = std::to_string(primeira), n2 = std::to_string(segunda);
  EXPECT_EQ(Dias(Db(), "select DATA_MOV from CAIXA where COD_PEDIDO in (" + n1 + ", " + n2 + ")"), "17/12/2026");
  EXPECT_EQ(Dias(Db(), "select DATASAIDA from PEDIDOS where NUMERO in (" + n1 + ", " + n2 + ")"), "17/12/2026");

  // The day report at 21:00, its day taken from the clock as the fiscal menu takes it: both sales.
  const clock::ScopedSource relogio([as2100] { return sys_seconds{as2100}; });
  const db::DateTime agora = db::AgoraLocal();
  cash::FiltroCaixa filtro;
  filtro.dia = db::DatePart(agora);
  filtro.terminal = 1;
  filtro.operador = 1;
  const cash::FigurasCaixa f = cash::CalculaFechamentoDia(Db(), filtro);
  EXPECT_EQ(f.qtdVendas, 2);
  EXPECT_EQ(f.totalVendas, C("20,00"));
  cash::CabecalhoFechamento cab;
  cab.operador = "CAIXA";
  cab.emissao = agora;
  const std::string texto = cash::RelatorioFechamentoDia(f, cab).TextoPlano();
  EXPECT_NE(texto.find("Data Início: 17/12/2026"), std::string::npos) << texto;
}

// The stock history a sale and its cancellation write is dated by the shop's clock too: a sale at 21:30 in Porto
// Alegre (00:30 UTC of the next day) and its cancellation at 21:40 carry those hours, on the shop's day.
TEST_F(DiaDaLojaNoFuso, HistoricoDoEstoqueFicaNoDiaEHoraDaLoja) {
  const sys_seconds venda = sys_days{2026y / March / 11} + 0h + 30min;         // 10/03 21:30 in Porto Alegre
  const sys_seconds cancelamento = sys_days{2026y / March / 11} + 0h + 40min;  // 10/03 21:40
  LePdvIni("[WebService]\r\nUF=RS\r\nTimeZone.Modo=1\r\n");
  const int pedido = VendaAs(venda);
  {
    const clock::ScopedSource relogio([cancelamento] { return cancelamento; });
    nfce::cancelamento::PedidoACancelar p;
    p.pedido = pedido;
    p.comNota = false;
    p.observacao = "teste";
    nfce::cancelamento::ContextoEstorno c;
    c.usuario = "CAIXA";
    c.codigoUsuario = "1";
    ASSERT_EQ(nfce::cancelamento::CancelaEEstorna(Db(), p, c, db::AgoraLocal()),
              nfce::cancelamento::DesfechoEstorno::Estornado);
  }
  db::Query q(Db());
  q.SQL.Add("select TIPO_REGISTRO, DATAHORA from HISTORICO_ESTOQUE order by ID_HIST_ESTOQUE");
  std::string historico;
  for (q.Open(); !q.Eof(); q.Next()) {
    const db::DateTime quando = q.FieldByName("DATAHORA").AsDateTime();
    historico += q.FieldByName("TIPO_REGISTRO").AsString() + " " + db::DataBR(db::DatePart(quando)) + " " +
                 db::HoraBR(db::TimePart(quando)) + ";";
  }
  EXPECT_EQ(historico, "V 10/03/2026 21:30:00;T 10/03/2026 21:40:00;");
}

// A fixed offset that is no offset (TimeZone.Modo=2 with "-3:00") would put an invalid date-time on every note and
// fail every sale's note: the reading names it and the computer's zone is taken for the notes and the shop's clock
// alike, as with no mode set.
TEST_F(DiaDaLojaNoFuso, FusoFixoInvalidoENomeadoEONotaUsaODoComputador) {
  fiscal::TPdkNFe componente;
  const std::string dito = LePdvIni("[WebService]\r\nUF=RS\r\nTimeZone.Modo=2\r\nTimeZone.Str=-3:00\r\n", &componente);
  EXPECT_NE(dito.find("[WebService] TimeZone.Str: \"-3:00\""), std::string::npos) << dito;
  EXPECT_EQ(componente.Configuracoes().WebServices().TimeZoneConf().Modo, fiscal::TTimeZoneModoDeteccao::tzSistema);
  const sys_seconds as2100 = sys_days{2026y / December / 18} + 0h;
  const clock::ScopedSource relogio([as2100] { return sys_seconds{as2100}; });
  fiscal::ConfiguracaoFusoHorario() = componente.Configuracoes().WebServices().TimeZoneConf();
  // The machine is kept in UTC: the note's date-time and the shop's day are the machine's, and valid.
  EXPECT_EQ(fiscal::DataHoraComFuso(fiscal::AgoraNoFusoHorario("RS"), 43), "2026-12-18T00:00:00+00:00");
  EXPECT_EQ(db::DataBR(db::DatePart(db::AgoraLocal())), "18/12/2026");
  // A well-written fixed offset is taken as it stands.
  EXPECT_EQ(
      LePdvIni("[WebService]\r\nUF=RS\r\nTimeZone.Modo=2\r\nTimeZone.Str=-03:00\r\n", &componente).find("TimeZone"),
      std::string::npos);
  EXPECT_EQ(componente.Configuracoes().WebServices().TimeZoneConf().Modo, fiscal::TTimeZoneModoDeteccao::tzManual);
  EXPECT_EQ(db::DataBR(db::DatePart(db::AgoraLocal())), "17/12/2026");
}

// With the machine's own zone chosen (TimeZone.Modo absent, 0), the program's clock is the machine's.
TEST_F(DiaDaLojaNoFuso, FusoDoComputadorDeixaORelogioDaMaquina) {
  LePdvIni("[WebService]\r\nUF=RS\r\n");
  const sys_seconds as2100 = sys_days{2026y / December / 18} + 0h;
  const clock::ScopedSource relogio([as2100] { return sys_seconds{as2100}; });
  EXPECT_EQ(db::DataBR(db::DatePart(db::AgoraLocal())), "18/12/2026");
}

}  // namespace
}  // namespace dia_da_loja_no_fuso_test
