#pragma once
// The TEF set-up form's rules without its widgets: the communication test of the chosen TEF
// manager, the receipt-printer test, the log pane, and the operation page's test operation
// (payments, confirmation, receipts, administrative menu, last-transaction cancellation and
// the PIN-pad tools) on its own TEF library, printer and record "Venda.ini". Nothing reaches
// the database. The form renders this model and gives it its dialogs through TelaTesteTEF.
//
//   OperacaoTesteTEF op(pasta / "Venda.ini", tela);
//   op.Configuracao = settingsFromTheControls;
//   op.TestarTEF();             // "TEF tefTXT ATIVO" or the failure, in a box
//   op.IrParaOperacaoTEF();     // saves, starts printer and library, "CAIXA LIVRE"
//   op.SetValorInicial(R(50));  op.EfetuarPagamento();
//
// Include as: #include "payment/tef/OperacaoTesteTEF.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/TefIniSettings.h"
#include "payment/record/VendaClass.h"
#include "payment/tef/PagamentoTEF.h"
#include "platform/devices/TPdkAbecsPinPad.h"
#include "platform/print/PosPrinter.h"
#include "platform/tef/TPdkTEFAPI.h"

namespace morvela::payment {

// What the set-up form's operations ask of the form beyond the payment screen's dialogs.
class TelaTesteTEF : public TelaTEF {
 public:
  virtual void Informa(const std::string& texto) = 0;
  enum class SimNaoIgnora { Sim, Nao, Ignora };
  virtual SimNaoIgnora PerguntaSimNaoIgnora(const std::string& texto) = 0;
};

// What each status of the test operation enables on the page.
struct EfeitoStatusTeste {
  TStatusVenda status;
  const char* texto;
  bool valores, administrativo, pagamentos, painelDireito, efetuarPagamento, numero;
  TTipoBotaoOperacao botao;
};
const EfeitoStatusTeste& EfeitoDoStatus(TStatusVenda s);

// The TEF library's provider kinds as the "Gerenciador TEF" list names them.
std::string NomeModeloTEF(int indice);

class OperacaoTesteTEF {
 public:
  // The kind the inclusion dialog of "Incluir" (and "Efetuar Pagamento") opens on.
  static constexpr const char* kTipoInicialIncluir = "05";

  OperacaoTesteTEF(std::filesystem::path arqVenda, TelaTesteTEF& tela);
  ~OperacaoTesteTEF();

  // The controls of the configuration page; the form copies them in before each operation.
  config::TefSetupSettings Configuracao;
  std::string PastaPrograma;
  std::string PastaTrocaPadrao;              // the exchange folder when "Endereço Servidor" is empty
  std::function<void()> GravarConfiguracao;  // the form's save of Config.ini
  devices::SerialSettings SerialImpressora;  // the printer's serial parameters (serial dialog)
  // The PIN pad that "Enviar Imagem" talks to directly (providers other than PayGoWeb and
  // Scope), and the serial ports its search tries, in order.
  devices::TPdkAbecsPinPad PdkAbecsPinPad1;
  std::function<std::vector<std::string>()> PortasSeriais;
  // A card transaction the provider cancelled here (the administrative menu's cancellation, "Cancelar Última"):
  // its network and NSU, so its sale's TEF row can say it was given back. Empty: nothing is told.
  std::function<void(const std::string& rede, const std::string& nsu)> CartaoCancelado;

  // --- configuration page ------------------------------------------------------------------
  void ConfigurarTEF();
  void AtivarTEF();
  void ConfigurarPosPrinter();
  void AtivarPosPrinter();
  void AtivarArquivoImpressao();
  void Ativar();
  void Desativar();
  // Page switch. IrParaOperacaoTEF throws when the library does not start (the page stays).
  void IrParaOperacaoTEF();
  void IrParaConfiguracao();
  bool PaginaOperacao() const { return paginaOperacao_; }
  // The page-switch button's caption: "Operaçoes" when the form opens, "Configuração" on the operation page,
  // "Operação TEF" once the operation page was left.
  const char* TextoMudarPagina() const {
    return paginaOperacao_ ? "Configuração" : (voltouDaOperacao_ ? "Operação TEF" : "Operaçoes");
  }
  // "Testar TEF": the communication test; the result in a box.
  void TestarTEF();
  // "Testar": the printer's fonts, ruler and accents; a failure in a box.
  void TestarPosPrinter();
  std::string NomeArquivoLog();
  std::string NomeArquivoImpressora();
  // The printer port search: the serial ports, the USB printers, then a network printer, a
  // printer shared by machine `maquina` and a file, as samples.
  std::vector<std::string> PortasImpressora(const std::string& maquina) const;

