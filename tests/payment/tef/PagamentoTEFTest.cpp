// The payment screen's card path over the real file-exchange driver, against the provider
// double in a temporary folder, with the screen's dialogs answered by a script.
#include <algorithm>
#include "payment/tef/CartoesEmAberto.h"
#include "payment/tef/ComprovantesTEFDaVenda.h"
#include "payment/tef/PagamentoTEF.h"
#include "printer-double/EscPosDecoder.h"
#include "printer-double/PrinterDouble.h"
#include "tef-double/TefDouble.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

// The provider script is filled with designated initialisers that name only what a case sets.
// Pushed here and popped at the end: the files of a unity batch share one translation unit.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace morvela;
using namespace morvela::payment;
using morvela::tefdouble::Caso;
using morvela::tefdouble::TefDouble;
namespace fs = std::filesystem;

namespace {

Currency R(const char* t) { return Currency::ParseBR(t); }

class TelaRoteiro : public TelaTEF {
 public:
  std::deque<std::optional<Inclusao>> inclusoes;
  std::deque<bool> confirmacoes;
  std::deque<int> menus;
  std::vector<std::string> perguntas, erros, menusVistos;
  std::function<void()> aoProcessar;

  std::optional<Inclusao> IncluirPagamento(Currency) override {
    if (inclusoes.empty()) return std::nullopt;
    auto i = inclusoes.front();
    inclusoes.pop_front();
    return i;
  }
  bool Confirma(const std::string& t) override {
    perguntas.push_back(t);
    if (confirmacoes.empty()) return false;
    const bool r = confirmacoes.front();
    confirmacoes.pop_front();
    return r;
  }
  void Erro(const std::string& t) override { erros.push_back(t); }
  void MensagemTemporizada(const std::string&, int) override {}
  int Menu(const std::string& titulo, const std::vector<std::string>&, int, bool, bool) override {
    menusVistos.push_back(titulo);
    if (menus.empty()) return -1;
    const int r = menus.front();
    menus.pop_front();
    return r;
  }
  std::string Campo(const tef::TPdkTEFDefinicaoCampo&, bool) override { return ":-1"; }
  void QRCode(const std::string&) override {}
  void ProcessaEventos() override {
    if (aoProcessar) aoProcessar();
  }
  void Pausa(int) override {}
  void Atualiza() override {}
};

class PagamentoTEFTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    raiz_ = fs::temp_directory_path() / ("morvela-pagtef-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(raiz_);
    duble_ = std::make_unique<TefDouble>(raiz_ / "troca");
    venda_ = std::make_unique<TVenda>(raiz_ / "Venda.ini");
    venda_->Status = TStatusVenda::stsFinalizada;
    modelo_.CarregaFormas(
        {
            {.CODIGO = 17, .ESPECIE = "PIX", .CODIGO_TPAG_XML = 17},
            {.CODIGO = 11, .ESPECIE = "Vale Refeição", .CODIGO_TPAG_XML = 11},
            {.CODIGO = 10, .ESPECIE = "Vale Alimentação", .CODIGO_TPAG_XML = 10},
            {.CODIGO = 4, .ESPECIE = "Cartão Débito", .CODIGO_TPAG_XML = 4},
            {.CODIGO = 3, .ESPECIE = "Cartão Crédito", .CODIGO_TPAG_XML = 3},
            {.CODIGO = 1, .ESPECIE = "Dinheiro", .CODIGO_TPAG_XML = 1},
        },
        false);
  }
  void TearDown() override {
    tef_.reset();
    duble_->Parar();
    std::error_code ec;
    fs::remove_all(raiz_, ec);
  }
  // A sale of `total` on the screen, the card path set up on the double's folder.
  void Prepara(const char* total, bool confirmaSozinho = false) {
    modelo_.Mostra({.NumeroPedido = 42, .Vl_Total_Produtos = R(total), .SaldoPagar = R(total), .UsaTEF = true});
    tef_ = std::make_unique<PagamentoTEF>(modelo_, *venda_, tela_);
    tef_->NumeroPedido = 42;
    tef_->PastaPrograma = raiz_.string();
    tef_->Configuracao.GP_API = 11;  // tefTXT
    tef_->Configuracao.EnderecoServidor = (raiz_ / "troca").string();
    tef_->Configuracao.ConfirmarAutomaticamente_API = confirmaSozinho;
    tef_->Configuracao.TransacaoPendenteInicializacao_API = 1;
    tef_->Configuracao.TransacaoPendente_API = 2;
    tef_->TEF().Tempos.TempoEsperaStatusMs = 1500;
    tef_->TEF().Tempos.IntervaloLeituraMs = 20;
    tef_->TEF().Tempos.TempoEsperaInterrupcaoMs = 400;
    duble_->Iniciar();
  }
  void Paga(const char* codigo, const char* valor) { tela_.inclusoes.push_back(TelaTEF::Inclusao{codigo, R(valor)}); }
  Currency Linha(int tpag) { return modelo_.Formas()[static_cast<std::size_t>(modelo_.LinhaDoTPag(tpag))].VALOR; }

  fs::path raiz_;
  std::unique_ptr<TefDouble> duble_;
  std::unique_ptr<TVenda> venda_;
  ModeloPagamento modelo_;
  TelaRoteiro tela_;
  std::unique_ptr<PagamentoTEF> tef_;
};

