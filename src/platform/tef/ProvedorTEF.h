#pragma once
// The provider driver under the TEF library layer: it talks to the card provider's client and
// hands back its responses; the library keeps the sale's responses, the confirmations and the
// events. One driver per provider kind.
//
// Include as: #include "platform/tef/ProvedorTEF.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/tef/PinPadTEF.h"
#include "platform/tef/TEFTipos.h"

namespace morvela::tef {

// What a driver may ask of the library while a transaction runs.
struct EventosProvedor {
  std::function<void(const std::string&)> GravarLog;
  // Called while waiting (at least 4 times a second); true: the operator asked to cancel.
  std::function<bool(TPdkTEFAPIOperacaoAPI)> EsperarOperacao;
  std::function<void(const std::string&, TPdkTEFTela, int)> ExibirMensagem;
  // The index chosen, -1 cancelled, -2 back.
  std::function<int(const std::string&, const std::vector<std::string>&, int)> PerguntarMenu;
  // The answer, or kRespostaCancelar / kRespostaVoltar.
  std::function<std::string(const TPdkTEFDefinicaoCampo&)> PerguntarCampo;
  std::function<void(const std::string&)> ExibirQRCode;
};

// Settings a driver uses.
struct ConfiguracaoProvedor {
  std::string DiretorioTrabalho;       // the exchange folder of the file driver
  int TempoEsperaStatusMs = 7000;      // the provider's acknowledgement of a request
  int TempoEsperaRespostaMs = 0;       // the response after the acknowledgement (0: no limit)
  int TempoEsperaInterrupcaoMs = 600;  // the provider's answer to an interruption
  int IntervaloLeituraMs = 100;        // polling of the exchange folder
  std::string NomeAplicacao, VersaoAplicacao, NomeSoftwareHouse;
};

// One operation asked of the provider.
struct PedidoTransacao {
  std::string Header = "CRT";  // CRT, CNC, ADM
  std::string DocumentoVinculado;
  Currency Valor;
  TPdkTEFModalidadePagamento Modalidade = TPdkTEFModalidadePagamento::tefmpNaoDefinido;
  TPdkTEFCartoesAceitos Cartoes;
  TPdkTEFModalidadeFinanciamento Financiamento = TPdkTEFModalidadeFinanciamento::tefmfNaoDefinido;
  int Parcelas = 0;
  // CNC: the transaction to cancel.
  std::string Rede, NSU, DataHoraTransacao;
  // Further fields of the request, as the driver spells them.
  std::vector<std::pair<std::string, std::string>> Extras;
};

class ProvedorTEF {
 public:
  virtual ~ProvedorTEF() = default;
  virtual std::string Nome() const = 0;
  virtual void Inicializar(const ConfiguracaoProvedor& config, EventosProvedor eventos) = 0;
  virtual void DesInicializar() = 0;
  // Runs the operation. A denial, an interruption or a time-out is a response with Sucesso
  // false and the reason in TextoEspecialOperador; ErroTEF when the provider cannot be reached
  // or its answer cannot be read.
  virtual TPdkTEFResp Transacao(const PedidoTransacao& pedido) = 0;
  // Sends the confirmation (CNF, `confirmar`) or the undo (NCN) of a response waiting for it.
  virtual void Finalizar(const TPdkTEFResp& resposta, bool confirmar) = 0;
  // Responses approved and neither confirmed nor undone, left by an earlier run.
  virtual std::vector<TPdkTEFResp> Pendentes() = 0;
  // Forgets a pending response settled otherwise (its card cancelled): no undo is sent for it.
  virtual void EsquecePendente(long long /*id*/) {}
  // Asks the provider whether it is running (the communication test); ErroTEF when it is not.
  virtual void TesteComunicacao() { throw ErroTEF("Teste de comunicação não disponível neste provedor TEF"); }
  // One PIN-pad tool through the provider's client.
  virtual RespostaPinPad PinPad(const PedidoPinPad&) { throw ErroTEF(kPinPadIndisponivel); }
};

// The driver of a provider kind; the kinds that need a vendor's client library throw
// ErroTEF(kProvedorIndisponivel).
std::unique_ptr<ProvedorTEF> CriaProvedor(TPdkTEFModelo modelo);

}  // namespace morvela::tef
