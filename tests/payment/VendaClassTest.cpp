/*
 * Checks the sale record in memory and then through an INI file in a temporary folder. In memory,
 * payments made with New() feed the totals, the change and the lookups, and amounts are compared
 * as exact decimals. On disk, one TVenda writes with Gravar() and another built on the same path
 * reads with Ler(), so the values compared come from the file and not from the object that wrote
 * them. One case writes the INI text by hand, to give Ler() a gap in the payments and a status out
 * of range.
 */
#include "PagamentoTeste.h"
#include "payment/record/VendaClass.h"
#include "tests/config/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace morvela;
using namespace morvela::payment;

namespace {

using namespace morvela::payment::teste;

using morvela::config::test::TempFolder;

// Binary mode keeps the "\r\n" of the text as given; the temporary stream closes at the end of the
// statement, so the file is complete when the caller reads it.
void Escreve(const std::filesystem::path& p, const std::string& texto) { std::ofstream(p, std::ios::binary) << texto; }

// Adds the time of day to the local midnight of the date, with no time zone conversion.
DataHora Instante(int y, unsigned m, unsigned d, int hh, int mi, int ss, int ms = 0) {
  using namespace std::chrono;
  return DataHora(local_days(year{y} / month{m} / day{d}).time_since_epoch() + hours{hh} + minutes{mi} + seconds{ss} +
                  milliseconds{ms});
}

}  // namespace

TEST(TiposPagamento, DescricaoPorCodigo) {
  EXPECT_EQ(DescricaoTipoPagamento("05"), "PIX / Cart.Digital");
  EXPECT_EQ(DescricaoTipoPagamento("03"), "Cartão de Crédito");
  // The code is matched as text: "5" is not taken for "05", and a code with no match gives an
  // empty description instead of an error.
  EXPECT_EQ(DescricaoTipoPagamento("01"), "");
  EXPECT_EQ(DescricaoTipoPagamento(""), "");
  EXPECT_EQ(DescricaoTipoPagamento("5"), "");
}

TEST(TiposPagamento, NomeDaSecao) {
  EXPECT_EQ(NomeSecaoPagamento(1), "Pagto001");
  EXPECT_EQ(NomeSecaoPagamento(12), "Pagto012");
  EXPECT_EQ(NomeSecaoPagamento(123), "Pagto123");
  // Three digits are a minimum width, not a limit: the fourth digit is kept, so 1000 cannot share
  // a section with another number.
  EXPECT_EQ(NomeSecaoPagamento(1000), "Pagto1000");
}

TEST(ListaPagamentos, TotalPagoSemCanceladosArredondadoAoPar) {
  // The sum is rounded, not its parts: 10,005 + 0,004 = 10,009 gives 10,01, while rounding first
  // would give 10,00 + 0,00. A tie goes to the even cent, so 0,125 gives 0,12 and 0,135 gives
  // 0,14.
  struct Caso {
    std::vector<std::pair<const char*, bool>> pagamentos;  // amount, cancelled
    const char* total;
  } casos[] = {
      {{{"10,005", false}, {"0,004", false}}, "10,01"},
      {{{"0,125", false}}, "0,12"},
      {{{"0,135", false}}, "0,14"},
      {{{"20", false}, {"5", true}}, "20"},
      {{{"5", true}}, "0"},
      {{}, "0"},
  };
  for (const auto& c : casos) {
    TListaPagamentos l;
    for (const auto& [valor, cancelada] : c.pagamentos) {
      TPagamento& p = l.New();
      p.ValorPago = C(valor);
      p.Cancelada = cancelada;
    }
    EXPECT_EQ(l.TotalPago(), C(c.total)) << c.total;
  }
}