TEST_F(PagamentoTEFTest, CreditoParcialDepoisDebitoCobreEConfirmaComOsDoisNSU) {
  Prepara("50,00");
  std::vector<std::string> diario;
  tef_->LogVenda = [&](const std::string& l) { diario.push_back(l); };
  Paga("03", "30,00");
  EXPECT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::Nada);
  ASSERT_FALSE(diario.empty());
  EXPECT_EQ(diario[0].rfind("2216 - Chama Função TEF no FormaPagamento_API - Valor Venda R$:50.00 Hora: ", 0), 0u)
      << diario[0];
  EXPECT_EQ(diario[0].size(),
            std::string("2216 - Chama Função TEF no FormaPagamento_API - Valor Venda R$:50.00 Hora: ").size() + 8);
  // Leaving is open again after a partial card: [F1] takes the card back (the screen's exit).
  EXPECT_TRUE(modelo_.Habilitado(Botao::F1));
  EXPECT_EQ(Linha(3), R("30,00"));
  EXPECT_EQ(modelo_.Vl_saldo, R("20,00"));
  EXPECT_EQ(tef_->MensagemOperador, "Pagamento em Andamento - Saldo a Pagar");
  EXPECT_TRUE(modelo_.Habilitado(Botao::F2));
  EXPECT_TRUE(modelo_.Habilitado(Botao::F8));
  EXPECT_FALSE(modelo_.Habilitado(Botao::F4));
  ASSERT_EQ(venda_->Pagamentos().Count(), 1u);
  EXPECT_EQ(venda_->Pagamentos()[0].TipoPagamento, "03");
  EXPECT_FALSE(venda_->Pagamentos()[0].NSU.empty());

  Paga("04", "20,00");
  tela_.confirmacoes.push_back(true);
  EXPECT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::FinalizaVenda);
  EXPECT_EQ(tela_.perguntas, (std::vector<std::string>{"Confirma a Transação ?"}));
  EXPECT_EQ(Linha(4), R("20,00"));
  const auto t = tef_->TransacoesAprovadas();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_NE(t[0].NSU, t[1].NSU);
  EXPECT_TRUE(t[0].Confirmada && t[1].Confirmada);
  for (const auto& d : duble_->Transacoes()) EXPECT_EQ(d.estado, TefDouble::Estado::Confirmada);
  EXPECT_TRUE(duble_->Violacoes().empty()) << duble_->Violacoes().front();

  const auto linhas = LinhasTabelaTEF(t, 42, 7, 1);
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0].ITEM, 1);
  EXPECT_EQ(linhas[1].ITEM, 2);
  EXPECT_EQ(linhas[0].TIPO_PAGAMENTO, "Cartão de Crédito");
  EXPECT_EQ(linhas[1].TIPO_PAGAMENTO, "Cartão de Débito");
  EXPECT_EQ(linhas[0].CNF, "Sim");
  EXPECT_EQ(linhas[0].CNPJ_CREDENCIADO, "01425787000104");
  const auto caixa = MovimentosCaixaTEF(t);
  ASSERT_EQ(caixa.size(), 2u);
  EXPECT_EQ(caixa[0].NUM_NSU, t[0].NSU);
  EXPECT_EQ(caixa[1].NUM_NSU, t[1].NSU);
}

TEST_F(PagamentoTEFTest, NaoNaConfirmacaoDesfazTudoETiraDaGradeEDoRegistro) {
  Prepara("50,00");
  Paga("03", "30,00");
  tef_->CliqueTEF();
  Paga("03", "20,00");  // two payments of one card type
  tela_.confirmacoes.push_back(false);
  EXPECT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::Nada);
  EXPECT_EQ(Linha(3), Currency());
  EXPECT_EQ(modelo_.Vl_saldo, R("50,00"));
  EXPECT_EQ(venda_->Pagamentos().Count(), 0u);
  EXPECT_TRUE(tef_->TransacoesAprovadas().empty());
  EXPECT_FALSE(modelo_.TransacaoTEF);
  EXPECT_TRUE(modelo_.Habilitado(Botao::F4));
  const auto d = duble_->Transacoes();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].estado, TefDouble::Estado::Cancelada);  // confirmed when the second card began
  EXPECT_EQ(d[1].estado, TefDouble::Estado::Desfeita);
}

// [Esc] after a card that covered the sale ([F4] not done): the card is taken back before the till
// is freed; a cancellation the provider refuses leaves the card in the record and on the grid.
TEST_F(PagamentoTEFTest, EscDepoisDoCartaoQueCobreDesfazAntesDeLiberar) {
  for (const bool recusa : {false, true}) {
    SCOPED_TRACE(recusa ? "recusado" : "desfeito");
    TearDown();
    SetUp();
    if (recusa) {
      duble_->Enfileira({.caso = Caso::Aprova});
      duble_->Enfileira({.caso = Caso::RecusaCancelamento});
    }
    Prepara("50,00", true);
    Paga("03", "50,00");
    ASSERT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::FinalizaVenda);
    ASSERT_EQ(tef_->StatusVenda(), TStatusVenda::stsFinalizada);
    EXPECT_TRUE(modelo_.Habilitado(Botao::F1));
    ASSERT_EQ(tef_->TipoBotaoOperacao, TTipoBotaoOperacao::bopLiberarCaixa);
    tef_->btOperacaoClick();
    const auto d = duble_->Transacoes();
    ASSERT_EQ(d.size(), 1u);
    if (recusa) {
      EXPECT_EQ(d[0].estado, TefDouble::Estado::Confirmada);
      ASSERT_EQ(tef_->TransacoesAprovadas().size(), 1u);
      EXPECT_EQ(tef_->TransacoesAprovadas()[0].NSU, d[0].nsu);
      EXPECT_EQ(Linha(3), R("50,00"));
      EXPECT_EQ(venda_->Pagamentos().Count(), 1u);
      ASSERT_FALSE(tela_.erros.empty());
      EXPECT_EQ(tela_.erros.back().rfind("Erro PDV 20708", 0), 0u) << tela_.erros.back();
    } else {
      EXPECT_EQ(d[0].estado, TefDouble::Estado::Cancelada);
      EXPECT_TRUE(tef_->TransacoesAprovadas().empty());
      EXPECT_EQ(Linha(3), Currency());
      EXPECT_EQ(modelo_.Vl_saldo, R("50,00"));
      EXPECT_EQ(tef_->StatusVenda(), TStatusVenda::stsLivre);
    }
    EXPECT_TRUE(duble_->Violacoes().empty()) << duble_->Violacoes().front();
  }
}

