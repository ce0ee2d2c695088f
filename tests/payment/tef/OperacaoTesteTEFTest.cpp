// The TEF set-up form's test operations over the real file-exchange driver, against the
// provider double in a temporary folder, with the form's dialogs answered by a script.
#include "payment/tef/OperacaoTesteTEF.h"
#include "pinpad-double/PinPadDouble.h"
#include "printer-double/EscPosDecoder.h"
#include "printer-double/PrinterDouble.h"
#include "tef-double/TefDouble.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <random>

// Pushed here and popped at the end: the files of a unity batch share one translation unit.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace morvela;
using namespace morvela::payment;
using morvela::tefdouble::Caso;
using morvela::tefdouble::TefDouble;
namespace fs = std::filesystem;

namespace {

Currency Rt(const char* t) { return Currency::ParseBR(t); }

class TelaRoteiroTeste : public TelaTesteTEF {
 public:
  std::deque<std::optional<Inclusao>> inclusoes;
  std::deque<bool> confirmacoes;
  std::deque<int> menus;
  std::deque<SimNaoIgnora> tresOpcoes;
  std::vector<std::string> informacoes, erros, menusVistos, perguntas;
  std::vector<std::string> tiposIniciais;  // the kind each inclusion dialog opened on

  std::optional<Inclusao> IncluirPagamentoDoTipo(Currency valor, const std::string& codigo) override {
    tiposIniciais.push_back(codigo);
    return IncluirPagamento(valor);
  }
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
  void Informa(const std::string& t) override { informacoes.push_back(t); }
  SimNaoIgnora PerguntaSimNaoIgnora(const std::string& t) override {
    perguntas.push_back(t);
    if (tresOpcoes.empty()) return SimNaoIgnora::Nao;
    const auto r = tresOpcoes.front();
    tresOpcoes.pop_front();
    return r;
  }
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
  void ProcessaEventos() override {}
  void Pausa(int) override {}
  void Atualiza() override {}
};

class OperacaoTesteTEFTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    raiz_ = fs::temp_directory_path() / ("morvela-testetef-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(raiz_);
    duble_ = std::make_unique<TefDouble>(raiz_ / "troca");
    duble_->Iniciar();
    op_ = std::make_unique<OperacaoTesteTEF>(raiz_ / "Venda.ini", tela_);
    op_->PastaPrograma = raiz_.string();
    op_->PastaTrocaPadrao = (raiz_ / "troca").string();
    auto& c = op_->Configuracao;
    c.cbxGP = 11;  // tefTXT
    c.cbConfirmarAutomaticamente = true;
    c.cbxImpressaoViaCliente = 2;
    c.cbxTransacaoPendenteInicializacao = 0;
    c.rbImpressora = false;
    c.edArquivoImpressao = "IMPYYMMDD.txt";
    c.edLog = "TEF_DDMMYYYY";
    op_->TEF().Tempos.TempoEsperaStatusMs = 1500;
    op_->TEF().Tempos.IntervaloLeituraMs = 10;
  }
  void TearDown() override {
    op_.reset();
    duble_->Parar();
    std::error_code ec;
    fs::remove_all(raiz_, ec);
  }
  std::string LogInteiro() const {
    std::string t;
    for (const auto& l : op_->Log) t += l + "\n";
    return t;
  }
  void Paga(const char* codigo, const char* valor) { tela_.inclusoes.push_back(TelaTEF::Inclusao{codigo, R(valor)}); }

  fs::path raiz_;
  TelaRoteiroTeste tela_;
  std::unique_ptr<TefDouble> duble_;
  std::unique_ptr<OperacaoTesteTEF> op_;
};

