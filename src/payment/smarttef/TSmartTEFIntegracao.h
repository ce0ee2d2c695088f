#pragma once
// The one gateway of the program to the SmartTEF service: copies the configuration into the REST
// client before every call and turns each outcome into a flat result record the forms show,
// store and test. A refused call never raises (Sucesso false, the error JSON in MensagemErro and
// RespostaJSON); what the client raises itself (credentials refused, no store token, an empty
// payment identifier, no reply at all) passes through as smarttef::FalhaSmartTEF.
//
// Include as: #include "payment/smarttef/TSmartTEFIntegracao.h"

#include <string>

#include "platform/smarttef/TPdkSmartTEF.h"
#include "platform/types/Clock.h"
#include "platform/types/Currency.h"

namespace morvela::payment {

struct TSmartTEFConfig {
  std::string GWTokenIntegrador, CNPJIntegrador, GWTokenLoja, CNPJLoja, JWTTokenIntegrador, JWTTokenLoja;
  std::string ProxyHost, ProxyPort, ProxyUser, ProxyPass;
};

enum class TSmartTEFTipoPagamento { tpCredito, tpDebito, tpPIX, tpVoucher, tpOutros };
enum class TSmartTEFTipoOrdem { toNRM, toCRD_UNICO };
enum class TSmartTEFTipoJuros { tjCliente, tjLoja };

struct TResultadoPagamento {
  bool Sucesso = false;
  bool Aprovado = false;  // creation, query: concluded; cancel, refund: the request was accepted
  std::string Status;     // "APPROVED", "PENDING" ... (StatusParaTexto); empty when the reply had none
  std::string MensagemErro;
  std::string PaymentIdentifier, NSU, CodigoAutorizacao, Bandeira, TipoPagamento;
  int Parcelas = 0;
  Currency Valor;
  clock::LocalTime DataHora;  // when the call began
  std::string AcquirerCNPJ;
  std::string RespostaJSON;
};

struct TResultadoConsulta {
  bool Sucesso = false;
  std::string RespostaJSON;
  std::string MensagemErro;
};

std::string StatusParaTexto(smarttef::StatusOrdem s);
std::string TipoPagamentoParaTexto(smarttef::TipoPagamento t);
bool StatusAprovado(smarttef::StatusOrdem s);

class TSmartTEFIntegracao {
 public:
  explicit TSmartTEFIntegracao(smarttef::EnderecoSmartTEF endereco);

  TSmartTEFConfig Config;

  TResultadoPagamento CriarOrdem(Currency AValor, TSmartTEFTipoPagamento ATipo, int AParcelas,
                                 TSmartTEFTipoOrdem ATipoOrdem, TSmartTEFTipoJuros ATipoJuros,
                                 const std::string& ASerialPOS, int AUserID, const std::string& ACPFCNPJ,
                                 const std::string& ANomeCliente);
  TResultadoPagamento ConsultarOrdem(const std::string& APaymentIdentifier);
  TResultadoPagamento CancelarOrdem(const std::string& APaymentIdentifier);
  TResultadoPagamento EstornarOrdem(const std::string& APaymentIdentifier);
  TResultadoConsulta ListarTerminais();
  TResultadoConsulta ListarUsuarios();
  TResultadoConsulta ConsultarLoja();

 private:
  void AplicaConfiguracao();
  TResultadoPagamento PedidoSobreOrdem(const std::string& id, bool estorno);
  TResultadoConsulta Consulta(smarttef::RespostaConsulta (smarttef::TPdkSmartTEF::*chamada)());

  smarttef::TPdkSmartTEF cliente_;
};

}  // namespace morvela::payment
