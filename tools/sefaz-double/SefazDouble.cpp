#include "sefaz-double/SefazDouble.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <stdexcept>

#include "sefaz-double/SoapEnvelope.h"

namespace morvela::sefaz {

SefazDuplo::SefazDuplo(ConfiguracaoDuplo configuracao) : configuracao_(std::move(configuracao)) {
  porta_ = configuracao_.porta;
}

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
    parando_ = false;
  }
  IniciarServidor();
}

void SefazDuplo::Parar() {
  {
    std::lock_guard lock(mutex_);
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
  acordar_.notify_all();
  if (falha == Falha::RecusarConexao && anterior != Falha::RecusarConexao) PararServidor();
  if (falha != Falha::RecusarConexao && anterior == Falha::RecusarConexao) IniciarServidor();
}

void SefazDuplo::IniciarServidor() {
  if (servidor_) return;
  const ConfiguracaoDuplo c = configuracao_;
  auto servidor = std::make_unique<httplib::SSLServer>([c](SSL_CTX& ctx) {
    SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(&ctx, c.certificadoServidor.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(&ctx, c.chaveServidor.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(&ctx) != 1 || SSL_CTX_load_verify_locations(&ctx, c.caClientes.c_str(), nullptr) != 1)
      return false;
    SSL_CTX_set_client_CA_list(&ctx, SSL_load_client_CA_file(c.caClientes.c_str()));
    // No client certificate from the CA, no connection: as the tax authorities do.
    SSL_CTX_set_verify(&ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    return true;
  });
  if (!servidor->is_valid()) throw std::runtime_error("duplo da SEFAZ: certificado do servidor não carregou");
  servidor->Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
    int status = 200;
    std::string corpo;
    Atender(req.path, req.body, req.get_header_value("Content-Type"), status, corpo);
    res.status = status;
    res.set_content(corpo, "application/soap+xml; charset=utf-8");
  });
  if (porta_ == 0) {
    porta_ = servidor->bind_to_any_port(configuracao_.host);
    if (porta_ <= 0) throw std::runtime_error("duplo da SEFAZ: porta não disponível");
  } else if (!servidor->bind_to_port(configuracao_.host, porta_)) {
    throw std::runtime_error("duplo da SEFAZ: porta " + std::to_string(porta_) + " não disponível");
  }
  httplib::SSLServer* s = servidor.get();
  servidor_ = std::move(servidor);
  thread_ = std::thread([s] { s->listen_after_bind(); });
  // stop() is ignored until the loop runs, so a stop right after a start would be lost: wait for it.
  for (int i = 0; i < 2000 && !s->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void SefazDuplo::PararServidor() {
  if (!servidor_) return;
  servidor_->stop();
  if (thread_.joinable()) thread_.join();
  servidor_.reset();
}

void SefazDuplo::Atender(const std::string& caminho, const std::string& corpo, const std::string& contentType,
                         int& status, std::string& resposta) {
  ++recebidas_;
  Servico servico;
  Falha falha;
  {
    std::unique_lock lock(mutex_);
    ultimoEnvelope_ = corpo;
    const auto p = contentType.find("action=\"");
    ultimoSoapAction_ = p == std::string::npos ? std::string()
                                               : contentType.substr(p + 8, contentType.find('"', p + 8) - p - 8);
    falha = falha_;
    if (falha == Falha::Atraso) {
      acordar_.wait_for(lock, atraso_, [this] { return parando_ || falha_ != Falha::Atraso; });
    }
    auto it = servicos_.find(caminho);
    if (it == servicos_.end()) {
      status = 404;
      resposta = EnvelopeFalha("soap:Sender", "Serviço inexistente: " + caminho);
      return;
    }
    servico = it->second;
  }
  switch (falha) {
    case Falha::Http500:
      status = 500;
      resposta = EnvelopeFalha("soap:Receiver", "Erro interno do servidor");
      return;
    case Falha::CorpoVazio:
      resposta.clear();
      return;
    case Falha::RespostaMalformada:
      resposta = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg>"
                 "<retConsStatServ><cStat>10";
      return;
    default:
      break;
  }
  std::string documento, erro;
  if (!ExtrairDocumento(corpo, documento, erro)) {
    status = 400;
    resposta = EnvelopeFalha("soap:Sender", erro);
    return;
  }
  std::lock_guard lockServico(mutexServico_);
  resposta = EnvelopeResposta(servico.wsdl, servico.tratar(documento));
}

}  // namespace morvela::sefaz