// [Esc] in every status the TEF panel can be in, with a card approved: the record, the grid and
// the provider always agree; a card the provider holds confirmed is never dropped from the sale.
TEST_F(PagamentoTEFTest, EscEmCadaStatusNuncaPerdeOCartaoAprovado) {
  for (const TStatusVenda s : {TStatusVenda::stsEmPagamento, TStatusVenda::stsCancelada, TStatusVenda::stsFinalizada,
                               TStatusVenda::stsAguardandoTEF, TStatusVenda::stsOperacaoTEF}) {
    SCOPED_TRACE(static_cast<int>(s));
    TearDown();
    SetUp();
    Prepara("50,00", true);
    Paga("03", "30,00");
    ASSERT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::Nada);
    tef_->SetStatusVenda(s);
    tef_->btOperacaoClick();
    std::size_t confirmadas = 0;
    for (const auto& d : duble_->Transacoes()) {
      EXPECT_NE(d.estado, TefDouble::Estado::AguardaConfirmacao);
      confirmadas += d.estado == TefDouble::Estado::Confirmada;
    }
    const auto t = tef_->TransacoesAprovadas();
    EXPECT_EQ(t.size(), confirmadas);
    Currency naGrade;
    for (const auto& c : t) naGrade += c.ValorVenda;
    EXPECT_EQ(Linha(3), naGrade);
    EXPECT_EQ(modelo_.TransacaoTEF, !t.empty());
    EXPECT_TRUE(duble_->Violacoes().empty()) << duble_->Violacoes().front();
  }
}

// A card is never charged beyond the balance: such an amount is not sent to the provider.
TEST_F(PagamentoTEFTest, CartaoAcimaDoSaldoRecusadoSemChamarOProvedor) {
  Prepara("50,00");
  Paga("03", "60,00");
  EXPECT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::Nada);
  EXPECT_TRUE(duble_->Transacoes().empty());
  ASSERT_EQ(tela_.erros.size(), 1u);
  EXPECT_NE(tela_.erros[0].find("maior que o Saldo à Pagar"), std::string::npos) << tela_.erros[0];
  EXPECT_EQ(Linha(3), Currency());
  for (Botao b : {Botao::F1, Botao::F2, Botao::F4, Botao::F8}) EXPECT_TRUE(modelo_.Habilitado(b));
  // The whole balance is still accepted.
  Paga("03", "50,00");
  tela_.confirmacoes.push_back(true);
  EXPECT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::FinalizaVenda);
  EXPECT_EQ(Linha(3), R("50,00"));
}

TEST_F(PagamentoTEFTest, SaqueRegistradoComoDinheiroEntregueEAsLinhasConferem) {
  duble_->Enfileira({.caso = Caso::Saque, .centavos = 2000});
  Prepara("50,00", true);
  Paga("04", "50,00");
  EXPECT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::FinalizaVenda);
  ASSERT_EQ(venda_->Pagamentos().Count(), 1u);
  EXPECT_EQ(venda_->Pagamentos()[0].ValorPago, R("70,00"));
  EXPECT_EQ(venda_->Pagamentos()[0].Saque, R("20,00"));
  EXPECT_EQ(Linha(4), R("50,00"));
  const auto t = tef_->TransacoesAprovadas();
  const auto caixa = MovimentosCaixaTEF(t);
  ASSERT_EQ(caixa.size(), 2u);
  EXPECT_EQ(caixa[0].TIPO, 'C');
  EXPECT_EQ(caixa[0].VALOR, R("70,00"));
  EXPECT_EQ(caixa[1].TIPO, 'S');
  EXPECT_EQ(caixa[1].VALOR, R("20,00"));
  EXPECT_EQ(LinhasTabelaTEF(t, 42, 0, 1)[0].VALOR, R("70,00"));
  EXPECT_EQ(caixa[0].VALOR - caixa[1].VALOR, modelo_.Vl_Pago);
}