TEST(ListaPagamentos, AcharPagamentoExatoEmOrdem) {
  TListaPagamentos l;
  // Two identical payments, so that the result shows which one a search picks: the first.
  for (int i = 0; i < 2; ++i) {
    TPagamento& p = l.New();
    p.Rede = "REDE";
    p.NSU = "123";
    p.ValorPago = C("10,00");
  }
  EXPECT_EQ(l.AcharPagamento("REDE", "123", C("10,00")), &l[0]);
  EXPECT_EQ(l.AcharPagamento("REDE", "123", C("10,01")), nullptr);
  EXPECT_EQ(l.AcharPagamento("rede", "123", C("10,00")), nullptr);
  EXPECT_TRUE(l.CancelarPagamento("REDE", "123", C("10,00")));
  EXPECT_TRUE(l[0].Cancelada);
  EXPECT_FALSE(l[1].Cancelada);
  EXPECT_FALSE(l.ConfirmarPagamento("REDE", "999", C("10,00")));
  // Cancelling marked one of the twins, so the other still counts: 10,00 and not 0 or 20,00.
  EXPECT_EQ(l.TotalPago(), C("10,00"));
}

TEST(Venda, TotaisETroco) {
  TVenda v("/nonexistent/Venda.ini");
  v.ValorInicial = C("100");
  v.TotalDesconto = C("10");
  v.TotalAcrescimo = C("2,5");
  // 100 - 10 + 2,5 = 92,5. The change is what was paid less this total, and is negative while
  // money is owed: 50 - 92,5 = -42,5.
  EXPECT_EQ(v.TotalVenda(), C("92,5"));
  v.Pagamentos().New().ValorPago = C("50");
  EXPECT_EQ(v.Troco(), C("-42,5"));
  v.Pagamentos().New().ValorPago = C("50");
  EXPECT_EQ(v.Troco(), C("7,5"));
}

