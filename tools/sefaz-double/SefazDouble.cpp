/*
 * Runs an HTTPS server whose single POST handler hands each request to Atender, which records it,
 * applies the chosen failure, checks the SOAP request and only then calls the service registered
 * for the path. The callers' threads and the server's share the switches, routes and last request
 * under mutex_, while mutexServico_ lets one service run at a time. Two failures live in the
 * listening socket or the TLS set-up, so choosing or leaving them stops or restarts the server;
 * the others are read per request. The port found by the first bind is kept for later starts.
 */
#include "sefaz-double/SefazDouble.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "sefaz-double/ConexoesAbertas.h"
#include "sefaz-double/SoapEnvelope.h"

namespace morvela::sefaz {
namespace {

// OpenSSL accepts at most 32 bytes here; these are 19 without the terminating NUL.
constexpr unsigned char kContextoSessao[] = "morvela-sefaz-duplo";

// As the verify callback, answering 0 fails the check whatever the certificate, and so ends the
// handshake.
int RecusarTodos(int, X509_STORE_CTX*) { return 0; }

std::string Minusculas(std::string s) {
  // The unsigned char parameter matters: tolower is undefined for the negative values a plain char
  // may hold.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The action parameter of a SOAP 1.2 content type ("application/soap+xml; charset=utf-8; action=\"...\"").
std::string AcaoDoContentType(const std::string& contentType) {
  const std::string minusculo = Minusculas(contentType);
  // The lower-case copy serves only to find the parameter; the value is cut from the original at
  // the same offset, because Atender compares the action with its case.
  auto p = minusculo.find("action=");
  if (p == std::string::npos) return {};
  p += 7;
  if (p < contentType.size() && contentType[p] == '"') {
    const auto fim = contentType.find('"', p + 1);
    return contentType.substr(p + 1, fim == std::string::npos ? std::string::npos : fim - p - 1);
  }
  // Without a later semicolon the count wraps to a huge number and substr stops at the end of the
  // text.
  return contentType.substr(p, contentType.find(';', p) - p);
}

}  // namespace

std::optional<Falha> FalhaPorNome(const std::string& nome) {
  static const std::map<std::string, Falha> kNomes = {{"nenhuma", Falha::Nenhuma},
                                                      {"atraso", Falha::Atraso},
                                                      {"recusar-conexao", Falha::RecusarConexao},
                                                      {"recusar-tls", Falha::RecusarTls},
                                                      {"http500", Falha::Http500},
                                                      {"http403", Falha::Http403},
                                                      {"corpo-vazio", Falha::CorpoVazio},
                                                      {"sem-resultado", Falha::SemResultado},
                                                      {"malformada", Falha::RespostaMalformada},
                                                      {"lixo", Falha::Lixo},
                                                      {"cortada", Falha::RespostaCortada}};
  const auto it = kNomes.find(nome);
  if (it == kNomes.end()) return std::nullopt;
  return it->second;
}

SefazDuplo::SefazDuplo(ConfiguracaoDuplo configuracao)
    : configuracao_(std::move(configuracao)), conexoes_(std::make_unique<ConexoesAbertas>()) {
  porta_ = configuracao_.porta;
}

// The server's thread and handler use this object, so they must be gone before its members are.
SefazDuplo::~SefazDuplo() { Parar(); }

void SefazDuplo::RegistrarServico(const std::string& caminho, Servico servico) {
  std::lock_guard lock(mutex_);
  servicos_[caminho] = std::move(servico);
}

std::string SefazDuplo::Url(const std::string& caminho) const {
  return "https://" + configuracao_.host + ":" + std::to_string(porta_) + caminho;
}

std::string SefazDuplo::UltimoEnvelope() const {
  std::lock_guard lock(mutex_);
  return ultimoEnvelope_;
}

std::string SefazDuplo::UltimoSoapAction() const {
  std::lock_guard lock(mutex_);
  return ultimoSoapAction_;
}

void SefazDuplo::Iniciar() {
  {
    std::lock_guard lock(mutex_);
    // Left true after an earlier stop, the flag would end every Atraso hold at once.
    parando_ = false;
  }
  IniciarServidor();
}

void SefazDuplo::Parar() {
  {
    std::lock_guard lock(mutex_);
    // Set and announced before PararServidor, whose join would otherwise wait until the held
    // requests had served their whole delay.
    parando_ = true;
  }
  acordar_.notify_all();
  PararServidor();
}

void SefazDuplo::DefinirFalha(Falha falha, std::chrono::milliseconds atraso) {
  Falha anterior;
  {
    std::lock_guard lock(mutex_);
    anterior = falha_;
    falha_ = falha;
    atraso_ = atraso;
  }
  // Wakes the held requests; each leaves only if the failure is no longer Atraso.
  acordar_.notify_all();
  const auto precisaReiniciar = [](Falha f) { return f == Falha::RecusarConexao || f == Falha::RecusarTls; };
  // Going from Atraso to Http500 only changes the switch; going from RecusarTls to Http500 needs a
  // new TLS context, hence a restart. Choosing the same failure again keeps the running server.
  if (precisaReiniciar(falha) || precisaReiniciar(anterior)) {
    if (falha == anterior) return;
    PararServidor();
    if (falha != Falha::RecusarConexao) IniciarServidor();
  }
}

bool SefazDuplo::EsperarAtendidas(int n, std::chrono::milliseconds limite) const {
  std::unique_lock lock(mutex_);
  // atendidas_ is never reset, not even by a restart, so n is a total since construction and not a
  // number of further requests.
  return atendida_.wait_for(lock, limite, [&] { return atendidas_ >= n; });
}

void SefazDuplo::IniciarServidor() {
  if (servidor_) return;
  const ConfiguracaoDuplo c = configuracao_;
  bool recusarTls;
  {
    // Read once under the lock: the TLS set-up keeps this value for the whole life of the server.
    std::lock_guard lock(mutex_);
    recusarTls = falha_ == Falha::RecusarTls;
  }
  ConexoesAbertas* conexoes = conexoes_.get();
  // A false from this callback leaves the server invalid, which the is_valid check below turns
  // into an exception.
  auto servidor = std::make_unique<httplib::SSLServer>([c, recusarTls, conexoes](SSL_CTX& ctx) {
    SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(&ctx, c.certificadoServidor.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(&ctx, c.chaveServidor.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(&ctx) != 1 || SSL_CTX_load_verify_locations(&ctx, c.caClientes.c_str(), nullptr) != 1)
      return false;
    // These are the CA names sent to the client with the certificate request; the context takes
    // ownership of the list.
    SSL_CTX_set_client_CA_list(&ctx, SSL_load_client_CA_file(c.caClientes.c_str()));
    // No client certificate from the CA, no connection: as the tax authorities do.
    SSL_CTX_set_verify(&ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, recusarTls ? &RecusarTodos : nullptr);
    // A client that reconnects resumes its TLS session; with peer verification on, OpenSSL refuses to resume a
    // session without a session-id context and aborts the handshake.
    SSL_CTX_set_session_id_context(&ctx, kContextoSessao, sizeof kContextoSessao - 1);
    conexoes->Acompanhar(ctx);
    return true;
  });
  if (!servidor->is_valid()) throw std::runtime_error("duplo da SEFAZ: certificado do servidor não carregou");
  // Replies leave at once instead of waiting for the client's delayed acknowledgement.
  servidor->set_tcp_nodelay(true);
  // At least 1, since a negative setting would become an enormous size_t.
  servidor->set_keep_alive_max_count(static_cast<size_t>(std::max(1, c.requisicoesPorConexao)));
  // The pattern takes every path, so that an unknown route reaches Atender and gets a SOAP Fault
  // with its 404.
  servidor->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    int status = 200;
    std::string corpo, tipo = "application/soap+xml; charset=utf-8";
    Atender(req.path, req.body, req.get_header_value("Content-Type"), status, corpo, tipo);
    {
      std::lock_guard lock(mutex_);
      // Counted after the service's work but before the reply is written: EsperarAtendidas does
      // not promise that the client has received anything.
      ++atendidas_;
    }
    atendida_.notify_all();
    res.status = status;
    res.set_content(corpo, tipo.c_str());
  });
  if (porta_ == 0) {
    // Storing the port given makes the next start take the other branch and bind the same one, so
    // a Url handed out earlier stays right.
    porta_ = servidor->bind_to_any_port(configuracao_.host);
    if (porta_ <= 0) throw std::runtime_error("duplo da SEFAZ: porta não disponível");
  } else if (!servidor->bind_to_port(configuracao_.host, porta_)) {
    throw PortaIndisponivel("duplo da SEFAZ: porta " + std::to_string(porta_) + " não disponível");
  }
  httplib::SSLServer* s = servidor.get();
  servidor_ = std::move(servidor);
  thread_ = std::thread([s] { s->listen_after_bind(); });
  // stop() is ignored until the loop runs, so a stop right after a start would be lost: wait for it.
  for (int i = 0; i < 2000 && !s->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void SefazDuplo::PararServidor() {
  if (!servidor_) return;
  // The order matters: stop ends the accept loop, closing the connections frees workers waiting on
  // idle clients, and only then can the join return and the server be destroyed.
  servidor_->stop();
  // Going down closes the connections clients keep between calls, as a real server's end does.
  conexoes_->FecharTodas();
  if (thread_.joinable()) thread_.join();
  servidor_.reset();
}

void SefazDuplo::DefinirFormaResposta(const std::string& caminho, FormaResposta forma) {
  std::lock_guard lock(mutex_);
  formas_[caminho] = forma;
}

void SefazDuplo::Atender(const std::string& caminho, const std::string& corpo, const std::string& contentType,
                         int& status, std::string& resposta, std::string& tipo) {
  // Counted on arrival, so a request still held by Atraso already shows here, though not in
  // atendidas_.
  ++recebidas_;
  Servico servico;
  Falha falha;
  const std::string acao = AcaoDoContentType(contentType);
  {
    std::unique_lock lock(mutex_);
    ultimoEnvelope_ = corpo;
    ultimoSoapAction_ = acao;
    // This copy decides the request's fate: one held by Atraso and released by choosing Http500 is
    // still served normally.
    falha = falha_;
    if (falha == Falha::Atraso) {
      // The wait gives up mutex_ meanwhile, so DefinirFalha and other requests can get in.
      acordar_.wait_for(lock, atraso_, [this] { return parando_ || falha_ != Falha::Atraso; });
    }
    auto it = servicos_.find(caminho);
    // Checked before the failures are applied, so an unknown path gets 404 even while Http500 is
    // chosen.
    if (it == servicos_.end()) {
      status = 404;
      resposta = EnvelopeFalha("soap:Sender", "Serviço inexistente: " + caminho);
      return;
    }
    // A copy, so the handler can run later without mutex_ and a new registration does not disturb
    // this request.
    servico = it->second;
  }
  switch (falha) {
    case Falha::Http500:
      status = 500;
      resposta = EnvelopeFalha("soap:Receiver", "Erro interno do servidor");
      return;
    case Falha::Http403:
      status = 403;
      tipo = "text/html";
      resposta = "<html><head><title>403 Forbidden</title></head><body><h1>Forbidden</h1></body></html>";
      return;
    // Status stays at the 200 set by the caller, as in the other cases that do not change it.
    case Falha::CorpoVazio: resposta.clear(); return;
    case Falha::SemResultado:
      resposta =
          "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
          "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body/></soap:Envelope>";
      return;
    case Falha::RespostaMalformada:
      resposta =
          "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg>"
          "<retConsStatServ><cStat>10";
      return;
    case Falha::Lixo: {
      // A proxy's binary page: a NUL and bytes that are no UTF-8 among a few words.
      static constexpr char kLixo[] = "\x1f\x8b\x08\x00 ERRO 0x2F3 \xff\xfe sessao expirada \x01\x02";
      // The explicit length is needed because of the NUL inside; the -1 drops only the terminator.
      resposta.assign(kLixo, sizeof(kLixo) - 1);
      return;
    }
    // RespostaCortada passes here too, since the service must do its work before the reply is cut.
    default: break;
  }
  if (Minusculas(contentType).find("application/soap+xml") == std::string::npos) {
    status = 415;
    resposta = EnvelopeFalha("soap:Sender", "Tipo de conteúdo não suportado: " + contentType);
    return;
  }
  CorpoSoap corpoSoap;
  std::string erro;
  if (!ExtrairCorpo(corpo, corpoSoap, erro)) {
    status = 400;
    resposta = EnvelopeFalha("soap:Sender", erro);
    return;
  }
  const bool zipado = corpoSoap.elemento == "nfeDadosMsgZip";
  // With operacao "Op" the action must be the wsdl, a slash and "Op", or "OpZIP" for a zipped
  // request.
  const std::string acaoEsperada = servico.wsdl + "/" + servico.operacao + (zipado ? "ZIP" : "");
  // A zipped request depends on aceitaZip alone; elementoCorpo is compared only for a plain one.
  if ((zipado && !servico.aceitaZip) || (!zipado && corpoSoap.elemento != servico.elementoCorpo)) {
    status = 400;
    resposta = EnvelopeFalha("soap:Sender", "Elemento inesperado no corpo: " + corpoSoap.elemento);
    return;
  }
  if (acao != acaoEsperada) {
    status = 500;
    resposta = EnvelopeFalha("soap:Sender", "Ação SOAP não reconhecida: '" + acao + "'");
    return;
  }
  if (corpoSoap.namespaceElemento != servico.wsdl) {
    status = 500;
    resposta = EnvelopeFalha(
        "soap:Sender", "Namespace de " + corpoSoap.elemento + " incorreto: '" + corpoSoap.namespaceElemento + "'");
    return;
  }
  PedidoServico pedido;
  pedido.zipado = zipado;
  if (zipado) {
    if (!DescompactarBase64Gzip(corpoSoap.texto, pedido.documento)) {
      status = 400;
      resposta = EnvelopeFalha("soap:Sender", "Conteúdo compactado inválido");
      return;
    }
  } else if (corpoSoap.documento.empty()) {
    status = 400;
    resposta = EnvelopeFalha("soap:Sender", "Elemento nfeDadosMsg sem conteúdo");
    return;
  } else {
    pedido.documento = corpoSoap.documento;
  }
  FormaResposta forma = FormaResposta::Padrao;
  {
    // Read after any hold, so a shape chosen while the request waited applies to it.
    std::lock_guard lock(mutex_);
    if (const auto f = formas_.find(caminho); f != formas_.end()) forma = f->second;
  }
  // Separate from mutex_, so the switches and getters do not wait for a running handler. The clock
  // starts after this lock, leaving the wait for another request's turn out of tempoServicos_.
  std::lock_guard lockServico(mutexServico_);
  const auto inicio = std::chrono::steady_clock::now();
  resposta = EnvelopeResposta(servico.wsdl, servico.tratar(pedido), forma);
  // The authority did its work; the client gets only the first half of what it answered.
  if (falha == Falha::RespostaCortada) resposta.resize(resposta.size() / 2);
  tempoServicos_ +=
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - inicio).count();
}

}  // namespace morvela::sefaz
