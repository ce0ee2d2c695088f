#include "payment/model/ModeloPagamento.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace morvela;
using namespace morvela::payment;

namespace {

Currency C(const std::string& t) { return Currency::ParseBR(t); }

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
  return {f(101, "TEF", 99),         f(19, "Cashback", 19),      f(12, "Vale Presente", 12), f(5, "Crédito Loja", 5),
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
        m.AlteraTaxaServico(C(arg),
                            nome == "taxa%" ? ModeloPagamento::TipoServico::Percentual : ModeloPagamento::TipoServico::Valor,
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
        CasoTotal{"vale presente deduz do saldo e nao do subtotal", "50", "presente=10", "0", "0", "40", "50", true,
                  false, kFalta},
        CasoTotal{"vale troca deduz dos dois", "40", "troca=15 Dinheiro", "25", "0", "0", "25", true, true, ""},
        CasoTotal{"crediario leva o saldo e bloqueia F4", "100", "Crédito_Loja", "100", "0", "0", "100", false, true,
                  ""},
        CasoTotal{"crediario parcial e dinheiro", "100", "Crédito_Loja=40 Dinheiro", "100", "0", "0", "100", false,
                  true, ""},
        CasoTotal{"linha TEF digitada nao paga", "50", "TEF=50", "0", "0", "50", "50", false, false, kFalta},
        CasoTotal{"cartao aprovado preenche a linha TEF", "50", "TEF=50 cartao=50", "50", "0", "0", "50", true, true,
                  ""}),
    [](const ::testing::TestParamInfo<CasoTotal>& i) {
      std::string n;
      for (const char* p = i.param.nome; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

}  // namespace