  // --- log and printout panes --------------------------------------------------------------
  std::vector<std::string> Log;
  void AdicionarLog(const std::string& linha);
  void LimparLog() { Log.clear(); }
  // Errors that reach the form: four lines in the log pane, no box.
  void TratarExcecao(const std::exception& e);
  // Runs a button's work; what it throws goes to TratarExcecao.
  void Executa(const std::function<void()>& trabalho);
  std::string Impressao;  // the printout pane
  std::string TituloImpressao = "Saída de Impressão";
  bool EnviarImpressora = true;  // "Enviar Impressora"
  bool SimularErroDocFiscal = false;
  void ImprimirTexto(const std::string& texto);
  void ImprimirPainel();  // "Imprimir": the whole pane as one job
  void LimparImpressao() { Impressao.clear(); }

  // --- operation page ----------------------------------------------------------------------
  TStatusVenda StatusVenda() const { return venda_.Status; }
  void SetStatusVenda(TStatusVenda s);
  TTipoBotaoOperacao TipoBotaoOperacao() const { return botao_; }
  std::string TextoStatus = "CAIXA LIVRE";
  std::string MensagemOperador, MensagemCliente;
  std::string QRCode;  // shown in place of the printout pane while not empty

  void SetValorInicial(Currency v);
  void SetDesconto(Currency v);
  void SetAcrescimo(Currency v);
  void EfetuarPagamento();  // "Efetuar Pagamento"
  void Incluir();
  void Excluir(int linhaGrade);  // the grid row (1 = the first payment)
  void CancelarPagamento(int indice);
  void CancelarVenda();
  void btOperacaoClick();
  void MenuAdministrativo();
  void CancelarUltima();
  void VerificarPresenca();
  void EnviarMensagem();
  void SolicitaCPF();
  // "Enviar Imagem": through the library for PayGoWeb and Scope, else straight to the PIN pad
  // found on the serial ports ("Porta do PinPad não encontrada" when none answers); the image is
  // the one the PIN pad lists as LOGO_PDV, else LOGO_PDV.png beside the program, loaded first.
  void EnviarImagem();
  void PerguntarMenu();

  // The payments grid: title row, then one row per payment, cancelled ones included.
  static constexpr std::array<const char*, 7> kTitulos = {"Item",   "Forma de Pagamento", "Valor", "NSU", "Rede",
                                                          "Status", "CNPJ Credenciadora"};
  static constexpr std::array<int, 7> kLarguras = {35, 150, 100, 110, 110, 100, 140};
  std::vector<std::array<std::string, 7>> LinhasPagamentos();

  TVenda& Venda() { return venda_; }
  tef::TPdkTEFAPI& TEF() { return tef_; }
  print::PosPrinter& Impressora() { return impressora_; }

 private:
  void LigaEventos();
  void IniciarOperacaoTEF();
  void EfetuarPagamentoTEF(const std::string& codigo, Currency valor);
  void FinalizarVenda();
  void ImprimirTodosComprovantes();
  void ImprimirComprovantes(const tef::TPdkTEFResp& r);
  bool PerguntarViaCliente();
  void ImprimirRelatorio(const std::string& texto);
  void AtualizarPagamentos();
  void CancelaUltimaResposta();
  std::string ProcuraPortaPinPad();
  void EnviaImagemAoPinPad(const std::filesystem::path& arquivo);
  void Grava();

  TVenda venda_;
  TelaTesteTEF& tela_;
  tef::TPdkTEFAPI tef_;
  print::PosPrinter impressora_;
  TTipoBotaoOperacao botao_ = TTipoBotaoOperacao::bopCancelarEsperaTEF;
  bool cancelado_ = false;
  bool paginaOperacao_ = false;
  bool voltouDaOperacao_ = false;
  std::optional<std::string> arquivoLog_, arquivoImpressao_;
};

}  // namespace morvela::payment
