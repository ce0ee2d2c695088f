/*
 * Holds one set of certificate and transport settings and runs signing, hashing and SOAP posts
 * with them. The setters here drop the open certificate when a value really changes, and
 * CertificadoAtual opens it again on the next use, so signing, key hashes, the Cert getters and
 * the TLS client side share one certificate. mutexCert_ guards only that shared pointer; the
 * settings and the codes of the last request are read and written without it. Signature and schema
 * checks need no certificate.
 */
#include "platform/dfe/DFeSSL.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/dfe/CnpjCheck.h"
#include "platform/dfe/SchemaValidator.h"
#include "platform/dfe/XmlSignature.h"
#include "platform/types/Clock.h"

namespace morvela::dfe {
namespace {

// An empty MORVELA_HOME counts as unset. When the link to the executable cannot be read, the
// result is ".", so the certificate folder then depends on the working directory.
std::string PastaBase() {
  if (const char* home = std::getenv("MORVELA_HOME"); home && *home) return home;
  std::error_code erro;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", erro);
  return erro ? std::string(".") : exe.parent_path().string();
}

}  // namespace

TDFeSSL::TDFeSSL() = default;
TDFeSSL::~TDFeSSL() = default;

// Gives up only this object's reference: a caller still holding the pointer from CertificadoAtual
// keeps a usable certificate.
void TDFeSSL::Invalidar() {
  std::lock_guard lock(mutexCert_);
  certificado_.reset();
}

void TDFeSSL::SetArquivoPFX(const std::string& v) {
  // Setting the same value again must not close the certificate: a reopened one is a new pointer,
  // which DefinirCertificadoCliente takes as a change and answers by closing the kept connection.
  if (v != arquivoPFX_) {
    arquivoPFX_ = v;
    Invalidar();
  }
}
void TDFeSSL::SetDadosPFX(const std::string& v) {
  if (v != dadosPFX_) {
    dadosPFX_ = v;
    Invalidar();
  }
}
void TDFeSSL::SetNumeroSerie(const std::string& v) {
  if (v != numeroSerie_) {
    numeroSerie_ = v;
    Invalidar();
  }
}
void TDFeSSL::SetSenha(const std::string& v) {
  if (v != senha_) {
    senha_ = v;
    Invalidar();
  }
}
void TDFeSSL::SetPastaCertificados(const std::string& v) {
  if (v != pastaCertificados_) {
    pastaCertificados_ = v;
    Invalidar();
  }
}

std::string TDFeSSL::PastaCertificados() const {
  if (!pastaCertificados_.empty()) return pastaCertificados_;
  return (std::filesystem::path(PastaBase()) / "Certificados").string();
}

// Opens the certificate even when one is already loaded. The new one is built in a local first, so
// if opening throws, certificado_ keeps what it had.
void TDFeSSL::CarregarCertificado() {
  std::shared_ptr<const Certificado> novo;
  if (!dadosPFX_.empty()) {
    novo = std::make_shared<const Certificado>(Certificado::DePkcs12(dadosPFX_, senha_, "DadosPFX"));
  } else if (!arquivoPFX_.empty()) {
    novo = std::make_shared<const Certificado>(Certificado::DeArquivoPkcs12(arquivoPFX_, senha_));
  } else if (!numeroSerie_.empty()) {
    // The dfe:: prefix is needed because inside this class the plain name PastaCertificados means
    // the member function, not the folder type.
    novo = std::make_shared<const Certificado>(dfe::PastaCertificados(PastaCertificados()).Abrir(numeroSerie_, senha_));
  } else if (!urlPFX_.empty()) {
    throw EPdkDFeException("Carregamento do certificado por URL não suportado: informe ArquivoPFX ou NumeroSerie");
  } else {
    throw EPdkDFeException("Certificado não informado.");
  }
  // Locked only for the swap, so file reading and decryption do not hold up other threads.
  std::lock_guard lock(mutexCert_);
  certificado_ = std::move(novo);
}

void TDFeSSL::DescarregarCertificado() { Invalidar(); }

bool TDFeSSL::CertificadoCarregado() const {
  std::lock_guard lock(mutexCert_);
  return certificado_ != nullptr;
}

std::shared_ptr<const Certificado> TDFeSSL::CertificadoAtual() {
  {
    // The inner block releases the mutex before CarregarCertificado, which locks it again;
    // std::mutex is not recursive, so holding it across that call would deadlock.
    std::lock_guard lock(mutexCert_);
    if (certificado_) return certificado_;
  }
  CarregarCertificado();
  std::lock_guard lock(mutexCert_);
  return certificado_;
}

// Each of these getters may open the certificate, and so may raise the loading errors.
std::chrono::system_clock::time_point TDFeSSL::CertDataVenc() { return CertificadoAtual()->DataVenc(); }
std::chrono::system_clock::time_point TDFeSSL::CertDataInicio() { return CertificadoAtual()->DataInicio(); }
std::string TDFeSSL::CertNumeroSerie() { return CertificadoAtual()->NumeroSerie(); }
std::string TDFeSSL::CertSubjectName() { return CertificadoAtual()->SubjectName(); }
std::string TDFeSSL::CertRazaoSocial() { return CertificadoAtual()->RazaoSocial(); }
std::string TDFeSSL::CertCNPJ() { return CertificadoAtual()->CNPJ(); }
std::string TDFeSSL::CertIssuerName() { return CertificadoAtual()->IssuerName(); }

void TDFeSSL::VerificarValidadeCertificado() {
  const auto agora = morvela::clock::Now();
  const auto venc = CertDataVenc();
  // Both limits are inclusive: an instant equal to the end or to the start still passes.
  if (agora > venc)
    throw EPdkDFeExceptionCertificadoForaDaValidade("Data de Validade do Certificado já expirou: " +
                                                    FormatarData(venc));
  const auto inicio = CertDataInicio();
  if (agora < inicio)
    throw EPdkDFeExceptionCertificadoForaDaValidade("Certificado Digital ainda não é válido: válido a partir de " +
                                                    FormatarData(inicio));
}

void TDFeSSL::ValidarCNPJCertificado(const std::string& CNPJDocumento) {
  // CertCNPJ runs before the comparison, so the certificate must open even for a CPF emitter,
  // which the check itself would let through.
  ConferirCNPJCertificado(CNPJDocumento, CertCNPJ());
}

std::vector<TDFeCertificadoInfo> TDFeSSL::LerCertificadosStore() {
  return dfe::PastaCertificados(PastaCertificados()).Listar(senha_);
}

std::string TDFeSSL::Assinar(const std::string& ConteudoXML, const std::string& docElement,
                             const std::string& infElement, const std::string& SignatureNode,
                             const std::string& SelectionNamespaces, const std::string& IdSignature,
                             const std::string& IdAttr) {
  // The hook edits this copy, so its changes are what gets signed while the caller's text stays as
  // it was. SignatureNode and SelectionNamespaces go to the hook and nowhere else.
  std::string conteudo = ConteudoXML;
  if (onAntesDeAssinar_)
    onAntesDeAssinar_(conteudo, docElement, infElement, SignatureNode, SelectionNamespaces, IdSignature);
  OpcoesAssinatura opcoes;
  opcoes.docElement = docElement;
  opcoes.infElement = infElement;
  opcoes.idSignature = IdSignature;
  if (!IdAttr.empty()) opcoes.atributoId = IdAttr;
  // The temporary shared pointer lives until AssinarXml returns, so a setting changed meanwhile
  // cannot free the certificate in use.
  return AssinarXml(conteudo, opcoes, *CertificadoAtual());
}

bool TDFeSSL::VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro, const std::string& infElement,
                                  const std::string& /*SignatureNode*/, const std::string& /*SelectionNamespaces*/,
                                  const std::string& /*IdSignature*/, const std::string& IdAttr) {
  // MsgErro is overwritten on success too, with an empty text.
  MsgErro = VerificarAssinaturaXml(ConteudoXML, infElement, IdAttr.empty() ? std::string("Id") : IdAttr);
  return MsgErro.empty();
}