TEST_F(OperacaoTesteTEFTest, TestarTEFDizSeOGerenciadorResponde) {
  op_->TestarTEF();
  ASSERT_EQ(tela_.informacoes.size(), 1u);
  EXPECT_EQ(tela_.informacoes[0], "TEF tefTXT ATIVO");
  EXPECT_EQ(duble_->Pedidos(), std::vector<std::string>{"ATV"});

  // The provider's client not running: no acknowledgement in time.
  duble_->Enfileira({.caso = Caso::SemStatus});
  op_->TestarTEF();
  ASSERT_EQ(tela_.erros.size(), 1u);
  EXPECT_EQ(tela_.erros[0], "TEF não responde");

  // A provider kind that needs a vendor's library.
  OperacaoTesteTEF outro(raiz_ / "Venda2.ini", tela_);
  outro.Configuracao = op_->Configuracao;
  outro.Configuracao.cbxGP = 1;
  outro.TestarTEF();
  ASSERT_EQ(tela_.erros.size(), 2u);
  EXPECT_EQ(tela_.erros[1], "Falha ao ativar TEF tefApiPayGoWeb\r\nProvedor TEF não disponível nesta instalação");
  EXPECT_NE(LogInteiro().find("- btTestarTEFClick: tefTXT"), std::string::npos);
  EXPECT_TRUE(duble_->Violacoes().empty());
}

TEST_F(OperacaoTesteTEFTest, OperacaoAprovadaNegadaEGravadaEmVendaIni) {
  op_->IrParaOperacaoTEF();
  EXPECT_EQ(op_->TextoStatus, "CAIXA LIVRE");
  op_->SetValorInicial(Rt("50,00"));
  EXPECT_EQ(op_->TextoStatus, "EM VENDA");
  const int numero = op_->Venda().NumOperacao;

  duble_->Enfileira({.caso = Caso::Nega});
  Paga("03", "50,00");
  op_->EfetuarPagamento();
  EXPECT_EQ(op_->TextoStatus, "EM PAGAMENTO");
  EXPECT_TRUE(op_->LinhasPagamentos().empty());
  ASSERT_FALSE(tela_.erros.empty());
  EXPECT_EQ(tela_.erros.back(), "TRANSACAO NEGADA");

  Paga("04", "20,00");
  op_->Incluir();
  Paga("99", "30,00");  // "Outros": nothing asked of the provider
  op_->Incluir();
  EXPECT_EQ(op_->TextoStatus, "FINALIZADA");
  // "Efetuar Pagamento" and "Incluir" open the dialog on "05" (PIX / Cart.Digital).
  EXPECT_EQ(tela_.tiposIniciais, (std::vector<std::string>{"05", "05", "05"}));
  const auto linhas = op_->LinhasPagamentos();
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0][0], "001");
  EXPECT_EQ(linhas[0][1], "04 - Cartão de Débito");
  EXPECT_EQ(linhas[0][2], "20,00");
  EXPECT_EQ(linhas[0][5], "Confirmada");
  EXPECT_EQ(linhas[0][6], "01425787000104");
  EXPECT_EQ(linhas[1][1], "99 - Outros");
  EXPECT_EQ(linhas[1][5], "Confirmada");
  EXPECT_NE(op_->Impressao.find(" COMPROVANTE DE OPERAÇÃO "), std::string::npos);
  EXPECT_NE(op_->Impressao.find("VALOR FINAL.....: <n>50,00</n>"), std::string::npos);

  // The record on disk is the operation as it ended.
  TVenda lido(raiz_ / "Venda.ini");
  lido.Ler();
  EXPECT_EQ(lido.NumOperacao, numero);
  EXPECT_EQ(lido.Status, TStatusVenda::stsFinalizada);
  ASSERT_EQ(lido.Pagamentos().Count(), 2u);
  EXPECT_EQ(lido.Pagamentos()[0].NSU, linhas[0][3]);
  EXPECT_TRUE(lido.Pagamentos()[0].Confirmada);
  EXPECT_EQ(lido.TotalPago(), Rt("50,00"));

  const auto t = duble_->Transacoes();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].estado, TefDouble::Estado::Confirmada);

  // "Liberar" starts the next operation with the next number.
  op_->btOperacaoClick();
  EXPECT_EQ(op_->TextoStatus, "CAIXA LIVRE");
  op_->SetValorInicial(Rt("10,00"));
  EXPECT_EQ(op_->Venda().NumOperacao, numero + 1);
  EXPECT_TRUE(duble_->Violacoes().empty());
}

