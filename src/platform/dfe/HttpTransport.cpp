#include "platform/dfe/HttpTransport.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cctype>
#include <new>
#include <string_view>

#include "platform/dfe/DFeExceptions.h"

namespace morvela::dfe {

// Owners of libcurl handles; outside the anonymous namespace because TransporteHttp::Estado holds one.
struct CurlFree {
  void operator()(CURL* c) const noexcept { curl_easy_cleanup(c); }
};
struct SlistFree {
  void operator()(curl_slist* l) const noexcept { curl_slist_free_all(l); }
};
using CurlPtr = std::unique_ptr<CURL, CurlFree>;
using SlistPtr = std::unique_ptr<curl_slist, SlistFree>;

namespace {

void GarantirCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Adds a header line; the list stays whole when libcurl cannot grow it.
void Acrescentar(SlistPtr& lista, const std::string& linha) {
  curl_slist* nova = curl_slist_append(lista.get(), linha.c_str());
  if (!nova) throw std::bad_alloc();
  lista.release();
  lista.reset(nova);
}

// Where the reply body goes, with its limit. A callback returning less than it
// was given makes libcurl end the exchange (CURLE_WRITE_ERROR).
struct DestinoCorpo {
  std::string* corpo;
  std::size_t limite;
  bool excedeu = false;
  bool semMemoria = false;
};

// libcurl callbacks never let an exception through its C frames.
size_t GuardarCorpo(char* dados, size_t tamanho, size_t n, void* destino) noexcept {
  auto& d = *static_cast<DestinoCorpo*>(destino);
  const size_t bytes = tamanho * n;
  if (bytes > d.limite || d.corpo->size() > d.limite - bytes) {
    d.excedeu = true;
    return 0;
  }
  try {
    d.corpo->append(dados, bytes);
  } catch (...) {
    d.semMemoria = true;
    return 0;
  }
  return bytes;
}

// Keeps the reason phrase of the last status line ("HTTP/1.1 500 Internal Server Error").
size_t GuardarCabecalho(char* dados, size_t tamanho, size_t n, void* destino) noexcept {
  try {
    std::string_view linha(dados, tamanho * n);
    if (linha.rfind("HTTP/", 0) == 0) {
      while (!linha.empty() && (linha.back() == '\r' || linha.back() == '\n')) linha.remove_suffix(1);
      auto& status = *static_cast<std::string*>(destino);
      const auto p1 = linha.find(' ');
      const auto p2 = p1 == std::string_view::npos ? p1 : linha.find(' ', p1 + 1);
      status = p2 == std::string_view::npos ? std::string() : std::string(linha.substr(p2 + 1));
    }
    return tamanho * n;
  } catch (...) {
    return 0;
  }
}

bool MimeSoap12(const std::string& mime) {
  std::string m = mime;
  std::transform(m.begin(), m.end(), m.begin(), [](unsigned char c) { return std::tolower(c); });
  return m.find("application/soap+xml") != std::string::npos;
}

}  // namespace

struct TransporteHttp::Estado {
  CurlPtr curl;
  ConfiguracaoHttp configuracao;
  std::shared_ptr<const Certificado> certificado;

  void Fechar() noexcept { curl.reset(); }

  // Hands the client certificate, its key and the chain to the TLS context of each new connection, straight
  // from memory: no key file is written anywhere.
  static CURLcode ConfigurarTls(CURL*, void* sslCtx, void* dados) noexcept {
    try {
      auto* estado = static_cast<Estado*>(dados);
      auto* ctx = static_cast<SSL_CTX*>(sslCtx);
      if (const auto& c = estado->certificado) {
        if (SSL_CTX_use_certificate(ctx, c->Cert()) != 1 || SSL_CTX_use_PrivateKey(ctx, c->ChavePrivada()) != 1)
          return CURLE_SSL_CERTPROBLEM;
        for (const auto& x : c->Cadeia()) SSL_CTX_add1_chain_cert(ctx, x.get());
      }
      return CURLE_OK;
    } catch (...) {
      return CURLE_SSL_CERTPROBLEM;
    }
  }

  void Abrir() {
    if (curl) return;
    GarantirCurl();
    curl.reset(curl_easy_init());
    if (!curl) throw EPdkDFeException("Erro ao iniciar a biblioteca HTTP");
    CURL* curl = this->curl.get();
    const auto& c = configuracao;
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    const long versao = c.sslType == TSSLType::LT_TLSv1_3 ? CURL_SSLVERSION_TLSv1_3 : CURL_SSLVERSION_TLSv1_2;
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, versao);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, c.verificarServidor ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, c.verificarServidor ? 2L : 0L);
    if (!c.arquivoCA.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, c.arquivoCA.c_str());
    if (!c.pastaCA.empty()) curl_easy_setopt(curl, CURLOPT_CAPATH, c.pastaCA.c_str());
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &Estado::ConfigurarTls);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, this);
    if (c.proxyHost.empty()) {
      curl_easy_setopt(curl, CURLOPT_PROXY, "");  // no proxy from the environment either
    } else {
      const std::string proxy = c.proxyPort.empty() ? c.proxyHost : c.proxyHost + ":" + c.proxyPort;
      curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
      if (!c.proxyUser.empty()) {
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, c.proxyUser.c_str());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, c.proxyPass.c_str());
      }
    }
    AplicarTempoLimite();
  }

  // The time-out of the next exchange; a change keeps the open connection.
  void AplicarTempoLimite() {
    const long timeOut = std::max(1, configuracao.timeOutMs);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, timeOut);
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, timeOut);
  }
};

