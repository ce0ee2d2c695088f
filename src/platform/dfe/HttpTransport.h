#pragma once
// HTTPS POST (or GET) through libcurl: TLS 1.2 or newer, the server's certificate always verified (against the system's
// CA store or a configured bundle), the client certificate given from memory, optional proxy. One handle is kept
// so consecutive requests reuse the connection; requests are serialised by the transport's own lock.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dfe/Certificate.h"

namespace morvela::dfe {

enum class TSSLType { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_TLSv1_2, LT_TLSv1_3, LT_SSHv2 };

struct ConfiguracaoHttp {
  int timeOutMs = 5000;
  TSSLType sslType = TSSLType::LT_TLSv1_2;
  std::string proxyHost, proxyPort, proxyUser, proxyPass;
  std::string arquivoCA;  // PEM bundle of trusted authorities; empty: the system's store
  std::string pastaCA;    // folder of hashed CA certificates; empty: none besides the above
  bool verificarServidor = true;
  // Largest reply body taken in; a longer one ends the exchange with a clear error instead of filling memory.
  std::size_t limiteCorpoBytes = kLimiteCorpoPadrao;
  static constexpr std::size_t kLimiteCorpoPadrao = 8 * 1024 * 1024;
  bool operator==(const ConfiguracaoHttp&) const = default;
};

struct PedidoHttp {
  std::string url;
  std::string corpo;
  std::string mimeType;  // empty: "application/soap+xml; charset=utf-8"
  std::string soapAction;
  std::string authorization;
  std::string metodo;                   // "GET" or empty for POST (the body is then sent)
  std::vector<std::string> cabecalhos;  // further "Name: value" header lines
};

struct RespostaHttp {
  std::string corpo;
  long httpCode = 0;
  int curlCode = 0;  // 0 when the exchange completed
  bool timeOut = false;
  std::string erro;                 // libcurl's description of a failure, or the HTTP status text
  long conexoesNovas = 0;           // connections opened for this request (0: an open one was reused)
  bool corpoExcedeuLimite = false;  // the reply was longer than ConfiguracaoHttp::limiteCorpoBytes
};

class TransporteHttp {
 public:
  TransporteHttp();
  ~TransporteHttp();
  TransporteHttp(const TransporteHttp&) = delete;
  TransporteHttp& operator=(const TransporteHttp&) = delete;

  // A change closes the kept connection, so the next request runs with the new values.
  void Configurar(const ConfiguracaoHttp& configuracao);
  // Certificate presented to the server (nullptr: none).
  void DefinirCertificadoCliente(std::shared_ptr<const Certificado> certificado);

  // Never raises for network failures: they come back in the answer's fields.
  RespostaHttp Enviar(const PedidoHttp& pedido);
  RespostaHttp Post(const PedidoHttp& pedido) { return Enviar(pedido); }

 private:
  struct Estado;
  std::mutex mutex_;
  std::unique_ptr<Estado> estado_;
};

}  // namespace morvela::dfe