TEST_F(OperacaoTesteTEFTest, ConfirmacaoRecusadaDesfazEExcluirConfirmadoFica) {
  op_->Configuracao.cbConfirmarAutomaticamente = false;
  op_->IrParaOperacaoTEF();
  op_->SetValorInicial(Rt("50,00"));
  Paga("03", "30,00");
  op_->EfetuarPagamento();
  ASSERT_EQ(op_->LinhasPagamentos().size(), 1u);
  EXPECT_EQ(op_->LinhasPagamentos()[0][5], "Pendente");
  tela_.confirmacoes.push_back(false);  // "Confirma a Transação ?" No
  Paga("04", "20,00");
  op_->Incluir();
  const auto linhas = op_->LinhasPagamentos();
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(linhas[0][5], "Cancelada");
  EXPECT_EQ(linhas[1][5], "Cancelada");
  // The first card was confirmed before the second started, so No cancels it; the second is undone.
  const auto t = duble_->Transacoes();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].estado, TefDouble::Estado::Cancelada);
  EXPECT_EQ(t[1].estado, TefDouble::Estado::Desfeita);

  // "Excluir" on a payment whose confirmation was sent: the error names it in the log pane.
  op_->btOperacaoClick();
  op_->Configuracao.cbConfirmarAutomaticamente = true;
  op_->IrParaConfiguracao();
  op_->IrParaOperacaoTEF();
  op_->SetValorInicial(Rt("50,00"));
  Paga("03", "30,00");
  op_->EfetuarPagamento();
  const std::string nsu = op_->LinhasPagamentos()[0][3];
  op_->Executa([&] { op_->Excluir(1); });
  EXPECT_NE(LogInteiro().find("Pagamento TEF [" + nsu + "] já foi Confirmado."), std::string::npos);
  EXPECT_EQ(op_->LinhasPagamentos()[0][5], "Confirmada");
  op_->Executa([&] { op_->Excluir(5); });
  EXPECT_NE(LogInteiro().find("Indice de pagamento [4] inválido"), std::string::npos);
  EXPECT_TRUE(duble_->Violacoes().empty());
}

TEST_F(OperacaoTesteTEFTest, SimularErroDocFiscalCancelaAOperacao) {
  op_->IrParaOperacaoTEF();
  op_->SimularErroDocFiscal = true;
  tela_.tresOpcoes = {TelaTesteTEF::SimNaoIgnora::Sim, TelaTesteTEF::SimNaoIgnora::Nao};
  op_->SetValorInicial(Rt("25,00"));
  Paga("03", "25,00");
  op_->EfetuarPagamento();
  EXPECT_EQ(op_->TextoStatus, "CANCELADA");
  EXPECT_EQ(tela_.perguntas.size(), 2u);
  EXPECT_NE(LogInteiro().find("Erro no Documento Fiscal"), std::string::npos);
  const auto t = duble_->Transacoes();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].estado, TefDouble::Estado::Cancelada);
}

TEST_F(OperacaoTesteTEFTest, MenuAdministrativoECancelarUltima) {
  op_->IrParaOperacaoTEF();
  tela_.menus.push_back(0);  // "1 - REIMPRESSAO"
  op_->MenuAdministrativo();
  EXPECT_EQ(op_->TextoStatus, "FINALIZADA");
  ASSERT_EQ(tela_.menusVistos.size(), 1u);
  EXPECT_EQ(tela_.menusVistos[0], "Menu Administrativo");
  EXPECT_NE(op_->Impressao.find("REIMPRESSAO"), std::string::npos);
  EXPECT_EQ(duble_->Pedidos(), std::vector<std::string>{"ADM"});  // a report has nothing to cancel

  // A sale, then "Cancelar Ultima" cancels its card.
  op_->btOperacaoClick();
  op_->SetValorInicial(Rt("40,00"));
  Paga("03", "40,00");
  op_->EfetuarPagamento();
  ASSERT_EQ(op_->TextoStatus, "FINALIZADA");
  op_->btOperacaoClick();
  op_->CancelarUltima();
  EXPECT_EQ(op_->TextoStatus, "FINALIZADA");
  const auto t = duble_->Transacoes();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].estado, TefDouble::Estado::Cancelada);
  EXPECT_NE(LogInteiro().find("Cancelamento aprovado: NSU " + t[0].nsu), std::string::npos);
  EXPECT_TRUE(duble_->Violacoes().empty());
}

