#pragma once
// The SmartTEF REST client. Each call authenticates (obtaining a store token from the integrator's
// credentials when the configuration has none), sends one request and decodes the reply.
//
// A reply the service gives with an error body comes back as a result with `sucesso` false and
// the error object's JSON text; this client raises `FalhaSmartTEF` itself only when the
// credentials are refused, a store token cannot be obtained, a payment identifier is empty, or the
// exchange fails without any reply. Resource paths and JSON shapes: tools/smarttef-double/README.md.
//
// Include as: #include "platform/smarttef/TPdkSmartTEF.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/types/Currency.h"

namespace morvela::dfe {
class TransporteHttp;
}

namespace morvela::smarttef {

class FalhaSmartTEF : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Credentials and connection. Never logged: the client's errors name no value of these.
struct ConfiguracaoSmartTEF {
  std::string GWTokenIntegrador, CNPJIntegrador, GWTokenLoja, CNPJLoja, JWTTokenIntegrador, JWTTokenLoja;
  std::string ProxyHost, ProxyPort, ProxyUser, ProxyPass;
};

// Where the service is: its base address ("https://host[:port]") and, for a private authority,
// the PEM bundle that verifies it (empty: the system's store).
struct EnderecoSmartTEF {
  std::string url;
  std::string arquivoCA;
  int timeOutMs = 30000;
};

// Order status codes of the service.
enum class StatusOrdem {
  Nenhum,
  PDT,
  SOL_EST,
  CAN_ERP,
  PROC_PAG,
  PROC_EST,
  CNC,
  REJ_PAG,
  REJ_EST,
  EST,
  IMP,
  REJ,
  PROC
};
StatusOrdem StatusDoCodigo(const std::string& codigo);  // an unknown code gives Nenhum
std::string CodigoDoStatus(StatusOrdem s);              // Nenhum gives ""

enum class TipoPagamento { Nenhum, Credito, Debito, PIX, Voucher, Outros };
TipoPagamento TipoDoCodigo(const std::string& codigo);
std::string CodigoDoTipo(TipoPagamento t);  // "CREDIT" ... ; Nenhum gives ""

struct PedidoOrdem {
  Currency valor;
  int parcelas = 1;
  int userId = 0;
  std::string serialPOS;
  std::string tipoOrdem = "CRD_UNICO";  // "NRM" or "CRD_UNICO"
  TipoPagamento tipo = TipoPagamento::Credito;
  std::string tipoJuros;  // "F_CLIENT" or "F_STORE"; empty: not sent
  std::string cpf, nome;  // the extras
};

// One card of an order (the query's list).
struct CartaoOrdem {
  StatusOrdem status = StatusOrdem::Nenhum;
  std::string paymentIdentifier, nsuHost, codigoAutorizacao, bandeira, acquirerCNPJ;
  TipoPagamento tipo = TipoPagamento::Nenhum;
  int parcelas = 0;       // 0: absent
  bool temValor = false;  // "value" present and readable
  Currency valor;
};

struct RespostaOrdem {
  bool sucesso = false;
  std::string json;  // the reply's text (on failure: the error object's)
  std::string erroJSON;
  std::string paymentIdentifier;
  StatusOrdem status = StatusOrdem::Nenhum;
  std::vector<CartaoOrdem> cartoes;  // the query's list; creation: its one order
};

struct RespostaConsulta {
  bool sucesso = false;
  std::string json;
  std::string erroJSON;
};

class TPdkSmartTEF {
 public:
  explicit TPdkSmartTEF(EnderecoSmartTEF endereco = {});
  ~TPdkSmartTEF();
  TPdkSmartTEF(const TPdkSmartTEF&) = delete;
  TPdkSmartTEF& operator=(const TPdkSmartTEF&) = delete;

  ConfiguracaoSmartTEF Config;
  const EnderecoSmartTEF& Endereco() const noexcept { return endereco_; }

  // Succeeds only when the service answers "201 Created".
  RespostaOrdem CriarOrdem(const PedidoOrdem& pedido);
  RespostaOrdem ConsultarOrdem(const std::string& paymentIdentifier);
  RespostaOrdem CancelarOrdem(const std::string& paymentIdentifier);
  RespostaOrdem EstornarOrdem(const std::string& paymentIdentifier);
  RespostaConsulta ListarTerminais();
  RespostaConsulta ListarUsuarios();
  RespostaConsulta ConsultarLoja();

 private:
  struct Troca;
  Troca Enviar(const std::string& metodo, const std::string& caminho, const std::string& corpo, bool daLoja);
  std::string TokenLoja();
  RespostaOrdem OrdemDe(const Troca& t, int codigoSucesso, bool lista);
  RespostaConsulta ConsultaDe(const Troca& t);

  EnderecoSmartTEF endereco_;
  std::unique_ptr<dfe::TransporteHttp> http_;
};

}  // namespace morvela::smarttef
