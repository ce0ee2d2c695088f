#include "PagamentoTeste.h"
#include "payment/model/ModeloPagamento.h"
#include "platform/types/ValorDigitado.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace morvela;
using namespace morvela::payment;

namespace {

using namespace morvela::payment::teste;

// The kinds as the demo shop loads them (descending code), with a "TEF" kind.
std::vector<FormaPagamento> Formas() {
  auto f = [](int codigo, const char* nome, int tpag) {
    FormaPagamento r;
    r.CODIGO = codigo;
    r.ESPECIE = nome;
    r.FORMA_XML = nome;
    r.CODIGO_TPAG_XML = tpag;
    return r;
  };
  return {f(101, "TEF", 99),        f(19, "Cashback", 19),     f(12, "Vale Presente", 12), f(5, "Crédito Loja", 5),
          f(4, "Cartão Débito", 4), f(3, "Cartão Crédito", 3), f(1, "Dinheiro", 1)};
}

struct Tela {
  std::vector<std::string> mensagens;
  std::vector<std::string> log;
  ModeloPagamento m{AvisosPagamento{
      .Mensagem = [this](const std::string& t) { mensagens.push_back(t); },
      .LogVenda = [this](const std::string& t) { log.push_back(t); },
      .Geralog = {},
      .Bip = {},
  }};

  explicit Tela(const char* total, bool usaTEF = true, const char* fee = "0", const char* tele = "0") {
    m.CarregaFormas(Formas(), true);
    DadosVenda d;
    d.NumeroPedido = 77;
    d.Vl_Total_Produtos = C(total);
    d.Vl_Tx_Servico = C(fee);
    d.Vl_Tele_Entrega = C(tele);
    d.SaldoPagar = C(total) + C(fee) + C(tele);
    d.UsaTEF = usaTEF;
    d.HabilitaCancelaServico = d.HabilitaAlteraServico = true;
    m.Mostra(d);
  }

  std::size_t linha(const std::string& nome) const {
    for (std::size_t i = 0; i < m.Formas().size(); ++i)
      if (m.Formas()[i].ESPECIE == nome) return i;
    throw std::runtime_error("sem a forma " + nome);
  }

