#include "platform/dfe/HttpTransport.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cctype>

#include "platform/dfe/DFeExceptions.h"

namespace morvela::dfe {
namespace {

void GarantirCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t GuardarCorpo(char* dados, size_t tamanho, size_t n, void* destino) {
  static_cast<std::string*>(destino)->append(dados, tamanho * n);
  return tamanho * n;
}

// Keeps the reason phrase of the last status line ("HTTP/1.1 500 Internal Server Error").
size_t GuardarCabecalho(char* dados, size_t tamanho, size_t n, void* destino) {
  std::string linha(dados, tamanho * n);
  if (linha.rfind("HTTP/", 0) == 0) {
    while (!linha.empty() && (linha.back() == '\r' || linha.back() == '\n')) linha.pop_back();
    auto& status = *static_cast<std::string*>(destino);
    const auto p1 = linha.find(' ');
    const auto p2 = p1 == std::string::npos ? p1 : linha.find(' ', p1 + 1);
    status = p2 == std::string::npos ? std::string() : linha.substr(p2 + 1);
  }
  return tamanho * n;
}

bool MimeSoap12(const std::string& mime) {
  std::string m = mime;
  std::transform(m.begin(), m.end(), m.begin(), [](unsigned char c) { return std::tolower(c); });
  return m.find("application/soap+xml") != std::string::npos;
}

}  // namespace

struct TransporteHttp::Estado {
  CURL* curl = nullptr;
  ConfiguracaoHttp configuracao;
  std::shared_ptr<const Certificado> certificado;

  ~Estado() { Fechar(); }
  void Fechar() {
    if (curl) curl_easy_cleanup(curl);
    curl = nullptr;
  }

  // Hands the client certificate, its key and the chain to the TLS context of each new connection, straight
  // from memory: no key file is written anywhere.
  static CURLcode ConfigurarTls(CURL*, void* sslCtx, void* dados) {
    auto* estado = static_cast<Estado*>(dados);
    auto* ctx = static_cast<SSL_CTX*>(sslCtx);
    if (const auto& c = estado->certificado) {
      if (SSL_CTX_use_certificate(ctx, c->Cert()) != 1 || SSL_CTX_use_PrivateKey(ctx, c->ChavePrivada()) != 1)
        return CURLE_SSL_CERTPROBLEM;
      for (const auto& x : c->Cadeia()) SSL_CTX_add1_chain_cert(ctx, x.get());
    }
    return CURLE_OK;
  }

  void Abrir() {
    if (curl) return;
    GarantirCurl();
    curl = curl_easy_init();
    if (!curl) throw EPdkDFeException("Erro ao iniciar a biblioteca HTTP");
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
    const long timeOut = std::max(1, c.timeOutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeOut);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeOut);
  }
};

TransporteHttp::TransporteHttp() : estado_(std::make_unique<Estado>()) {}
TransporteHttp::~TransporteHttp() = default;

void TransporteHttp::Configurar(const ConfiguracaoHttp& configuracao) {
  std::lock_guard lock(mutex_);
  if (configuracao == estado_->configuracao) return;
  estado_->configuracao = configuracao;
  estado_->Fechar();
}

void TransporteHttp::DefinirCertificadoCliente(std::shared_ptr<const Certificado> certificado) {
  std::lock_guard lock(mutex_);
  if (certificado == estado_->certificado) return;
  estado_->certificado = std::move(certificado);
  estado_->Fechar();
}

RespostaHttp TransporteHttp::Post(const PedidoHttp& pedido) {
  std::lock_guard lock(mutex_);
  estado_->Abrir();
  CURL* curl = estado_->curl;
  RespostaHttp resposta;
  std::string status;
  char erro[CURL_ERROR_SIZE] = {0};

  std::string mime = pedido.mimeType.empty() ? std::string("application/soap+xml; charset=utf-8") : pedido.mimeType;
  curl_slist* cabecalhos = nullptr;
  if (!pedido.soapAction.empty() && MimeSoap12(mime)) {
    mime += "; action=\"" + pedido.soapAction + "\"";
  } else if (!pedido.soapAction.empty()) {
    cabecalhos = curl_slist_append(cabecalhos, ("SOAPAction: \"" + pedido.soapAction + "\"").c_str());
  }
  cabecalhos = curl_slist_append(cabecalhos, ("Content-Type: " + mime).c_str());
  cabecalhos = curl_slist_append(cabecalhos, "Expect:");
  if (!pedido.authorization.empty())
    cabecalhos = curl_slist_append(cabecalhos, ("Authorization: " + pedido.authorization).c_str());

  curl_easy_setopt(curl, CURLOPT_URL, pedido.url.c_str());
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, pedido.corpo.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(pedido.corpo.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cabecalhos);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &GuardarCorpo);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &resposta.corpo);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &GuardarCabecalho);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &status);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, erro);

  const CURLcode codigo = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &resposta.httpCode);
  curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &resposta.conexoesNovas);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  curl_slist_free_all(cabecalhos);

  resposta.curlCode = static_cast<int>(codigo);
  resposta.timeOut = codigo == CURLE_OPERATION_TIMEDOUT;
  if (codigo != CURLE_OK) {
    resposta.erro = erro[0] ? std::string(erro) : std::string(curl_easy_strerror(codigo));
    // A failed connection may be half-open: start the next request on a fresh one.
    estado_->Fechar();
  } else {
    resposta.erro = status.empty() ? "HTTP " + std::to_string(resposta.httpCode) : status;
  }
  return resposta;
}

}  // namespace morvela::dfe
