#pragma once
// The TEF library layer: the settings of the automation, the provider driver chosen by
// `Modelo`, the responses of the sale, the confirmations and undos, the pending transactions
// and the events through which the provider talks to the screen.
//
//   TPdkTEFAPI tef;
//   tef.Modelo = TPdkTEFModelo::tefTXT;
//   tef.DadosTerminal.DiretorioTrabalho = "/var/lib/tef";
//   tef.QuandoPerguntarMenu = ...;
//   tef.Inicializar();
//   if (tef.EfetuarPagamento("123", valor, tefmpCartao, cartoes) && tef.UltimaRespostaTEF().TransacaoAprovada()) ...
//   tef.FinalizarTransacoesPendentes(tefstsSucessoManual);
//
// Include as: #include "platform/tef/TPdkTEFAPI.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/tef/ProvedorTEF.h"

namespace morvela::tef {

struct TPdkTEFDadosAutomacao {
  bool AutoAtendimento = false;
  bool ImprimeViaClienteReduzida = false;
  bool SuportaDesconto = true;
  bool SuportaSaque = true;
  std::string NomeSoftwareHouse, CNPJSoftwareHouse, NomeAplicacao, VersaoAplicacao, MensagemPinPad;
};
struct TPdkTEFDadosEstabelecimento {
  std::string RazaoSocial, CNPJ;
};
struct TPdkTEFDadosTerminal {
  std::string CodTerminal, CodEmpresa, CodFilial, PortaPinPad, EnderecoServidor, ParamComunicacao;
  TPdkTEFAmbiente Ambiente = TPdkTEFAmbiente::ambNaoDefinido;
  bool GravarLogTEF = false;
  // The file-exchange provider's folder.
  std::string DiretorioTrabalho;
};

class TPdkTEFAPI {
 public:
  TPdkTEFAPI();
  ~TPdkTEFAPI();
  TPdkTEFAPI(const TPdkTEFAPI&) = delete;
  TPdkTEFAPI& operator=(const TPdkTEFAPI&) = delete;

  // --- settings (copied into the driver by Inicializar) ----------------------------------
  TPdkTEFModelo Modelo = TPdkTEFModelo::tefApiNenhum;
  std::string ArqLOG;  // empty: no log file
  TPdkTEFTratamentoPendente TratamentoTransacaoPendente = TPdkTEFTratamentoPendente::tefpenConfirmar;
  TPdkTEFTratamentoInicializacao TratamentoTransacaoInicializacao =
      TPdkTEFTratamentoInicializacao::tefopiProcessarPendentes;
  bool ConfirmarTransacaoAutomaticamente = true;
  TPdkTEFExibicaoQRCode ExibicaoQRCode = TPdkTEFExibicaoQRCode::qrapiAuto;
  TPdkTEFDadosAutomacao DadosAutomacao;
  TPdkTEFDadosEstabelecimento DadosEstabelecimento;
  TPdkTEFDadosTerminal DadosTerminal;
  // Waiting limits of the file exchange (tests shorten them).
  ConfiguracaoProvedor Tempos;

  // --- events ------------------------------------------------------------------------------
  // A log line; `tratado` false (the default) also writes it to ArqLOG.
  std::function<void(const std::string& linha, bool& tratado)> QuandoGravarLog;
  std::function<void(TPdkTEFAPIOperacaoAPI, bool& cancelar)> QuandoEsperarOperacao;
  std::function<void(const std::string&, TPdkTEFTela, int tempoMs)> QuandoExibirMensagem;
  std::function<void(const std::string& titulo, const std::vector<std::string>& opcoes, int& itemSelecionado)>
      QuandoPerguntarMenu;
  std::function<void(const TPdkTEFDefinicaoCampo&, std::string& resposta, bool& validado, bool& cancelado)>
      QuandoPerguntarCampo;
  std::function<void(const std::string& dados)> QuandoExibirQRCode;
  // A pending transaction found; the handler resolves it with ResolverTransacaoPendente.
  std::function<void(TPdkTEFResp& resposta, const std::string& erro)> QuandoDetectarTransacaoPendente;
  std::function<void(TPdkTEFResp& resposta)> QuandoFinalizarOperacao;
  std::function<void(TPdkTEFResp& resposta, TPdkTEFStatusTransacao status)> QuandoFinalizarTransacao;
  // A payment about to be confirmed (before its CNF goes out): from here on the provider may
  // hold it charged whether or not the confirmation's answer comes back.
  // False refuses the confirmation: the card is undone (its record could not be kept).
  std::function<bool(const TPdkTEFResp& resposta)> AntesDeConfirmarPagamento;
  // Whether the sale of a pending transaction left by an earlier run was stored: true confirms it,
  // false undoes it, nullopt (or no handler) leaves it to the pending-transaction settings.
  std::function<std::optional<bool>(const TPdkTEFResp& resposta)> VendaDaTransacaoPendente;
  // A confirmation went out and was never acknowledged: the card is held as confirmed.
  std::function<void(const TPdkTEFResp& resposta)> QuandoConfirmacaoSemResposta;

