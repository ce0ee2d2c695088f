#pragma once
// Types of the TEF library layer: providers, statuses, modalities, the response of a
// transaction and the definition of a field the provider asks for.
//
// Include as: #include "platform/tef/TEFTipos.h"

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types/Currency.h"

namespace morvela::tef {

// Provider kinds, stored by ordinal ([TEF_API] GP).
enum class TPdkTEFModelo : int {
  tefApiNenhum = 0,
  tefApiPayGoWeb,
  tefApiCliSiTEF,
  tefApiElgin,
  tefStoneAutoTEF,
  tefAditumAPI,
  tefScopeAPI,
  tefDestaxaAPI,
  tefTPag,
  tefEquals,
  tefDirectPin,
  tefTXT,
};
// The ordinal as stored; out of range gives tefApiNenhum.
TPdkTEFModelo ModeloDeOrdinal(int ordinal);

// How a transaction ends.
enum class TPdkTEFStatusTransacao {
  tefstsSucessoAutomatico,
  tefstsSucessoManual,
  tefstsErroImpressao,
  tefstsErroDispesador,
  tefstsErroEnergia,
  tefstsErroDiverso,
};
inline bool StatusDeSucesso(TPdkTEFStatusTransacao s) {
  return s == TPdkTEFStatusTransacao::tefstsSucessoAutomatico || s == TPdkTEFStatusTransacao::tefstsSucessoManual;
}

enum class TPdkTEFModalidadePagamento {
  tefmpNaoDefinido,
  tefmpCartao,
  tefmpDinheiro,
  tefmpCheque,
  tefmpCarteiraVirtual
};
// The accepted cards of a payment (empty: any).
struct TPdkTEFCartoesAceitos {
  bool Credito = false, Debito = false, Voucher = false;
};
enum class TPdkTEFModalidadeFinanciamento {
  tefmfNaoDefinido,
  tefmfAVista,
  tefmfParceladoEmissor,
  tefmfParceladoEstabelecimento,
  tefmfPredatado,
};
// Administrative operations of the library.
enum class TPdkTEFOperacao { tefopTesteComunicacao, tefopAdministrativo };

enum class TPdkTEFTratamentoPendente { tefpenConfirmar, tefpenEstornar, tefpenPerguntar };
enum class TPdkTEFTratamentoInicializacao { tefopiNenhum, tefopiProcessarPendentes, tefopiCancelarOuEstornar };
enum class TPdkTEFAmbiente { ambNaoDefinido, ambHomologacao, ambProducao };
enum class TPdkTEFExibicaoQRCode { qrapiNaoSuportado, qrapiAuto, qrapiExibirPinPad, qrapiExibirAplicacao };
enum class TPdkTEFTela { telaTodas, telaOperador, telaCliente };
// What the library waits for while the provider works.
enum class TPdkTEFAPIOperacaoAPI { opapiFluxoAPI, opapiAguardaUsuario, opapiPinPadLerCartao, opapiLeituraQRCode };
std::string_view NomeOperacaoAPI(TPdkTEFAPIOperacaoAPI op);
enum class TPdkTEFTipoEntrada { tedApenasLeitura, tedNumerico, tedAlfabetico, tedAlfaNum, tedTodos };
enum class TPdkTEFParcelamento { parcNenhum, parcADM, parcLoja };
std::string_view NomeParcelamento(TPdkTEFParcelamento p);

// A field the provider asks the operator for.
struct TPdkTEFDefinicaoCampo {
  std::string TituloPergunta;
  std::string MascaraDeCaptura;
  std::string ValorInicial;
  TPdkTEFTipoEntrada TipoDeEntrada = TPdkTEFTipoEntrada::tedTodos;
  int TamanhoMinimo = 0;
  int TamanhoMaximo = 0;
  bool OcultarDadosDigitados = false;
  Currency ValorMinimo, ValorMaximo;  // zero: no limit (currency fields, in reais)
};

// Answers of a field prompt beyond the text typed.
inline constexpr std::string_view kRespostaCancelar = ":-1";
inline constexpr std::string_view kRespostaVoltar = ":-2";

// The response of one operation of the provider.
class TPdkTEFResp {
 public:
  std::string Header;  // "CRT" payment, "CNC" cancellation, "ADM" administrative
  long long ID = 0;    // control id of the request it answers
  bool Sucesso = false;
  std::string DocumentoVinculado;  // the sale identifier
  std::string NSU, Rede, CodigoAutorizacao, Finalizacao, NSUTransacaoCancelada;
  std::string TextoEspecialOperador, TextoEspecialCliente;
  std::string DataHoraTransacao;  // "DDMMYYYYHHMMSS" as the provider gives it
  Currency ValorTotal, Saque, Desconto;
  int QtdParcelas = 0;
  TPdkTEFParcelamento ParceladoPor = TPdkTEFParcelamento::parcNenhum;
  bool Credito = false, Debito = false;
  std::vector<std::string> ImagemComprovante1aVia, ImagemComprovante2aVia;
  // The provider waits for the confirmation (CNF) or the undo (NCN) of this transaction.
  bool Confirmar = false;
  // The confirmation was sent; `Desfeita` the undo or the cancellation.
  bool CNFEnviado = false;
  bool Desfeita = false;
  // The confirmation went out and its acknowledgement never came back: the provider may hold the
  // card charged, so it is treated as confirmed (kept in the sale, or cancelled when undone).
  bool ConfirmacaoSemResposta = false;
  struct {
    std::string CNPJCredenciadora;
  } NFCeSAT;
  // Every field as the provider wrote it, by "AAA-BBB" (for LeInformacao and the log).
  std::map<std::string, std::string> Campos;

  // A payment approved by the provider.
  bool TransacaoAprovada() const { return Sucesso && !Desfeita; }
  // A provider information item by its number (the "AAA" of "AAA-000"); empty when absent.
  std::string LeInformacao(int numero) const;
  void Clear() { *this = TPdkTEFResp(); }
};

// A failure of the TEF layer (provider not available, no answer, malformed file ...).
class ErroTEF : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A confirmation or undo (CNF/NCN) whose acknowledgement never came back. `entregue`: the
// provider took the request file (it may have acted on it); false: it never read it.
class ErroFinalizacaoSemResposta : public ErroTEF {
 public:
  ErroFinalizacaoSemResposta(const std::string& texto, bool entregue) : ErroTEF(texto), entregue_(entregue) {}
  bool Entregue() const noexcept { return entregue_; }

 private:
  bool entregue_;
};

// The text every provider that needs a vendor's closed client library gives.
inline constexpr const char* kProvedorIndisponivel = "Provedor TEF não disponível nesta instalação";

}  // namespace morvela::tef