TEST_F(PagamentoTEFTest, DescontoDoProvedorEntraComoDesconto) {
  duble_->Enfileira({.caso = Caso::Desconto, .centavos = 50});
  Prepara("50,00", true);
  Paga("03", "50,00");
  EXPECT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::FinalizaVenda);
  EXPECT_EQ(venda_->Pagamentos()[0].ValorPago, R("49,50"));
  EXPECT_EQ(Linha(3), R("49,50"));
  EXPECT_EQ(modelo_.Vl_Desconto_TEF, R("0,50"));
  EXPECT_EQ(modelo_.Desconto_Total, R("0,50"));
  EXPECT_EQ(modelo_.Vl_saldo, Currency());
  EXPECT_EQ(tef_->TransacoesAprovadas()[0].ValorCartao, R("49,50"));
}

TEST_F(PagamentoTEFTest, AprovadoAbaixoDoPedidoRegistraOValorAprovado) {
  duble_->Enfileira({.caso = Caso::AprovaParcial, .centavos = 4950});
  Prepara("50,00", true);
  Paga("03", "50,00");
  tef_->CliqueTEF();
  EXPECT_EQ(venda_->Pagamentos()[0].ValorPago, R("49,50"));
  EXPECT_EQ(Linha(3), R("49,50"));  // the grid holds what the card really took
  EXPECT_EQ(modelo_.Vl_saldo, R("0,50"));
}

// "Outros" asks nothing of the provider: the record holds it as a confirmed payment, and no grid
// row (so none of the sale's money) changes.
TEST_F(PagamentoTEFTest, OutrosNaoPedeNadaEFicaConfirmadoSoNoRegistro) {
  Prepara("50,00");
  Paga("99", "50,00");
  EXPECT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::Nada);
  ASSERT_EQ(venda_->Pagamentos().Count(), 1u);
  EXPECT_EQ(venda_->Pagamentos()[0].TipoPagamento, "99");
  EXPECT_EQ(venda_->Pagamentos()[0].ValorPago, R("50,00"));
  EXPECT_TRUE(venda_->Pagamentos()[0].Confirmada);
  for (const auto& f : modelo_.Formas()) EXPECT_EQ(f.VALOR, Currency()) << f.ESPECIE;
  EXPECT_TRUE(tef_->TransacoesAprovadas().empty());
  EXPECT_EQ(modelo_.Vl_Pago, Currency());
  EXPECT_TRUE(duble_->Pedidos().empty());
  EXPECT_TRUE(modelo_.Habilitado(Botao::F4));
}

TEST_F(PagamentoTEFTest, ValeRefeicaoVaiParaOCodigoOnze) {
  Prepara("50,00", true);
  Paga("06", "50,00");
  EXPECT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::FinalizaVenda);
  EXPECT_EQ(Linha(11), R("50,00"));
  EXPECT_EQ(Linha(10), Currency());
  EXPECT_EQ(tef_->TipoPagamento_TEF, 11);
}

TEST_F(PagamentoTEFTest, SegundoCartaoNegadoMantemOPrimeiro) {
  duble_->Enfileira({.caso = Caso::Aprova});
  duble_->Enfileira({.caso = Caso::Nega});
  Prepara("50,00", true);
  Paga("03", "30,00");
  tef_->CliqueTEF();
  Paga("04", "20,00");
  EXPECT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::Nada);
  EXPECT_EQ(tela_.erros, (std::vector<std::string>{"TRANSACAO NEGADA"}));
  ASSERT_EQ(tef_->TransacoesAprovadas().size(), 1u);
  EXPECT_EQ(Linha(3), R("30,00"));
  EXPECT_EQ(modelo_.Vl_saldo, R("20,00"));
  EXPECT_TRUE(modelo_.TransacaoTEF);
}

// A sale whose lines carry discounts takes no other kind: a declined card, a cancelled inclusion, a card approved
// in part and the TEF sale cancelled each leave [F5], [F6] and [F7] off, and the provider is offered no discount
// of its own (a sale without them keeps all: InclusaoCanceladaVoltaAGradeSemNada).
TEST_F(PagamentoTEFTest, DescontosDosItensFechamOsOutrosEmCadaSaida) {
  Prepara("50,00");
  modelo_.Mostra({.NumeroPedido = 42,
                  .Vl_Total_Produtos = R("50,00"),
                  .DescontoPedido = R("8,00"),
                  .SaldoPagar = R("42,00"),
                  .Desconto_Real = true,
                  .HabilitaDescontos = false,
                  .UsaTEF = true});
  tef_->Configuracao.SuportaDesconto_API = true;
  auto confere = [&](const char* saida) {
    for (Botao b : {Botao::F5, Botao::F6, Botao::F7}) EXPECT_FALSE(modelo_.Habilitado(b)) << saida;
  };
  duble_->Enfileira({.caso = Caso::Nega});
  Paga("03", "10,00");
  tef_->CliqueTEF();
  confere("declined");
  EXPECT_FALSE(tef_->TEF().DadosAutomacao.SuportaDesconto);
  tela_.inclusoes.push_back(std::nullopt);
  tef_->CliqueTEF();
  confere("inclusion cancelled");
  duble_->Enfileira({.caso = Caso::Aprova});
  Paga("04", "10,00");
  tef_->CliqueTEF();
  confere("approved in part");
  tef_->CancelarVenda();
  modelo_.RetomaAposCancelamentoTEF();
  confere("sale cancelled");
}

TEST_F(PagamentoTEFTest, InclusaoCanceladaVoltaAGradeSemNada) {
  Prepara("50,00");
  tela_.inclusoes.push_back(std::nullopt);
  EXPECT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::Nada);
  EXPECT_FALSE(tef_->PainelVisivel);
  for (Botao b : {Botao::F2, Botao::F4, Botao::F5, Botao::F6, Botao::F7, Botao::F8, Botao::F1})
    EXPECT_TRUE(modelo_.Habilitado(b));
  EXPECT_TRUE(duble_->Pedidos().empty());
}