bool TDFeSSL::Validar(const std::string& ConteudoXML, const std::string& ArqSchema, std::string& MsgErro) {
  return ValidarContraSchema(ConteudoXML, ArqSchema, MsgErro);
}

std::string TDFeSSL::CalcHash(const std::string& AValue, TSSLDgst Digest, TSSLHashOutput Saida, bool Assina) {
  // Only a signature opens the certificate; a plain digest works with none configured.
  const std::string bytes =
      Assina ? AssinarComChave(AValue, Digest, CertificadoAtual()->ChavePrivada()) : CalcularDigest(AValue, Digest);
  return FormatarSaida(bytes, Saida);
}

std::string TDFeSSL::Enviar(std::string& ConteudoXML, const std::string& AURL, const std::string& ASoapAction,
                            const std::string& AMimeType, const std::string& AAuthorizationHeader,
                            bool AValidateReturnCode) {
  // Cleared first, so a certificate that fails to open below does not leave the codes of an
  // earlier request behind.
  httpResultCode_ = 0;
  internalErrorCode_ = 0;
  conexoesNovas_ = 0;
  // Both calls compare with what the transport already holds, so repeating them per request keeps
  // the connection open.
  transporte_.Configurar(http_);
  transporte_.DefinirCertificadoCliente(useCertificateHTTP_ ? CertificadoAtual() : nullptr);
  const RespostaHttp resposta =
      transporte_.Post({AURL, ConteudoXML, AMimeType, ASoapAction, AAuthorizationHeader, {}, {}});
  // Stored before any throw, so the getters still tell the codes after a failure.
  httpResultCode_ = static_cast<int>(resposta.httpCode);
  internalErrorCode_ = resposta.timeOut ? kErroTimeOut : resposta.curlCode;
  conexoesNovas_ = resposta.conexoesNovas;

  const bool falhaRede = resposta.curlCode != 0;
  // With the check on, 202 passes while 204 or 500 raises; with it off, a 500 returns its body. A
  // network failure raises either way.
  const bool falhaHttp = AValidateReturnCode && (httpResultCode_ < 200 || httpResultCode_ > 202);
  if (falhaRede || falhaHttp) {
    const std::string texto = "Erro Interno: " + std::to_string(internalErrorCode_) +
                              "\r\nErro HTTP: " + std::to_string(httpResultCode_) + "\r\nURL: " + AURL + "\r\n" +
                              resposta.erro + "\r\n" + resposta.corpo;
    // Tested first so that callers can catch a time-out apart from other failures.
    if (resposta.timeOut) throw EPdkDFeExceptionTimeOut(texto);
    throw EPdkDFeException(texto);
  }
  return resposta.corpo;
}

}  // namespace morvela::dfe