  // A little script: "Dinheiro=30" types 30 + Enter in that row, "Dinheiro" presses Enter on it,
  // "F8", "perc=5", "valor=10,00", "taxa%=10", "taxa$=15", "presente=10", "troca=15", "cartao=50".
  void roda(const std::string& passos) {
    std::istringstream in(passos);
    std::string p;
    while (in >> p) {
      const auto igual = p.find('=');
      std::string nome = p.substr(0, igual);
      for (char& ch : nome)
        if (ch == '_') ch = ' ';  // the script spells blanks as "_"
      const std::string arg = igual == std::string::npos ? "" : p.substr(igual + 1);
      if (nome == "F8") {
        m.FinalizaDinheiro();
      } else if (nome == "perc" || nome == "valor") {
        nome == "perc" ? m.AbreDescontoPercentual() : m.AbreDescontoValor();
        m.DefineTextoDesconto(arg);
        m.ConfirmaDesconto();
      } else if (nome == "taxa%" || nome == "taxa$") {
        m.AlteraTaxaServico(
            C(arg), nome == "taxa%" ? ModeloPagamento::TipoServico::Percentual : ModeloPagamento::TipoServico::Valor,
            false);
      } else if (nome == "presente") {
        m.AplicaValePresente(C(arg), "1001");
      } else if (nome == "troca") {
        m.AplicaValeTroca(C(arg), "501");
      } else if (nome == "cartao") {
        m.RegistraPagamentoCartao(C(arg), "NSU1");
      } else {
        m.SelecionaLinha(linha(nome));
        for (char c : arg) m.Digita(c);
        m.Enter();
      }
    }
  }
};

struct CasoTotal {
  const char* nome;
  const char* total;
  const char* passos;
  const char* pago;
  const char* troco;
  const char* saldo;
  const char* subtotal;
  bool f4;            // [F4] enabled
  bool finaliza;      // PodeFinalizar
  const char* aviso;  // the last message shown ("" none)
};

void PrintTo(const CasoTotal& c, std::ostream* os) { *os << c.nome; }

class CalculaTotalTabela : public ::testing::TestWithParam<CasoTotal> {};

TEST_P(CalculaTotalTabela, Totais) {
  const CasoTotal& c = GetParam();
  Tela t(c.total);
  t.roda(c.passos);
  EXPECT_EQ(t.m.Vl_Pago, C(c.pago)) << c.nome;
  EXPECT_EQ(t.m.Vl_troco, C(c.troco)) << c.nome;
  EXPECT_EQ(t.m.Vl_saldo, C(c.saldo)) << c.nome;
  EXPECT_EQ(t.m.Vl_SubTotal, C(c.subtotal)) << c.nome;
  EXPECT_EQ(t.m.Habilitado(Botao::F4), c.f4) << c.nome;
  t.mensagens.clear();
  EXPECT_EQ(t.m.PodeFinalizar(), c.finaliza) << c.nome;
  EXPECT_EQ(t.mensagens.empty() ? std::string() : t.mensagens.back(), c.aviso) << c.nome;
}

const char* kSemTroco = "Refaça os lançamentos, algumas formas de pagamento não suportam troco";
const char* kFalta = "Valor pago esta menor do que o valor a pagar. Favor conferir!";

INSTANTIATE_TEST_SUITE_P(
    Pagamento, CalculaTotalTabela,
    ::testing::Values(
        CasoTotal{"dinheiro com troco", "25", "Dinheiro=30", "30", "5", "0", "25", true, true, ""},
        CasoTotal{"nada pago", "25", "", "0", "0", "25", "25", true, false, kFalta},
        CasoTotal{"enter em linha zerada leva o saldo", "25", "Dinheiro", "25", "0", "0", "25", true, true, ""},
        CasoTotal{"duas formas", "50", "Cartão_Débito=20 Dinheiro", "50", "0", "0", "50", true, true, ""},
        CasoTotal{"segunda linha zerada leva zero", "25", "Cartão_Débito Cartão_Crédito", "25", "0", "0", "25", true,
                  true, ""},
        CasoTotal{"troco so do dinheiro: cartao a mais", "50", "Cartão_Crédito=60", "60", "10", "0", "50", true, false,
                  kSemTroco},
        CasoTotal{"troco maior que o dinheiro", "45", "Cartão_Débito=47 Dinheiro=3", "50", "5", "0", "45", true, false,
                  kSemTroco},
        CasoTotal{"debito e dinheiro com troco do dinheiro", "50", "Cartão_Débito=20 Dinheiro=40", "60", "10", "0",
                  "50", true, true, ""},
        CasoTotal{"falta um centavo", "25", "Dinheiro=24,99", "24,99", "0", "0,01", "25", true, false, kFalta},
        CasoTotal{"F8 depois do debito paga so o resto", "50", "Cartão_Débito=20 F8", "50", "0", "0", "50", true, true,
                  ""},
        CasoTotal{"desconto 5% de 2,50 arredonda ao par", "2,50", "perc=5 Dinheiro", "2,38", "0", "0", "2,38", true,
                  true, ""},
        CasoTotal{"desconto em valor", "50", "valor=10,00 Dinheiro", "40", "0", "0", "40", true, true, ""},
        CasoTotal{"desconto acima do saldo recusado", "10", "perc=200", "0", "0", "10", "10", true, false, kFalta},
        CasoTotal{"desconto em valor acima recusado", "50", "valor=60,00", "0", "0", "50", "50", true, false, kFalta},
        CasoTotal{"taxa de servico percentual", "200", "taxa%=10 Dinheiro", "220", "0", "0", "220", true, true, ""},
        CasoTotal{"taxa de servico em valor", "200", "taxa$=15", "0", "0", "215", "215", true, false, kFalta},
        CasoTotal{"taxa zero nao muda", "200", "taxa%=0", "0", "0", "200", "200", true, false, kFalta},
        CasoTotal{"vale presente paga na sua linha e nao sai do subtotal", "50", "presente=10", "10", "0", "40", "50",
                  true, false, kFalta},
        CasoTotal{"vale presente e dinheiro pagam o total", "50", "presente=10 Dinheiro", "50", "0", "0", "50", true,
                  true, ""},
        CasoTotal{"linha do vale presente digitada nao paga", "50", "Vale_Presente=10 Vale_Presente", "0", "0", "50",
                  "50", true, false, kFalta},
        CasoTotal{"vale presente acima da venda nao da troco", "30", "presente=50", "50", "20", "0", "30", true, false,
                  kSemTroco},
        CasoTotal{"vale troca deduz dos dois", "40", "troca=15 Dinheiro", "25", "0", "0", "25", true, true, ""},
        CasoTotal{"crediario leva o saldo e bloqueia F4", "100", "Crédito_Loja", "100", "0", "0", "100", false, true,
                  ""},
        CasoTotal{"crediario parcial e dinheiro", "100", "Crédito_Loja=40 Dinheiro", "100", "0", "0", "100", false,
                  true, ""},
        CasoTotal{"linha TEF digitada nao paga", "50", "TEF=50", "0", "0", "50", "50", false, false, kFalta},
        CasoTotal{"cartao aprovado preenche a linha TEF", "50", "TEF=50 cartao=50", "50", "0", "0", "50", true, true,
                  ""},
        // A slip of the finger beyond what a till takes is refused, never turned into change.
        CasoTotal{"dinheiro acima do limite do caixa recusado", "14,10", "Dinheiro=99999999999,00", "0", "0", "14,10",
                  "14,10", true, false, kMensagemValorMaximo},
        CasoTotal{"dinheiro no limite do caixa aceito", "14,10", "Dinheiro=999999,99", "999999,99", "999985,89", "0",
                  "14,10", true, true, ""},
        CasoTotal{"cartao acima do limite do caixa recusado", "50", "Cartão_Débito=1000000 Dinheiro", "50", "0", "0",
                  "50", true, true, ""},
        CasoTotal{"taxa acima do limite do caixa recusada", "200", "taxa$=1000000", "0", "0", "200", "200", true, false,
                  kFalta}),
    [](const ::testing::TestParamInfo<CasoTotal>& i) {
      std::string n;
      for (const char* p = i.param.nome; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

TEST(RegrasDoEnter, LetraRecusadaEValorMalFormado) {
  Tela t("25");
  t.m.SelecionaLinha(t.linha("Dinheiro"));
  EXPECT_FALSE(t.m.Digita('a'));
  EXPECT_FALSE(t.m.Digita('.'));
  for (char c : std::string("1,2,3")) EXPECT_TRUE(t.m.Digita(c));
  t.m.Enter();
  EXPECT_EQ(t.mensagens, std::vector<std::string>{"Valor Incorreto - Favor Relançar"});
  EXPECT_TRUE(t.m.Vl_Pago.IsZero());
  EXPECT_EQ(t.m.LinhaAtual(), t.linha("Dinheiro"));  // nothing changed, the row stays
  t.m.Digita('\b');
  t.m.Digita('\b');
  t.m.Enter();  // "1,2" is a valid amount
  EXPECT_EQ(t.m.Vl_Pago, C("1,2"));
}

// Amounts typed in the grid with more than two decimals are refused with the message of every money field;
// nothing is paid and the row keeps the text for a correction.
TEST(RegrasDoEnter, TerceiraCasaDecimalRecusada) {
  for (const char* digitado : {"10,005", "0,001", "25,000", "1,2345"}) {
    SCOPED_TRACE(digitado);
    Tela t("25");
    t.m.SelecionaLinha(t.linha("Dinheiro"));
    for (const char* p = digitado; *p; ++p) t.m.Digita(*p);
    t.m.Enter();
    EXPECT_EQ(t.mensagens, std::vector<std::string>{kValorCasasDemais});
    EXPECT_TRUE(t.m.Vl_Pago.IsZero());
    EXPECT_EQ(t.m.Vl_saldo, C("25"));
    EXPECT_EQ(t.m.TextoEdicao(), digitado);
  }
}

TEST(RegrasDoEnter, DepoisDaUltimaLinhaVoltaParaAPrimeira) {
  Tela t("25");
  t.m.SelecionaLinha(t.linha("Dinheiro"));  // the last row
  t.m.Enter();
  EXPECT_EQ(t.m.LinhaAtual(), t.linha("Dinheiro"));
  t.m.Enter();
  EXPECT_EQ(t.m.LinhaAtual(), 0u);
  EXPECT_TRUE(t.m.EmEdicao());
  EXPECT_EQ(t.log.size(), 1u);  // the second Enter found the row posted: nothing typed, nothing logged
  EXPECT_EQ(t.m.Vl_Pago, C("25"));
}

TEST(RegrasDoEnter, CodigosDoLog) {
  struct {
    const char* passos;
    const char* linha;
  } casos[] = {
      {"Dinheiro=10", "2020 - Digitação Valor no FormaPagamento_API - Valor R$:10,00 Espécie: Dinheiro"},
      {"Dinheiro", "1985 - Digitação Valor no FormaPagamento_API - Valor R$:25,00 Espécie: Dinheiro"},
      {"Crédito_Loja", "1974 - Digitação Valor no FormaPagamento_API - Valor R$:25,00 Espécie: Crédito Loja"},
  };
  for (const auto& c : casos) {
    Tela t("25");
    t.roda(c.passos);
    ASSERT_FALSE(t.log.empty()) << c.passos;
    EXPECT_EQ(t.log.back(), c.linha);
  }
}

TEST(Teclas, DesabilitadasOuComCartaoEmOperacaoNadaFazem) {
  Tela t("25", false);
  EXPECT_FALSE(t.m.TeclaPermitida(Botao::F2));  // no TEF
  EXPECT_FALSE(t.m.TeclaPermitida(Botao::F3));
  EXPECT_TRUE(t.m.TeclaPermitida(Botao::F1));
  EXPECT_TRUE(t.m.TeclaPermitida(Botao::F11));  // a gift-voucher kind exists
  EXPECT_TRUE(t.m.TeclaPermitida(Botao::F12));  // a cashback kind, cashback on
  t.m.CartaoEmOperacao = true;
  for (std::size_t b = 0; b < kQuantosBotoes; ++b) EXPECT_FALSE(t.m.TeclaPermitida(static_cast<Botao>(b))) << b;
}

TEST(VendaPrazo, ValoresEntreguesAoCrediario) {
  Tela t("100");
  t.roda("Crédito_Loja=130");
  auto d = t.m.ParaVendaPrazo();
  EXPECT_EQ(d.Edt_Total_Venda, "100,00");
  EXPECT_EQ(d.Edt_valor_pago, "0,00");
  EXPECT_EQ(d.Edt_Valor_Pagar, "130,00");
  Tela u("100");
  u.roda("Crédito_Loja=40");
  d = u.m.ParaVendaPrazo();
  EXPECT_EQ(d.Edt_valor_pago, "60,00");
  EXPECT_TRUE(u.m.Habilitado(Botao::F3));
  EXPECT_FALSE(u.m.Habilitado(Botao::F8));
}

TEST(Cashback, SemFormaDeCashbackNaoUsaOSaldo) {
  ModeloPagamento m;
  std::vector<std::string> mensagens;
  AvisosPagamento avisos;
  avisos.Mensagem = [&](const std::string& t) { mensagens.push_back(t); };
  ModeloPagamento comAviso{avisos};
  FormaPagamento dinheiro;
  dinheiro.CODIGO = 1;
  dinheiro.ESPECIE = "Dinheiro";
  dinheiro.CODIGO_TPAG_XML = 1;
  comAviso.CarregaFormas({dinheiro}, true);
  EXPECT_FALSE(comAviso.Habilitado(Botao::F12));
  EXPECT_FALSE(comAviso.AplicaCashback(C("5")));
  EXPECT_FALSE(comAviso.Valor_utilizado_Cashback);
  EXPECT_EQ(mensagens, std::vector<std::string>{"Necessário configurar finalizador programa de fidelidade CashBack"});
}

TEST(Desconto, PainelCanceladoNaoRecalculaEPercentualVazioNaoAplica) {
  Tela t("50");
  t.roda("valor=10,00");
  EXPECT_EQ(t.m.Vl_saldo, C("40"));
  t.m.AbreDescontoPercentual();
  t.m.DefineTextoDesconto("20");
  t.m.CancelaDesconto();
  EXPECT_EQ(t.m.Edt_desconto(), "0");
  EXPECT_EQ(t.m.Vl_saldo, C("40"));  // nothing recomputed
  EXPECT_EQ(t.m.Painel(), PainelDesconto::Nenhum);
  // Enter on an empty percent edit applies nothing; the value discount stays.
  t.m.AbreDescontoPercentual();
  t.m.DefineTextoDesconto("");
  t.m.ConfirmaDesconto(false);
  EXPECT_EQ(t.m.Vl_Desc_real, C("10"));
  EXPECT_FALSE(t.m.Desconto_Percentual);
}

// A text holding a character the discount's keys refuse is not taken: the discount confirmed is the one typed before.
TEST(Desconto, TextoComCaractereRecusadoNaoEntra) {
  for (bool percentual : {true, false}) {
    Tela t("50");
    percentual ? t.m.AbreDescontoPercentual() : t.m.AbreDescontoValor();
    t.m.DefineTextoDesconto(percentual ? "10" : "5,00");
    for (const char* recusado : {"1O", "-5", "5.00", "5\b", " 5", "5%"}) t.m.DefineTextoDesconto(recusado);
    EXPECT_EQ(percentual ? t.m.Edt_desconto() : t.m.Edt_desconto_real(), percentual ? "10" : "5,00") << percentual;
    t.m.ConfirmaDesconto();
    EXPECT_EQ(t.m.Vl_saldo, C("45")) << percentual;
  }
}

// [F1] on an open discount panel cancels it as its cancel button does: the amount typed there is not taken off by the
// next total calculation.
TEST(Desconto, F1NoPainelAbertoCancelaComoOBotaoCancela) {
  for (bool percentual : {true, false}) {
    Tela t("50");
    percentual ? t.m.AbreDescontoPercentual() : t.m.AbreDescontoValor();
    t.m.DefineTextoDesconto(percentual ? "20" : "5,00");
    EXPECT_EQ(t.m.Sair(), percentual ? AcaoSair::FechaPainelPercentual : AcaoSair::FechaPainelValor);
    EXPECT_EQ(t.m.Painel(), PainelDesconto::Nenhum);
    EXPECT_EQ(percentual ? t.m.Edt_desconto() : t.m.Edt_desconto_real(), percentual ? "0" : "0,00");
    t.roda("Dinheiro=10");  // the next total calculation
    EXPECT_EQ(t.m.Vl_saldo, C("40")) << percentual;
    EXPECT_TRUE(t.m.Desconto_Total.IsZero()) << percentual;
  }
}

// A discount given, then its panel opened again and left by [F1] or its cancel button: the discount is no longer
// taken, and "(-) Desconto" says so instead of the discount given before.
TEST(Desconto, UmDescontoCanceladoDepoisDeDadoSaiDaCaixaDoDesconto) {
  for (bool peloF1 : {true, false})
    for (bool percentual : {true, false}) {
      SCOPED_TRACE(std::string(peloF1 ? "[F1]" : "cancel button") + (percentual ? ", percent" : ", value"));
      Tela t("50");
      t.roda(percentual ? "perc=20" : "valor=10,00");
      ASSERT_EQ(t.m.Edt_Total_Desconto, "10,00");
      percentual ? t.m.AbreDescontoPercentual() : t.m.AbreDescontoValor();
      if (peloF1)
        t.m.Sair();
      else
        t.m.CancelaDesconto();
      t.roda("Dinheiro=10");
      EXPECT_EQ(t.m.Vl_saldo, C("40"));
      EXPECT_TRUE(t.m.Desconto_Total.IsZero());
      EXPECT_EQ(t.m.Edt_Total_Desconto, "0,00");
    }
}

// A discount above the amount due is refused with its message and takes the order discount off, the one
// accepted before included; the balance is the whole sale again and the next total applies no discount.
struct CasoRecusa {
  const char* nome;
  const char* aceito;
  const char* recusado;
  const char* mensagem;
  const char* edtPercentual;
  const char* edtValor;
};
void PrintTo(const CasoRecusa& c, std::ostream* os) { *os << c.nome; }
class DescontoRecusado : public ::testing::TestWithParam<CasoRecusa> {};

TEST_P(DescontoRecusado, ZeraODescontoEOSaldoVoltaAoTotal) {
  const CasoRecusa& c = GetParam();
  Tela t("50");
  t.roda(c.aceito);
  EXPECT_EQ(t.m.Vl_saldo, C("40"));
  t.mensagens.clear();
  t.roda(c.recusado);
  ASSERT_FALSE(t.mensagens.empty());
  EXPECT_EQ(t.mensagens.back(), c.mensagem);
  EXPECT_EQ(t.m.Vl_Desc_real + t.m.Vl_desc_Percentual, Currency());
  EXPECT_EQ(t.m.Desconto_Total, Currency());
  EXPECT_EQ(t.m.Edt_Total_Desconto, "0,00");
  EXPECT_EQ(t.m.Edt_desconto(), c.edtPercentual);
  EXPECT_EQ(t.m.Edt_desconto_real(), c.edtValor);
  EXPECT_EQ(t.m.Vl_saldo, C("50"));
  EXPECT_EQ(t.m.Vl_SubTotal, C("50"));
  // The flag left set applies the edit's zero at the next total: still no discount.
  t.roda("Dinheiro");
  EXPECT_EQ(t.m.Vl_Pago, C("50"));
  EXPECT_EQ(t.m.Vl_saldo, Currency());
}

INSTANTIATE_TEST_SUITE_P(
    Desconto, DescontoRecusado,
    ::testing::Values(CasoRecusa{"percent after a value discount", "valor=10,00", "perc=200",
                                 "Valor de Desconto é maior que valor do saldo a pagar", "0", "0,00"},
                      CasoRecusa{"value after a percent discount", "perc=20", "valor=60,00",
                                 "Valor de Desconto é maior que valor total da venda ", "0", "0,00"},
                      CasoRecusa{"value with a third decimal", "perc=20", "valor=10,005", kValorCasasDemais, "0",
                                 "0,00"}),
    [](const ::testing::TestParamInfo<CasoRecusa>& i) { return std::to_string(i.index); });

TEST(NSU, SoCartaoPagoForaDoTEFComValor) {
  Tela t("50");
  t.roda("Cartão_Crédito=10 Dinheiro");  // the debit row stays at 0
  EXPECT_EQ(t.m.LinhasQuePedemNSU(true), std::vector<std::size_t>{t.linha("Cartão Crédito")});
  EXPECT_TRUE(t.m.LinhasQuePedemNSU(false).empty());
  t.m.DefineNSU(t.linha("Cartão Crédito"), "  0012 ");
  EXPECT_EQ(t.m.Formas()[t.linha("Cartão Crédito")].NSU, "0012");
  t.m.TransacaoTEF = true;
  EXPECT_TRUE(t.m.LinhasQuePedemNSU(true).empty());
}

// What the cashier typed in a row and did not confirm with Enter belongs to that row, whatever comes
// next: [F4] counts it (or refuses it as no amount), a row change or a voucher posts it where it was typed.
TEST(DigitadoSemEnter, FicaNaFormaEmQueFoiDigitado) {
  struct {
    const char* nome;
    const char* linha;
    const char* digitado;
    const char* depois;  // "F4", or a script step
    bool finaliza;       // PodeFinalizar, with "F4"
    const char* valor;   // the typed row's amount afterwards
    const char* saldo;
    const char* mensagem;
  } casos[] = {
      {"cobre a venda", "Dinheiro", "10", "F4", true, "10", "0", ""},
      {"nao cobre", "Dinheiro", "5", "F4", false, "5", "3,60",
       "Valor pago esta menor do que o valor a pagar. Favor conferir!"},
      {"nao eh valor", "Dinheiro", "1,2,3", "F4", false, "0", "8,60", "Valor Incorreto - Favor Relançar"},
      // A third decimal is refused, never charged rounded.
      {"tres casas", "Dinheiro", "8,605", "F4", false, "0", "8,60", kValorCasasDemais},
      {"a prazo segue no F3", "Crédito Loja", "8,60", "F4", false, "8,60", "0", ""},
      {"vale troca", "Dinheiro", "5", "troca=3", false, "5", "0,60", ""},
      {"outra linha", "Cartão Débito", "4", "Dinheiro", false, "4", "0", ""},
  };
  for (const auto& c : casos) {
    Tela t("8,60");
    const std::size_t linha = t.linha(c.linha);
    t.m.SelecionaLinha(linha);
    for (const char* p = c.digitado; *p; ++p) t.m.Digita(*p);
    if (std::string(c.depois) == "F4") {
      EXPECT_EQ(t.m.PodeFinalizar(), c.finaliza) << c.nome;
    } else {
      t.roda(c.depois);
    }
    EXPECT_EQ(t.m.Formas()[linha].VALOR, C(c.valor)) << c.nome;
    EXPECT_EQ(t.m.Vl_saldo, C(c.saldo)) << c.nome;
    EXPECT_EQ(t.mensagens.empty() ? "" : t.mensagens.back(), std::string(c.mensagem)) << c.nome;
    // Nothing of it is left to land in the row the cashier stands on next.
    if (t.m.LinhaAtual() != linha) {
      EXPECT_TRUE(t.m.TextoEdicao().empty()) << c.nome;
    }
    for (std::size_t r = 0; r < t.m.Formas().size(); ++r) {
      if (r != linha && r != t.linha("Dinheiro")) {
        EXPECT_TRUE(t.m.Formas()[r].VALOR.IsZero()) << c.nome << " " << r;
      }
    }
  }
  Tela prazo("8,60");
  prazo.m.SelecionaLinha(prazo.linha("Crédito Loja"));
  prazo.m.Digita('5');
  EXPECT_FALSE(prazo.m.PodeFinalizar());
  EXPECT_EQ(prazo.m.Vl_Prazo, C("5"));
  EXPECT_TRUE(prazo.m.Habilitado(Botao::F3));
  EXPECT_FALSE(prazo.m.Habilitado(Botao::F4));
  // [F8] after an amount typed on account settles nothing in cash and finishes nothing.
  Tela f8("8,60");
  f8.m.SelecionaLinha(f8.linha("Crédito Loja"));
  for (char ch : std::string("8,60")) f8.m.Digita(ch);
  EXPECT_FALSE(f8.m.FinalizaDinheiro());
  EXPECT_TRUE(f8.m.Formas()[f8.linha("Dinheiro")].VALOR.IsZero());
  EXPECT_EQ(f8.m.Vl_Prazo, C("8,60"));
  EXPECT_TRUE(f8.m.Habilitado(Botao::F3));
  EXPECT_FALSE(f8.m.Habilitado(Botao::F8));
}

// The cashback row is filled only by [F12] (the customer's balance is checked there and debited at
// [F4]): typing in it is refused and Enter on it neither takes the balance nor keeps a text.
TEST(Cashback, LinhaSoRecebeOValorDoF12) {
  Tela t("20");
  const std::size_t cashback = t.linha("Cashback");
  t.m.SelecionaLinha(cashback);
  for (char c : std::string("10\b,")) EXPECT_FALSE(t.m.Digita(c)) << c;
  EXPECT_TRUE(t.m.TextoEdicao().empty());
  t.m.Enter();
  EXPECT_TRUE(t.m.Formas()[cashback].VALOR.IsZero());
  EXPECT_EQ(t.m.Vl_saldo, C("20"));
  EXPECT_EQ(t.m.LinhaAtual(), cashback + 1);
  EXPECT_TRUE(t.log.empty());
  ASSERT_TRUE(t.m.AplicaCashback(C("5")));
  t.m.Enter();
  EXPECT_EQ(t.m.Formas()[cashback].VALOR, C("5"));
  EXPECT_EQ(t.m.Vl_Cashback, C("5"));
  EXPECT_EQ(t.m.Vl_saldo, C("15"));
}

}  // namespace

namespace {

// A sale takes one kind of discount: the items' own, the order discount ([F5]/[F6]), the exchange voucher
// ([F7]) or the card provider's. Each row: the sale, what was done on the screen, then every road that turns the
// keys on again (a declined or cancelled card, [F1] after a cancelled TEF sale, the inclusion dialog cancelled).
struct CasoDesconto {
  const char* nome;
  bool itensComDesconto;
  const char* passos;    // Tela::roda's script
  Currency descontoTEF;  // a provider discount on a card of 10,00
  bool f5f6, f7;         // the keys after every road
};

void PrintTo(const CasoDesconto& c, std::ostream* os) { *os << c.nome; }

class UmTipoDeDesconto : public ::testing::TestWithParam<CasoDesconto> {};

TEST_P(UmTipoDeDesconto, CadaCaminhoPerguntaAoModelo) {
  const CasoDesconto& c = GetParam();
  Tela t("50");
  if (c.itensComDesconto) {
    DadosVenda d;
    d.NumeroPedido = 77;
    d.Vl_Total_Produtos = C("50");
    d.DescontoPedido = C("8,00");
    d.SaldoPagar = C("42");
    d.Desconto_Real = true;
    d.HabilitaDescontos = false;
    d.UsaTEF = true;
    t.m.Mostra(d);
  }
  t.roda(c.passos);
  if (!c.descontoTEF.IsZero()) t.m.LancaCartaoTEF(3, C("10,00") - c.descontoTEF, c.descontoTEF, "NSU9");
  auto confere = [&](const char* caminho) {
    EXPECT_EQ(t.m.Habilitado(Botao::F5), c.f5f6) << caminho;
    EXPECT_EQ(t.m.Habilitado(Botao::F6), c.f5f6) << caminho;
    EXPECT_EQ(t.m.Habilitado(Botao::F7), c.f7) << caminho;
    EXPECT_EQ(t.m.DescontosPermitidos().pedido, c.f5f6) << caminho;
    EXPECT_EQ(t.m.DescontosPermitidos().valeTroca, c.f7) << caminho;
  };
  confere("after the steps");
  // What the card path's exits do to the buttons.
  for (Botao b : {Botao::F2, Botao::F4, Botao::F5, Botao::F6, Botao::F7, Botao::F8, Botao::F1}) t.m.Habilita(b, true);
  confere("a declined or cancelled card");
  t.m.RetomaAposCancelamentoTEF();
  confere("[F1] after the TEF sale was cancelled");
  // A key that is off opens nothing, and a voucher the dialog would hand in is not deducted.
  const Currency pagar = t.m.Vl_Pagar;
  if (!c.f5f6) {
    EXPECT_FALSE(t.m.AbreDescontoValor());
    EXPECT_FALSE(t.m.AbreDescontoPercentual());
    EXPECT_EQ(t.m.Painel(), PainelDesconto::Nenhum);
  }
  if (!c.f7) {
    const bool tinhaVale = t.m.controle_vale_troca;
    EXPECT_FALSE(t.m.AplicaValeTroca(C("15,00"), "502"));
    EXPECT_EQ(t.m.controle_vale_troca, tinhaVale);
  }
  EXPECT_EQ(t.m.Vl_Pagar, pagar);
}

INSTANTIATE_TEST_SUITE_P(
    Descontos, UmTipoDeDesconto,
    ::testing::Values(CasoDesconto{"nothing taken", false, "", {}, true, true},
                      CasoDesconto{"the items carry discounts", true, "", {}, false, false},
                      CasoDesconto{"an order discount", false, "valor=5,00", {}, true, false},
                      CasoDesconto{"an order discount of zero takes nothing", false, "valor=0,00", {}, true, true},
                      CasoDesconto{"an exchange voucher", false, "troca=15", {}, false, true},
                      CasoDesconto{"a provider discount", false, "", C("1,00"), false, false},
                      CasoDesconto{"items and a provider discount", true, "", C("1,00"), false, false}));

// The voucher taken off opens the order discount again; the order discount taken back to zero opens the voucher.
TEST(UmTipoDeDescontoVolta, RetiradoOTipoOsOutrosAbrem) {
  Tela t("50");
  t.roda("troca=15");
  EXPECT_FALSE(t.m.Habilitado(Botao::F5));
  t.m.RetiraVale(false);
  EXPECT_TRUE(t.m.Habilitado(Botao::F5));
  EXPECT_TRUE(t.m.Habilitado(Botao::F7));
  t.roda("perc=10");
  EXPECT_FALSE(t.m.Habilitado(Botao::F7));
  t.roda("perc=0");
  EXPECT_TRUE(t.m.Habilitado(Botao::F7));
  // An open discount panel is the order discount in use: no voucher beside it.
  EXPECT_TRUE(t.m.AbreDescontoValor());
  EXPECT_FALSE(t.m.Habilitado(Botao::F7));
  t.m.CancelaDesconto();
  EXPECT_TRUE(t.m.Habilitado(Botao::F7));
}

}  // namespace

namespace {

// A row that holds an approved card keeps the card's money: an amount typed below it is refused with its message
// (Enter, or the row left, or [F4]), an amount at or above it is the card plus what was typed beyond it, and 0
// typed on the row adds what is left to pay on top of the card.
TEST(CartaoNaLinha, ODigitadoNaoDesceAbaixoDoCartao) {
  struct Caso {
    const char* nome;
    const char* passos;   // after a card of 30,00 on the credit row of a sale of 50,00
    const char* credito;  // the credit row afterwards
    bool recusado;
  };
  for (const Caso& c : {Caso{"typed below the card", "Cartão_Crédito=10", "30", true},
                        Caso{"typed above the card", "Cartão_Crédito=40", "40", false},
                        Caso{"Enter keeps the card", "Cartão_Crédito", "30", false},
                        Caso{"0 typed takes the rest on top of the card", "Cartão_Crédito=0", "50", false},
                        Caso{"cash first, then 0 on the card's row", "Dinheiro=15 Cartão_Crédito=0", "35", false}}) {
    SCOPED_TRACE(c.nome);
    Tela t("50");
    t.m.LancaCartaoTEF(3, C("30,00"), Currency(), "NSU1");
    t.roda(c.passos);
    EXPECT_EQ(t.m.Formas()[t.linha("Cartão Crédito")].VALOR, C(c.credito));
    EXPECT_EQ(!t.mensagens.empty() && t.mensagens.back().rfind("Erro PDV 20719", 0) == 0, c.recusado);
    EXPECT_GE(t.m.Formas()[t.linha("Cartão Crédito")].VALOR, C("30,00"));
  }
  // Typed below the card and [F4] pressed at once: refused, the card stays.
  Tela t("50");
  t.m.LancaCartaoTEF(3, C("30,00"), Currency(), "NSU1");
  t.m.SelecionaLinha(t.linha("Cartão Crédito"));
  for (char ch : std::string("5")) t.m.Digita(ch);
  EXPECT_FALSE(t.m.PodeFinalizar());
  EXPECT_EQ(t.m.Formas()[t.linha("Cartão Crédito")].VALOR, C("30,00"));
}

}  // namespace

namespace {

// The account's figures reach the amount due: the rows' own additions and the tax the note adds for the
// discount the screen gives (here the tax is a tenth of what the order is worth after the discount).
TEST(ContaNaTela, OAcrescimoDosItensEOImpostoDaNotaEntramNoValorAPagar) {
  Tela t("0");
  DadosVenda d;
  d.NumeroPedido = 78;
  d.Vl_Total_Produtos = C("100,00");
  d.AcrescimoItens = C("1,50");
  d.Conta.APagar = [](Currency desconto, Currency acrescimo) {
    return C("100,00") + C("1,50") - desconto + acrescimo + (C("100,00") - desconto).DivideBy(10);
  };
  d.SaldoPagar = C("111,50");
  t.m.CarregaFormas(Formas(), true);
  t.m.Mostra(d);
  EXPECT_EQ(t.m.Vl_Pagar, C("111,50"));
  ASSERT_TRUE(t.m.AplicaValeTroca(C("20,00"), "501"));
  EXPECT_EQ(t.m.Vl_Pagar, C("89,50"));  // 100 - 20 + 1,50 + 8,00
}

// A receipt of titles takes no discount of any kind: [F5], [F6], [F7] and the card provider's stay off.
TEST(ContaNaTela, RecebimentoDeTitulosSemDesconto) {
  Tela t("0");
  DadosVenda d;
  d.NumeroPedido = 79;
  d.Vl_Total_Produtos = C("50,00");
  d.SaldoPagar = C("50,00");
  d.RecebimentoTitulos = true;
  t.m.CarregaFormas(Formas(), true);
  t.m.Mostra(d);
  EXPECT_FALSE(t.m.Habilitado(Botao::F5));
  EXPECT_FALSE(t.m.Habilitado(Botao::F6));
  EXPECT_FALSE(t.m.DescontosPermitidos().pedido);
  EXPECT_FALSE(t.m.DescontosPermitidos().valeTroca);
  EXPECT_FALSE(t.m.DescontosPermitidos().cartao);
  EXPECT_FALSE(t.m.AplicaValeTroca(C("10,00"), "501"));
  EXPECT_EQ(t.m.Vl_Pagar, C("50,00"));
}

}  // namespace