TEST_F(PagamentoTEFTest, JaPagoNaoComecaNada) {
  Prepara("50,00");
  modelo_.FinalizaDinheiro();
  EXPECT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::Nada);
  EXPECT_TRUE(modelo_.Habilitado(Botao::F2));
  EXPECT_TRUE(duble_->Pedidos().empty());
}

TEST_F(PagamentoTEFTest, EscDuranteAEsperaInterrompeOProvedor) {
  // The provider would approve only after 8 s: an approval means [Esc] was not heard.
  duble_->Enfileira({.caso = Caso::Lenta, .atrasoMs = 8000});
  Prepara("50,00");
  Paga("03", "50,00");
  bool esc = false;
  tela_.aoProcessar = [&] {
    if (!esc && tef_->EmEspera()) {
      esc = true;
      tef_->btOperacaoClick();  // what [Esc] does while the provider works
    }
  };
  EXPECT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::Nada);
  ASSERT_TRUE(esc);
  EXPECT_TRUE(tef_->TransacoesAprovadas().empty());
  EXPECT_EQ(modelo_.Vl_Pago, Currency());
}

// The card slip on each receipt printer the checkout may meet: what reached the printer is said only
// when it was taken; anything else (no port, refused, stalled, paper end, dropped) is said on screen.
TEST_F(PagamentoTEFTest, ComprovanteEmCadaImpressoraDizOQueAconteceu) {
  using printerdouble::Modo;
  struct CasoImpressora {
    const char* nome;
    std::optional<Modo> modo;  // none: no port set
    const char* aviso;         // in the message on screen; null: none shown, the slip printed
  };
  const CasoImpressora casos[] = {
      {"normal", Modo::Normal, nullptr},
      {"muda", Modo::Mudo, nullptr},
      {"sem porta", std::nullopt, "sem porta definida"},
      {"recusa", Modo::Recusa, "recusou a conexão"},
      {"trava", Modo::Trava, "não recebeu o cupom"},
      {"sem papel", Modo::SemPapel, "sem papel"},
      {"fecha no meio", Modo::FechaNoMeio, "Erro PDV 20705"},
  };
  for (const CasoImpressora& c : casos) {
    SCOPED_TRACE(c.nome);
    TearDown();
    SetUp();
    printerdouble::PrinterDouble impressora;
    impressora.Iniciar();
    Prepara("50,00", true);
    tef_->Configuracao.ImpressaoViaCliente_API = 2;
    tef_->Configuracao.ModeloPosPrinter = 1;
    if (c.modo) tef_->Configuracao.PortaImpressora = impressora.Endereco();
    Paga("03", "50,00");
    ASSERT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::FinalizaVenda);
    if (c.modo) impressora.SetModo(*c.modo, 4);
    tef_->Impressora().Config().TimeOut = std::chrono::milliseconds(800);
    tef_->Impressora().Config().TimeOutStatus = std::chrono::milliseconds(100);
    tela_.erros.clear();
    tef_->ImprimirTodosComprovantes();
    ASSERT_FALSE(tef_->Impressao.empty());  // kept in the printout area whatever happened
    if (!c.aviso) {
      EXPECT_TRUE(tela_.erros.empty()) << tela_.erros.front();
      ASSERT_TRUE(impressora.EsperarTrabalhos(1));
      EXPECT_NE(printerdouble::DecodificarEscPos(impressora.Trabalhos()[0]).find("VIA ESTABELECIMENTO"),
                std::string::npos);
      continue;
    }
    ASSERT_EQ(tela_.erros.size(), 1u);
    EXPECT_NE(tela_.erros[0].find(c.aviso), std::string::npos) << tela_.erros[0];
  }
}

TEST_F(PagamentoTEFTest, ComprovantesNaOrdemComAsViasDoCliente) {
  printerdouble::PrinterDouble impressora;
  impressora.Iniciar();
  struct Caso_ {
    int viaCliente;
    std::vector<bool> respostas;
    std::vector<std::string> esperado;  // first line of each report, in order
  };
  const Caso_ casos[] = {
      {1, {true, true}, {"VIA ESTABELECIMENTO", "VIA CLIENTE", "VIA ESTABELECIMENTO", "VIA CLIENTE"}},
      {1, {false, true}, {"VIA ESTABELECIMENTO", "VIA ESTABELECIMENTO", "VIA CLIENTE"}},
      {2, {}, {"VIA ESTABELECIMENTO", "VIA ESTABELECIMENTO"}},
  };
  Prepara("50,00", true);
  tef_->Configuracao.PortaImpressora = impressora.Endereco();
  tef_->Configuracao.ModeloPosPrinter = 1;
  Paga("03", "30,00");
  tef_->CliqueTEF();
  Paga("04", "20,00");
  tef_->CliqueTEF();
  const auto t = tef_->TransacoesAprovadas();
  ASSERT_EQ(t.size(), 2u);
  for (const Caso_& c : casos) {
    impressora.Limpar();
    tela_.perguntas.clear();
    tef_->Impressao.clear();
    tef_->Configuracao.ImpressaoViaCliente_API = c.viaCliente;
    for (bool r : c.respostas) tela_.confirmacoes.push_back(r);
    tef_->ImprimirTodosComprovantes();
    ASSERT_TRUE(impressora.EsperarTrabalhos(c.esperado.size()));
    const auto jobs = impressora.Trabalhos();
    ASSERT_EQ(jobs.size(), c.esperado.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      const std::string texto = printerdouble::DecodificarEscPos(jobs[i]);
      EXPECT_NE(texto.find(c.esperado[i]), std::string::npos) << texto;
      EXPECT_NE(texto.find("{corte_total}"), std::string::npos) << texto;
    }
    // Payment 1's copies come before payment 2's.
    const std::string primeiro = printerdouble::DecodificarEscPos(jobs[0]);
    const std::string ultimo = printerdouble::DecodificarEscPos(jobs.back());
    EXPECT_NE(primeiro.find(t[0].NSU), std::string::npos);
    EXPECT_NE(ultimo.find(t[1].NSU), std::string::npos);
    EXPECT_EQ(tela_.perguntas.size(), c.respostas.size());
    EXPECT_EQ(tef_->Impressao.size(), c.esperado.size());
  }
}