  // --- operations --------------------------------------------------------------------------
  // Creates and starts the driver, then deals with the transactions an earlier run left
  // pending. ErroTEF (kProvedorIndisponivel for a provider that needs a vendor library).
  void Inicializar();
  void DesInicializar();
  bool Inicializado() const noexcept { return provedor_ != nullptr; }
  ProvedorTEF& TEF();

  // True when the call ran (UltimaRespostaTEF holds the provider's answer); false when the
  // provider could not be reached or answered nonsense (the reason in the last response's
  // TextoEspecialOperador).
  bool EfetuarPagamento(const std::string& identificacao, Currency valor,
                        TPdkTEFModalidadePagamento modalidade = TPdkTEFModalidadePagamento::tefmpNaoDefinido,
                        TPdkTEFCartoesAceitos cartoes = {},
                        TPdkTEFModalidadeFinanciamento financiamento = TPdkTEFModalidadeFinanciamento::tefmfNaoDefinido,
                        int parcelas = 0);
  // Cancels an earlier transaction of the provider (CNC). The provider's answer stays in UltimoCancelamento
  // (a refusal's reason in its TextoEspecialOperador).
  bool CancelarTransacao(const std::string& rede, const std::string& nsu, const std::string& dataHora, Currency valor);
  const TPdkTEFResp& UltimoCancelamento() const noexcept { return cancelamento_; }

  // An administrative operation: the communication test asks only whether the provider is
  // running; tefopAdministrativo opens the provider's own menu. Returns as EfetuarPagamento.
  bool EfetuarAdministrativa(TPdkTEFOperacao operacao, const std::string& identificacao = {});

  // --- PIN pad, through the provider's client (ErroTEF when it offers none) -----------------
  bool VerificarPresencaPinPad();
  void ExibirMensagemPinPad(const std::string& texto);
  // The datum typed; empty when none was typed in time.
  std::string ObterDadoPinPad(TPdkTEFDadoPinPad dado, int tempoEsperaMs, int minimo = 0, int maximo = 0);
  // The option chosen (0-based); -1 when none.
  int MenuPinPad(const std::string& titulo, const std::vector<std::string>& opcoes, int tempoEsperaMs);
  void CarregarImagemPinPad(const std::string& nome, const std::string& arquivoPng);
  void ExibirImagemPinPad(const std::string& nome);

  const TPdkTEFResp& UltimaRespostaTEF() const noexcept { return ultima_; }
  std::vector<TPdkTEFResp>& RespostasTEF() noexcept { return respostas_; }
  const std::vector<TPdkTEFResp>& RespostasTEF() const noexcept { return respostas_; }
  TPdkTEFResp* AcharResposta(const std::string& rede, const std::string& nsu, const std::string& finalizacao);
  void LimparRespostasTEF() { respostas_.clear(); }

  // Ends one transaction of the sale: a success confirms it (CNF), any other status undoes it
  // (NCN, or CNC when it was already confirmed).
  void FinalizarTransacao(const std::string& rede, const std::string& nsu, const std::string& finalizacao,
                          TPdkTEFStatusTransacao status);
  // Ends every transaction of the sale that is not ended yet; with an error status also
  // cancels those already confirmed.
  void FinalizarTransacoesPendentes(TPdkTEFStatusTransacao status);
  // Resolves the pending transaction given to QuandoDetectarTransacaoPendente.
  void ResolverTransacaoPendente(TPdkTEFStatusTransacao status);
  // Undoes or cancels every transaction of the sale and every one left pending in the
  // working folder.
  void CancelarOuEstornarTransacoesDiretorioTrabalho();
  // Forgets the pending response of a card settled otherwise (cancelled after its confirmation).
  void EsquecePendente(const std::string& rede, const std::string& nsu);

  void GravarLog(const std::string& linha);

 private:
  EventosProvedor EventosDoDriver();
  void TrataPendentes(bool naInicializacao);
  void Finaliza(TPdkTEFResp& r, TPdkTEFStatusTransacao status);
  void ConfirmaAnteriores();
  void Desfaz(TPdkTEFResp& r);
  // Settles a pending transaction by its sale (VendaDaTransacaoPendente); false when it cannot tell.
  bool DecidePelaVenda(TPdkTEFResp& r);
  RespostaPinPad PinPad(const PedidoPinPad& p);

  std::unique_ptr<ProvedorTEF> provedor_;
  TPdkTEFResp ultima_;
  TPdkTEFResp cancelamento_;
  std::vector<TPdkTEFResp> respostas_;
  std::optional<TPdkTEFResp> pendente_;  // the one being resolved
  bool decidindoPendente_ = false;
};

}  // namespace morvela::tef