// A card cancelled by the provider's own administrative menu, or by "Cancelar Ultima", is told by its network and
// NSU, so its sale's row can say it was given back; a report tells nothing.
TEST_F(OperacaoTesteTEFTest, ACardTheAdministrationCancelsIsToldByItsNsu) {
  std::vector<std::string> cancelados;
  op_->CartaoCancelado = [&](const std::string& rede, const std::string& nsu) {
    cancelados.push_back(rede + "|" + nsu);
  };
  op_->IrParaOperacaoTEF();
  const auto vende = [&](const char* valor) {
    op_->btOperacaoClick();
    op_->SetValorInicial(Rt(valor));
    Paga("03", valor);
    op_->EfetuarPagamento();
    ASSERT_EQ(op_->TextoStatus, "FINALIZADA");
  };
  vende("40,00");
  vende("25,00");
  tela_.menus.push_back(0);  // "1 - REIMPRESSAO"
  op_->btOperacaoClick();
  op_->MenuAdministrativo();
  EXPECT_TRUE(cancelados.empty());
  tela_.menus.push_back(2);  // "3 - CANCELAMENTO": the provider undoes its last confirmed card
  op_->btOperacaoClick();
  op_->MenuAdministrativo();
  const auto t = duble_->Transacoes();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].estado, TefDouble::Estado::Confirmada);
  EXPECT_EQ(t[1].estado, TefDouble::Estado::Cancelada);
  ASSERT_EQ(cancelados.size(), 1u);
  EXPECT_EQ(cancelados[0], t[1].rede + "|" + t[1].nsu);
  for (const std::string& v : duble_->Violacoes()) ADD_FAILURE() << v;
}

TEST_F(OperacaoTesteTEFTest, PendenteDeOutraExecucaoPerguntaNaEntrada) {
  // A run that stopped after an approval leaves it in Pendentes/.
  {
    TelaRoteiroTeste outraTela;
    OperacaoTesteTEF anterior(raiz_ / "Venda.ini", outraTela);
    anterior.Configuracao = op_->Configuracao;
    anterior.Configuracao.cbConfirmarAutomaticamente = false;
    anterior.PastaPrograma = op_->PastaPrograma;
    anterior.PastaTrocaPadrao = op_->PastaTrocaPadrao;
    anterior.TEF().Tempos = op_->TEF().Tempos;
    anterior.IrParaOperacaoTEF();
    anterior.SetValorInicial(Rt("60,00"));
    outraTela.inclusoes.push_back(TelaTEF::Inclusao{"03", Rt("30,00")});
    anterior.EfetuarPagamento();
  }
  ASSERT_EQ(duble_->Transacoes().size(), 1u);
  ASSERT_EQ(duble_->Transacoes()[0].estado, TefDouble::Estado::AguardaConfirmacao);
  op_->Configuracao.cbxTransacaoPendente = 2;               // ask
  op_->Configuracao.cbxTransacaoPendenteInicializacao = 1;  // process pending on start
  op_->Configuracao.cbxImpressaoViaCliente = 0;
  tela_.menus.push_back(1);  // "2 - Estorno Manual"
  op_->IrParaOperacaoTEF();
  ASSERT_EQ(tela_.menusVistos.size(), 1u);
  EXPECT_EQ(tela_.menusVistos[0], "Transação Pendente");
  EXPECT_EQ(duble_->Transacoes()[0].estado, TefDouble::Estado::Desfeita);
  EXPECT_TRUE(fs::is_empty(raiz_ / "troca" / "Pendentes"));
  EXPECT_TRUE(op_->Impressao.empty());  // an undone transaction prints nothing
  EXPECT_TRUE(duble_->Violacoes().empty());
}