TEST_F(PagamentoTEFTest, PendenteNaProximaVendaPerguntadoEEstornoNaoImprime) {
  Prepara("50,00");
  {
    tef::TPdkTEFAPI antes;
    antes.Modelo = tef::TPdkTEFModelo::tefTXT;
    antes.DadosTerminal.DiretorioTrabalho = (raiz_ / "troca").string();
    antes.ConfirmarTransacaoAutomaticamente = false;
    ASSERT_TRUE(antes.EfetuarPagamento("41", R("9,99")));  // then the power goes
  }
  tela_.menus.push_back(1);  // "2 - Estorno Manual"
  Paga("03", "50,00");
  tela_.confirmacoes.push_back(true);
  EXPECT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::FinalizaVenda);
  EXPECT_EQ(tela_.menusVistos, (std::vector<std::string>{"Transação Pendente"}));
  EXPECT_EQ(duble_->Transacoes()[0].estado, TefDouble::Estado::Desfeita);
  EXPECT_EQ(duble_->Transacoes()[1].estado, TefDouble::Estado::Confirmada);
  EXPECT_TRUE(tef_->Impressao.empty());
  EXPECT_TRUE(duble_->Violacoes().empty()) << duble_->Violacoes().front();
}

TEST(NomeArquivoLogTEF, MascarasDeData) {
  EXPECT_EQ(NomeArquivoLogTEF("C:\\TEF\\tef_DDMMYYYY", 5, 3, 2025, "/opt/pdv"), "C:\\TEF\\tef_05032025.txt");
  EXPECT_EQ(NomeArquivoLogTEF("tef_yy", 5, 3, 2025, "/opt/pdv"), "/opt/pdv/tef_25.txt");
  EXPECT_EQ(NomeArquivoLogTEF("  ", 5, 3, 2025, "/opt/pdv"), "");
  EXPECT_EQ(NomeArquivoLogTEF("/var/log/tef-mm.log", 5, 3, 2025, "/opt/pdv"), "/var/log/tef-03.log");
}

// The provider takes the confirmation and never acknowledges it: the card may be charged, so it stays
// in the sale as confirmed (the operator is told), and the next card of the sale sends no second CNF
// for it.
TEST_F(PagamentoTEFTest, ConfirmacaoSemRespostaMantemOCartaoNaVendaSemSegundoCNF) {
  Prepara("50,00", true);
  tef_->PastaCartoesEmAberto = (raiz_ / "Abertos").string();
  duble_->SeguraConfirmacoes(true);
  Paga("03", "30,00");
  EXPECT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::Nada);
  ASSERT_EQ(tela_.erros.size(), 1u);
  EXPECT_NE(tela_.erros[0].find("TEF não responde"), std::string::npos) << tela_.erros[0];
  EXPECT_EQ(tela_.erros[0].find("erro 2360"), std::string::npos) << tela_.erros[0];
  ASSERT_EQ(tef_->TransacoesAprovadas().size(), 1u);
  EXPECT_TRUE(tef_->TransacoesAprovadas()[0].Confirmada);
  EXPECT_EQ(Linha(3), R("30,00"));
  // Kept open until its sale is stored: a stop now cancels it at the next start.
  EXPECT_EQ(CartoesEmAberto(raiz_ / "Abertos").Lista().size(), 1u);
  EXPECT_TRUE(fs::is_empty(raiz_ / "troca" / "Pendentes"));

  duble_->SeguraConfirmacoes(false);
  Paga("04", "20,00");
  EXPECT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::FinalizaVenda);
  EXPECT_EQ(duble_->Pedidos(), (std::vector<std::string>{"CRT", "CNF", "CRT", "CNF"}));
  for (const auto& d : duble_->Transacoes()) EXPECT_EQ(d.estado, TefDouble::Estado::Confirmada);
  EXPECT_EQ(tef_->TransacoesAprovadas().size(), 2u);
  EXPECT_TRUE(duble_->Violacoes().empty()) << duble_->Violacoes().front();
}