TransporteHttp::TransporteHttp() : estado_(std::make_unique<Estado>()) {}
TransporteHttp::~TransporteHttp() = default;

void TransporteHttp::Configurar(const ConfiguracaoHttp& configuracao) {
  std::lock_guard lock(mutex_);
  if (configuracao == estado_->configuracao) return;
  ConfiguracaoHttp semTempo = configuracao;
  semTempo.timeOutMs = estado_->configuracao.timeOutMs;
  const bool soOTempo = semTempo == estado_->configuracao;
  estado_->configuracao = configuracao;
  // A shorter or longer time-out (the service status asks with its own) applies to the kept connection.
  if (soOTempo && estado_->curl)
    estado_->AplicarTempoLimite();
  else if (!soOTempo)
    estado_->Fechar();
}

void TransporteHttp::DefinirCertificadoCliente(std::shared_ptr<const Certificado> certificado) {
  std::lock_guard lock(mutex_);
  if (certificado == estado_->certificado) return;
  estado_->certificado = std::move(certificado);
  estado_->Fechar();
}

RespostaHttp TransporteHttp::Enviar(const PedidoHttp& pedido) {
  std::lock_guard lock(mutex_);
  RespostaHttp resposta;
  DestinoCorpo destino{&resposta.corpo, estado_->configuracao.limiteCorpoBytes};
  std::string status;
  char erro[CURL_ERROR_SIZE] = {0};

  std::string mime = pedido.mimeType.empty() ? std::string("application/soap+xml; charset=utf-8") : pedido.mimeType;
  SlistPtr cabecalhos;
  if (!pedido.soapAction.empty() && MimeSoap12(mime)) {
    mime += "; action=\"" + pedido.soapAction + "\"";
  } else if (!pedido.soapAction.empty()) {
    Acrescentar(cabecalhos, "SOAPAction: \"" + pedido.soapAction + "\"");
  }
  Acrescentar(cabecalhos, "Content-Type: " + mime);
  Acrescentar(cabecalhos, "Expect:");
  if (!pedido.authorization.empty()) Acrescentar(cabecalhos, "Authorization: " + pedido.authorization);
  for (const std::string& linha : pedido.cabecalhos) Acrescentar(cabecalhos, linha);

  const auto envia = [&] {
    estado_->Abrir();
    CURL* curl = estado_->curl.get();
    curl_easy_setopt(curl, CURLOPT_URL, pedido.url.c_str());
    if (pedido.metodo == "GET") {
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
      curl_easy_setopt(curl, CURLOPT_POST, 1L);
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, pedido.corpo.data());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(pedido.corpo.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cabecalhos.get());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &GuardarCorpo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &destino);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &GuardarCabecalho);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &status);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erro);
    const CURLcode c = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &resposta.httpCode);
    curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &resposta.conexoesNovas);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    return c;
  };
  CURLcode codigo = envia();
  // libcurl sends a request again on a fresh connection when a kept one turns out closed by the server before any
  // answer, but it counts those retries over the whole life of its handle and never resets the count: after five
  // such closures, however far apart, the next one fails at once ("Connection died, tried 5 times before giving
  // up") without trying a new connection. That one is sent again here, once, on a new handle, as libcurl would have.
  if (codigo == CURLE_SEND_ERROR && resposta.conexoesNovas == 0 && resposta.httpCode == 0 && resposta.corpo.empty() &&
      !destino.excedeu && !destino.semMemoria) {
    estado_->Fechar();
    erro[0] = 0;
    status.clear();
    codigo = envia();
  }
  cabecalhos.reset();

  resposta.curlCode = static_cast<int>(codigo);
  resposta.timeOut = codigo == CURLE_OPERATION_TIMEDOUT;
  resposta.corpoExcedeuLimite = destino.excedeu;
  if (destino.excedeu) {
    resposta.corpo.clear();
    resposta.erro = "Resposta do servidor maior que o limite de " + std::to_string(destino.limite) +
                    " bytes; a resposta foi descartada.";
    estado_->Fechar();
  } else if (destino.semMemoria) {
    resposta.corpo.clear();
    resposta.erro = "Memória insuficiente para receber a resposta do servidor.";
    estado_->Fechar();
  } else if (codigo != CURLE_OK) {
    resposta.erro = erro[0] ? std::string(erro) : std::string(curl_easy_strerror(codigo));
    // A failed connection may be half-open: start the next request on a fresh one.
    estado_->Fechar();
  } else {
    resposta.erro = status.empty() ? "HTTP " + std::to_string(resposta.httpCode) : status;
  }
  return resposta;
}

}  // namespace morvela::dfe