TEST_F(OperacaoTesteTEFTest, FerramentasDoPinPad) {
  op_->IrParaOperacaoTEF();
  op_->VerificarPresenca();
  op_->SolicitaCPF();
  op_->PerguntarMenu();
  op_->EnviarMensagem();
  EXPECT_EQ(tela_.informacoes,
            std::vector<std::string>({"PinPad encontrado", "CPF digitado: 12345678909", "Selecionada opção: 1"}));
  auto pinpad = duble_->EstadoPinPad();
  ASSERT_EQ(pinpad.mensagens.size(), 1u);
  EXPECT_EQ(pinpad.mensagens[0].rfind("Zelmor Softwares|", 0), 0u);
  EXPECT_EQ(pinpad.menus, std::vector<std::string>{"Select"});

  // "Enviar Imagem" with a provider other than PayGoWeb and Scope goes straight to the PIN pad on
  // the serial port. No image beside the program: the error reaches the log pane.
  pinpaddouble::PinPadDouble abecs;
  abecs.Iniciar();
  op_->PortasSeriais = [&] { return std::vector<std::string>{abecs.Caminho()}; };
  op_->Executa([&] { op_->EnviarImagem(); });
  EXPECT_NE(LogInteiro().find("Imagem não encontrada: "), std::string::npos);
  EXPECT_NE(LogInteiro().find("LOGO_PDV.png"), std::string::npos);
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + "dados";
  {
    std::ofstream arquivo(raiz_ / "LOGO_PDV.png", std::ios::binary);
    arquivo << png;
  }
  op_->EnviarImagem();
  ASSERT_EQ(abecs.Midias().count("LOGO_PDV"), 1u);
  EXPECT_EQ(abecs.Midias().at("LOGO_PDV").conteudo, png);
  EXPECT_EQ(abecs.Exibidas(), std::vector<std::string>{"LOGO_PDV"});
  EXPECT_TRUE(abecs.Violacoes().empty());
  EXPECT_TRUE(duble_->EstadoPinPad().imagensCarregadas.empty());  // not through the provider

  // The PIN pad unplugged.
  duble_->ConfiguraPinPad(false, "", 0);
  op_->VerificarPresenca();
  EXPECT_EQ(tela_.informacoes.back(), "PinPad NÃO encontrado");
  op_->SolicitaCPF();
  EXPECT_EQ(tela_.erros.back(), "Falha ao Obter CPF no PinPad");
  // The CPF typed never reaches the log.
  EXPECT_EQ(LogInteiro().find("12345678909"), std::string::npos);
  EXPECT_TRUE(duble_->Violacoes().empty());
}