// The open-card record cannot be written (the folder is not writable): the card is not confirmed but
// undone, the operator is told, and nothing of it is in the sale.
TEST_F(PagamentoTEFTest, RegistroDoCartaoNaoGravadoNaoConfirmaOCartao) {
  Prepara("50,00", true);
  std::ofstream(raiz_ / "Abertos") << "um arquivo onde a pasta devia estar";
  tef_->PastaCartoesEmAberto = (raiz_ / "Abertos" / "cartoes").string();
  Paga("03", "50,00");
  EXPECT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::Nada);
  EXPECT_EQ(duble_->Pedidos(), (std::vector<std::string>{"CRT", "NCN"}));
  ASSERT_EQ(duble_->Transacoes().size(), 1u);
  EXPECT_EQ(duble_->Transacoes()[0].estado, TefDouble::Estado::Desfeita);
  EXPECT_TRUE(tef_->TransacoesAprovadas().empty());
  EXPECT_EQ(Linha(3), Currency());
  EXPECT_EQ(modelo_.Vl_saldo, R("50,00"));
  ASSERT_FALSE(tela_.erros.empty());
  EXPECT_NE(tela_.erros[0].find("o cartão não foi confirmado"), std::string::npos) << tela_.erros[0];
  EXPECT_TRUE(duble_->Violacoes().empty()) << duble_->Violacoes().front();
}

// A card that paid part of the sale, the rest in cash, with the library not confirming by itself: the
// card is confirmed before the sale is stored ("Sim"), or undone and owed again ("Não").
TEST_F(PagamentoTEFTest, CartaoParcialComDinheiroConfirmadoAntesDeGravar) {
  for (const bool sim : {true, false}) {
    SCOPED_TRACE(sim ? "Sim" : "Não");
    TearDown();
    SetUp();
    Prepara("50,00", false);
    Paga("03", "30,00");
    tef_->CliqueTEF();
    ASSERT_EQ(duble_->Transacoes().at(0).estado, TefDouble::Estado::AguardaConfirmacao);
    tela_.perguntas.clear();
    tela_.confirmacoes.push_back(sim);
    EXPECT_EQ(tef_->ConfirmaCartoesDaVenda(), sim);
    EXPECT_EQ(tela_.perguntas, (std::vector<std::string>{"Confirma a Transação ?"}));
    EXPECT_EQ(duble_->Transacoes().at(0).estado, sim ? TefDouble::Estado::Confirmada : TefDouble::Estado::Desfeita);
    EXPECT_EQ(tef_->TransacoesAprovadas().size(), sim ? 1u : 0u);
    EXPECT_EQ(Linha(3), sim ? R("30,00") : Currency());
    // Nothing left to confirm: asked again, it asks nothing.
    EXPECT_TRUE(tef_->ConfirmaCartoesDaVenda());
    EXPECT_EQ(tela_.perguntas.size(), 1u);
    EXPECT_TRUE(duble_->Violacoes().empty()) << duble_->Violacoes().front();
  }
}

// A pending card left by an earlier run is settled by its sale when the library starts: kept
// (confirmed) when the sale was stored with it, undone when it was not, whatever the setting says.
TEST_F(PagamentoTEFTest, PendenteDeOutraExecucaoResolvidoPelaVenda) {
  for (const bool gravada : {true, false}) {
    SCOPED_TRACE(gravada ? "venda gravada" : "venda não gravada");
    TearDown();
    SetUp();
    Prepara("50,00", false);
    Paga("03", "30,00");
    tef_->CliqueTEF();
    const std::string nsu = duble_->Transacoes().at(0).nsu;
    tef_.reset();  // stopped: the approval waits in Pendentes/
    // The next start: a new screen and record, as the program makes them.
    venda_ = std::make_unique<TVenda>(raiz_ / "Venda2.ini");
    venda_->Status = TStatusVenda::stsFinalizada;
    Prepara("50,00", false);
    tef_->NumeroPedido = 43;
    tef_->Configuracao.TransacaoPendenteInicializacao_API = 1;
    tef_->Configuracao.TransacaoPendente_API = 0;  // confirm, were it left to the setting
    std::vector<std::pair<int, std::string>> perguntado;
    tef_->VendaGravada = [&](int pedido, const std::string& n) {
      perguntado.emplace_back(pedido, n);
      return gravada;
    };
    Paga("04", "50,00");
    tef_->CliqueTEF();
    std::string log;
    for (const auto& l : tef_->LogTEF) log += l + "\n";
    ASSERT_FALSE(perguntado.empty()) << log;
    EXPECT_EQ(perguntado[0], (std::pair<int, std::string>{42, nsu}));
    EXPECT_EQ(duble_->Transacoes().at(0).estado, gravada ? TefDouble::Estado::Confirmada : TefDouble::Estado::Desfeita);
    EXPECT_TRUE(duble_->Violacoes().empty()) << duble_->Violacoes().front();
  }
}