TEST(VendaIni, GravaELeExatamente) {
  TempFolder dir;
  TVenda v(dir.Path() / "Venda.ini");
  v.NumOperacao = 4711;
  v.DHInicio = Instante(2026, 12, 15, 9, 30, 5, 250);
  v.Status = TStatusVenda::stsAguardandoTEF;
  v.ValorInicial = C("1.234,5678");
  v.TotalDesconto = C("0,005");
  v.TotalAcrescimo = C("0,0001");
  // Values that strain the INI text: accents, the separators = ; [ ], quotes, outer blanks, empty
  // fields, a half cent and a negative amount.
  struct P {
    const char* tipo;
    const char* valor;
    const char* nsu;
    const char* rede;
    const char* cnpj;
    bool confirmada, cancelada;
  } pagamentos[] = {
      {"03", "0,005", "000123", "Cielo São Paulo ção", "01.027.058/0001-91", true, false},
      {"04", "99999,99", "", "REDE = x ; [y]", "", false, true},
      {"99", "-1,5", " nsu com brancos ", "\"aspas\"", "", false, false},
  };
  for (const auto& p : pagamentos) {
    TPagamento& n = v.Pagamentos().New();
    n.TipoPagamento = p.tipo;
    n.ValorPago = C(p.valor);
    n.NSU = p.nsu;
    n.Rede = p.rede;
    n.RedeCNPJ = p.cnpj;
    n.Acrescimo = C("0,0123");
    n.Desconto = C("1,1");
    n.Saque = C("20");
    n.Confirmada = p.confirmada;
    n.Cancelada = p.cancelada;
  }
  v.Gravar();

  TVenda lida(dir.Path() / "Venda.ini");
  lida.Pagamentos().New();  // loading replaces what was there
  lida.Ler();
  EXPECT_EQ(lida.NumOperacao, 4711);
  EXPECT_EQ(lida.DHInicio, v.DHInicio);
  EXPECT_EQ(lida.Status, TStatusVenda::stsAguardandoTEF);
  EXPECT_EQ(lida.ValorInicial, v.ValorInicial);
  EXPECT_EQ(lida.TotalDesconto, v.TotalDesconto);
  EXPECT_EQ(lida.TotalAcrescimo, v.TotalAcrescimo);
  // Asserted before the loop, which would otherwise index past the end of a shorter list.
  ASSERT_EQ(lida.Pagamentos().Count(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(lida.Pagamentos()[i], v.Pagamentos()[i]) << i;
  EXPECT_EQ(lida.TotalPago(), v.TotalPago());

  // Saved again with fewer payments: the file holds only what the record holds.
  lida.Pagamentos().Clear();
  lida.Gravar();
  TVenda denovo(dir.Path() / "Venda.ini");
  denovo.Ler();
  EXPECT_EQ(denovo.Pagamentos().Count(), 0u);
}

TEST(VendaIni, ArquivoAusenteDaOsPadroes) {
  TempFolder dir;
  TVenda v(dir.Path() / "Venda.ini");
  v.NumOperacao = 9;
  v.Pagamentos().New();
  const DataHora antes = Agora();
  v.Ler();
  // A missing file is no error, and the values set beforehand do not survive it: 9 goes back to 0
  // and the payment is dropped.
  EXPECT_EQ(v.NumOperacao, 0);
  EXPECT_EQ(v.Status, TStatusVenda::stsLivre);
  // The default start is the current time; the second of slack admits one cut to whole seconds.
  EXPECT_GE(v.DHInicio, antes - std::chrono::seconds(1));
  EXPECT_EQ(v.Pagamentos().Count(), 0u);
}

TEST(VendaIni, SecaoFaltandoEncerraALista) {
  TempFolder dir;
  // Section and key names are found whatever their case. Pagto002 is missing, so reading stops
  // there and Pagto003 is not loaded.
  Escreve(dir.Path() / "Venda.ini",
          "[venda]\r\nnumoperacao=3\r\nStatus=9\r\n[VALORES]\r\nValorInicial=10.5\r\n"
          "[Pagto001]\r\nValor=1,25\r\n[Pagto003]\r\nValor=3\r\n");
  TVenda v(dir.Path() / "Venda.ini");
  v.Ler();
  EXPECT_EQ(v.NumOperacao, 3);
  EXPECT_EQ(v.Status, TStatusVenda::stsLivre);  // an ordinal outside the states
  EXPECT_EQ(v.ValorInicial, C("10,5"));         // a decimal point is read too
  ASSERT_EQ(v.Pagamentos().Count(), 1u);
  EXPECT_EQ(v.Pagamentos()[0].ValorPago, C("1,25"));
  EXPECT_EQ(v.Pagamentos()[0].TipoPagamento, "99");
  EXPECT_EQ(v.Pagamentos()[0].Hora, DataHoraZero());
}

TEST(VendaIni, GravacaoFalhaSemEstragarOArquivo) {
  TempFolder dir;
  TVenda v(dir.Path() / "Venda.ini");
  v.NumOperacao = 1;
  v.Gravar();
  TVenda ruim(dir.Path() / "Venda.ini");
  ruim.NumOperacao = 2;
  ruim.Pagamentos().New().NSU = "linha\nquebrada";  // a value the INI layer refuses
  // The failed save must leave the earlier file whole: the next read finds operation 1, not 2.
  EXPECT_ANY_THROW(ruim.Gravar());
  TVenda lida(dir.Path() / "Venda.ini");
  lida.Ler();
  EXPECT_EQ(lida.NumOperacao, 1);
}

TEST(DataHoraTexto, IdaEVolta) {
  // The last value is one millisecond past midnight, so the text has to carry milliseconds when
  // there are some.
  for (DataHora d : {DataHoraZero(), Instante(2026, 2, 28, 23, 59, 59), Instante(2000, 1, 1, 0, 0, 0, 1)}) {
    DataHora lida;
    ASSERT_TRUE(LeDataHora(FormataDataHora(d), lida)) << FormataDataHora(d);
    EXPECT_EQ(lida, d);
  }
  EXPECT_EQ(FormataDataHora(DataHoraZero()), "30/12/1899 00:00:00");
  DataHora x;
  // Well formed, but February has no 31st: the date is checked as well as the shape.
  EXPECT_FALSE(LeDataHora("31/02/2026 10:00:00", x));
  EXPECT_FALSE(LeDataHora("ontem", x));
}