// "Enviar Imagem" straight to the PIN pad: the port search over the ports given, the image
// found among the PIN pad's media or loaded from LOGO_PDV.png, and every way it can fail, each
// with its message in the log pane and nothing shown on the PIN pad.
TEST_F(OperacaoTesteTEFTest, EnviarImagemPelaPortaSerial) {
  using pinpaddouble::Comportamento;
  using pinpaddouble::PinPadDouble;
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(900, '\x16') + "fim";
  {
    std::ofstream arquivo(raiz_ / "LOGO_PDV.png", std::ios::binary);
    arquivo << png;
  }
  const std::string semPorta = (raiz_ / "ttyNADA").string();
  const struct {
    const char* caso;
    Comportamento primeiro;  // a device tried before the good one
    bool comPrimeiro;
    Comportamento pinpad;
    const char* erro;  // "" when the image must be shown
  } casos[] = {
      {"enviada e confirmada", Comportamento::Normal, false, Comportamento::Normal, ""},
      {"confirmada depois de um NAK", Comportamento::Normal, false, Comportamento::NakUmaVez, ""},
      {"outro aparelho antes do PinPad", Comportamento::Lixo, true, Comportamento::Normal, ""},
      {"aparelho que responde lixo", Comportamento::Normal, false, Comportamento::Lixo,
       "Porta do PinPad não encontrada"},
      {"aparelho com CRC errado", Comportamento::Normal, false, Comportamento::CrcErrado,
       "Porta do PinPad não encontrada"},
      {"aparelho que responde outro comando", Comportamento::Normal, false, Comportamento::OutroComando,
       "Porta do PinPad não encontrada"},
      {"aparelho que recusa", Comportamento::Normal, false, Comportamento::Recusa, "Porta do PinPad não encontrada"},
      {"linha que cai no meio da imagem", Comportamento::Normal, false, Comportamento::FechaNaCarga,
       "Falha ao enviar a imagem ao PinPad: A porta serial "},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    PinPadDouble outro, pinpad;
    outro.SetComportamento(c.primeiro);
    outro.Iniciar();
    pinpad.SetComportamento(c.pinpad);
    pinpad.Iniciar();
    op_->PortasSeriais = [&] {
      std::vector<std::string> p{semPorta, "/dev/null"};
      if (c.comPrimeiro) p.push_back(outro.Caminho());
      p.push_back(pinpad.Caminho());
      return p;
    };
    op_->LimparLog();
    op_->Executa([&] { op_->EnviarImagem(); });
    if (*c.erro == '\0') {
      for (const std::string& linha : op_->Log)  // no error block ("*****<class>*****")
        EXPECT_FALSE(linha.size() > 15 && linha.compare(linha.size() - 15, 15, "***************") == 0) << LogInteiro();
      EXPECT_EQ(pinpad.Exibidas(), std::vector<std::string>{"LOGO_PDV"});
      ASSERT_EQ(pinpad.Midias().count("LOGO_PDV"), 1u);
      EXPECT_EQ(pinpad.Midias().at("LOGO_PDV").conteudo, png);
      EXPECT_FALSE(pinpad.Aberto());  // the session closed
      EXPECT_TRUE(pinpad.Violacoes().empty()) << pinpad.Violacoes().front();
    } else {
      ASSERT_GE(op_->Log.size(), 2u);
      EXPECT_EQ(op_->Log[op_->Log.size() - 2].rfind(c.erro, 0), 0u) << LogInteiro();
      EXPECT_TRUE(pinpad.Exibidas().empty());
      EXPECT_EQ(pinpad.Midias().count("LOGO_PDV"), 0u);
    }
    EXPECT_TRUE(outro.Exibidas().empty());
    EXPECT_FALSE(op_->PdkAbecsPinPad1.Ativo());
  }

  // No port at all.
  op_->PortasSeriais = [] { return std::vector<std::string>{}; };
  op_->LimparLog();
  op_->Executa([&] { op_->EnviarImagem(); });
  EXPECT_NE(LogInteiro().find("Porta do PinPad não encontrada"), std::string::npos);

  // The PIN pad already holds the logo (listed in its own spelling): shown without loading, and
  // without LOGO_PDV.png.
  fs::remove(raiz_ / "LOGO_PDV.png");
  PinPadDouble comLogo;
  comLogo.Guarda(" logo_pdv", {1, "guardada"});
  comLogo.Iniciar();
  op_->PortasSeriais = [&] { return std::vector<std::string>{comLogo.Caminho()}; };
  op_->EnviarImagem();
  EXPECT_EQ(comLogo.Exibidas(), std::vector<std::string>{" logo_pdv"});
  const auto comandos = comLogo.Comandos();
  EXPECT_EQ(std::count(comandos.begin(), comandos.end(), "MLI"), 0);
  EXPECT_TRUE(comLogo.Violacoes().empty());
}

TEST_F(OperacaoTesteTEFTest, TesteDaImpressoraDecodificado) {
  printerdouble::PrinterDouble impressora;
  impressora.Iniciar();
  op_->Configuracao.cbxPorta = impressora.Endereco();
  op_->Configuracao.cbxModeloPosPrinter = 1;
  op_->Configuracao.seColunas = 48;
  op_->TestarPosPrinter();
  ASSERT_TRUE(tela_.erros.empty()) << tela_.erros[0];
  ASSERT_TRUE(impressora.EsperarTrabalhos(1));
  const std::string t = printerdouble::DecodificarEscPos(impressora.Trabalhos()[0]);
  EXPECT_NE(t.find("FONTE NORMAL: 48 Colunas"), std::string::npos) << t;
  EXPECT_NE(t.find("....+....1....+....2....+....3....+....4....+...\n"), std::string::npos) << t;
  EXPECT_NE(t.find("{e}EXPANDIDO: 24 Colunas"), std::string::npos) << t;
  EXPECT_NE(t.find("{n}FONTE NEGRITO{/n}"), std::string::npos) << t;
  EXPECT_NE(t.find("{s}FONTE SUBLINHADA{/s}"), std::string::npos) << t;
  EXPECT_NE(t.find("TESTE DE ACENTOS. ÁÉÍÓÚáéíóú"), std::string::npos) << t;
  EXPECT_NE(t.find("{corte_total}"), std::string::npos) << t;

  // No port: the failure in a box.
  op_->Configuracao.cbxPorta.clear();
  op_->TestarPosPrinter();
  ASSERT_EQ(tela_.erros.size(), 1u);
  EXPECT_EQ(tela_.erros[0], "Falha ao ativar a Impressora\r\nPorta não definida");
}

}  // namespace

#pragma GCC diagnostic pop