// The sale form's cancellation: what a payment screen that stopped left approved in the folder.
TEST_F(PagamentoTEFTest, CancelamentoDaVendaDesfazOCartaoQueAPastaGuarda) {
  enum class Provedor { Responde, Fora };
  for (const Provedor provedor : {Provedor::Responde, Provedor::Fora}) {
    SCOPED_TRACE(provedor == Provedor::Responde ? "responde" : "fora");
    TearDown();
    SetUp();
    Prepara("50,00");
    Paga("03", "30,00");
    tef_->CliqueTEF();
    ASSERT_EQ(tef_->TransacoesAprovadas().size(), 1u);
    const config::TefIniSettings configuracao = tef_->Configuracao;
    const tef::ConfiguracaoProvedor tempos = tef_->TEF().Tempos;
    tef_.reset();  // the screen is gone; its approval waits in Pendentes/
    ASSERT_FALSE(fs::is_empty(raiz_ / "troca" / "Pendentes"));
    std::vector<std::string> log;
    auto registra = [&](const std::string& l) { log.push_back(l); };
    if (provedor == Provedor::Fora) {
      duble_->Parar();
      EXPECT_THROW(CancelaTransacoesTEFDaPasta(configuracao, {}, registra, &tempos), tef::ErroTEF);
      // Still there for the next try or the next start.
      EXPECT_FALSE(fs::is_empty(raiz_ / "troca" / "Pendentes"));
      continue;
    }
    EXPECT_EQ(CancelaTransacoesTEFDaPasta(configuracao, {}, registra, &tempos), 1);
    EXPECT_EQ(duble_->Transacoes().at(0).estado, TefDouble::Estado::Desfeita);
    EXPECT_TRUE(fs::is_empty(raiz_ / "troca" / "Pendentes"));
    EXPECT_TRUE(duble_->Violacoes().empty());
    // Nothing left: the provider is not asked anything more.
    const auto pedidos = duble_->Pedidos().size();
    EXPECT_EQ(CancelaTransacoesTEFDaPasta(configuracao, {}, registra, &tempos), 0);
    EXPECT_EQ(duble_->Pedidos().size(), pedidos);
  }
}

// The sale cancelled on the sale form after a screen that stopped with a card already confirmed:
// the card is cancelled with the provider, unless its sale was stored after all.
TEST_F(PagamentoTEFTest, CancelamentoDaVendaCancelaOCartaoConfirmadoEmAberto) {
  for (const bool gravada : {false, true}) {
    SCOPED_TRACE(gravada ? "venda gravada" : "venda aberta");
    TearDown();
    SetUp();
    Prepara("50,00", true);
    tef_->PastaCartoesEmAberto = (raiz_ / "Abertos").string();
    Paga("03", "30,00");
    tef_->CliqueTEF();
    ASSERT_EQ(duble_->Transacoes().at(0).estado, TefDouble::Estado::Confirmada);
    const std::string nsu = duble_->Transacoes().at(0).nsu;
    const config::TefIniSettings configuracao = tef_->Configuracao;
    const tef::ConfiguracaoProvedor tempos = tef_->TEF().Tempos;
    tef_.reset();  // the screen stopped; the confirmed card is kept as open
    ASSERT_EQ(CartoesEmAberto(raiz_ / "Abertos").Lista().size(), 1u);
    auto vendaGravada = [&](int pedido, const std::string& n) { return gravada && pedido == 42 && n == nsu; };
    EXPECT_EQ(CancelaTransacoesTEFDaPasta(configuracao, {}, {}, &tempos, (raiz_ / "Abertos").string(), vendaGravada),
              gravada ? 0 : 1);
    EXPECT_EQ(duble_->Transacoes().at(0).estado,
              gravada ? TefDouble::Estado::Confirmada : TefDouble::Estado::Cancelada);
    EXPECT_TRUE(CartoesEmAberto(raiz_ / "Abertos").Lista().empty());
    EXPECT_TRUE(duble_->Violacoes().empty()) << duble_->Violacoes().front();
  }
}

// IMPTEF_ANTES: the card receipts and the DANFCe on the receipt printer, in the order printed.
TEST_F(PagamentoTEFTest, ComprovantesAntesOuDepoisDaNota) {
  printerdouble::PrinterDouble impressora;
  impressora.Iniciar();
  Prepara("50,00", true);
  tef_->Configuracao.PortaImpressora = impressora.Endereco();
  tef_->Configuracao.ModeloPosPrinter = 1;
  tef_->Configuracao.ImpressaoViaCliente_API = 2;
  Paga("03", "50,00");
  ASSERT_EQ(tef_->CliqueTEF(), PagamentoTEF::Resultado::FinalizaVenda);
  // An emitter whose note is a report on the same printer.
  struct Nota final : nfce::EmissaoNFCe {
    PagamentoTEF* tef;
    nfce::ResultadoEmissao EnviarNFCe(const nfce::DadosVenda&) override {
      tef->ImprimirRelatorio("DANFCE NFC-E");
      return {};
    }
  };
  auto nota = std::make_shared<Nota>();
  nota->tef = tef_.get();
  for (const bool antes : {true, false}) {
    SCOPED_TRACE(antes ? "antes" : "depois");
    impressora.Limpar();
    ComprovantesTEFDaVenda comprovantes(antes, [&] { tef_->ImprimirTodosComprovantes(); });
    EmissaoComComprovantesTEF emissor(nota, [&] { comprovantes.AntesDaNota(); });
    emissor.EnviarNFCe({});
    comprovantes.AposConcluir();
    comprovantes.AposConcluir();  // once only
    ASSERT_TRUE(impressora.EsperarTrabalhos(2));
    const auto jobs = impressora.Trabalhos();
    ASSERT_EQ(jobs.size(), 2u);
    const std::string primeiro = printerdouble::DecodificarEscPos(jobs[antes ? 0 : 1]);
    const std::string nfce = printerdouble::DecodificarEscPos(jobs[antes ? 1 : 0]);
    EXPECT_NE(primeiro.find("VIA ESTABELECIMENTO"), std::string::npos) << primeiro;
    EXPECT_NE(nfce.find("DANFCE NFC-E"), std::string::npos) << nfce;
  }
}

}  // namespace

#pragma GCC diagnostic pop
