/*
 * Checks a document's XML signature in two stages: the signing certificate's dates are read with
 * OpenSSL, then xmlsec verifies the signature and the chain to the CA loaded by the constructor.
 * The dates come first because xmlsec's verdict is reduced here to yes or no. The key manager,
 * created once per object, serves each call to Verificar, which parses its own copy of the
 * document.
 */
#include "sefaz-double/SignatureCheck.h"

#include <xmlsec/crypto.h>
#include <xmlsec/errors.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>

#include <mutex>
#include <stdexcept>

#include "platform/dfe/Certificate.h"
#include "platform/dfe/OpenSslSupport.h"
#include "platform/dfe/XmlSupport.h"

namespace morvela::sefaz {
namespace {

// The double answers with a rejection code; xmlsec's own report on stderr would only be noise.
void SemMensagens(const char*, int, const char*, const char*, const char*, int, const char*) {}

void IniciarXmlsec() {
  static std::once_flag once;
  // Runs once per process; if it throws, the flag stays unset and the next constructor tries
  // again.
  std::call_once(once, [] {
    dfe::GarantirLibXml();
    if (xmlSecInit() < 0 || xmlSecCheckVersion() != 1 || xmlSecCryptoAppInit(nullptr) < 0 || xmlSecCryptoInit() < 0)
      throw std::runtime_error("xmlsec não inicializou");
    xmlSecErrorsSetCallback(&SemMensagens);
  });
}

xmlSecKeysMngrPtr Gerenciador(void* p) { return static_cast<xmlSecKeysMngrPtr>(p); }

}  // namespace

VerificadorAssinatura::VerificadorAssinatura(const std::string& caConfiavelPem) {
  IniciarXmlsec();
  xmlSecKeysMngrPtr mngr = xmlSecKeysMngrCreate();
  if (mngr == nullptr || xmlSecCryptoAppDefaultKeysMngrInit(mngr) < 0 ||
      xmlSecCryptoAppKeysMngrCertLoad(mngr, caConfiavelPem.c_str(), xmlSecKeyDataFormatPem, xmlSecKeyDataTypeTrusted) <
          0) {
    // The destructor does not run when the constructor throws, so the manager is released here.
    if (mngr) xmlSecKeysMngrDestroy(mngr);
    throw std::runtime_error("CA confiável não carregou: " + caConfiavelPem);
  }
  gerenciador_ = mngr;
}

VerificadorAssinatura::~VerificadorAssinatura() { xmlSecKeysMngrDestroy(Gerenciador(gerenciador_)); }

ResultadoAssinatura VerificadorAssinatura::Verificar(const std::string& documento, std::string& motivo,
                                                     std::string* cnpjAssinante) const {
  // Emptied first, so no CNPJ of an earlier call survives a document without a readable
  // certificate.
  if (cnpjAssinante) cnpjAssinante->clear();
  std::string erro;
  dfe::XmlDocPtr doc = dfe::LerXml(documento, erro);
  if (!doc) {
    motivo = erro;
    return ResultadoAssinatura::Invalida;
  }
  xmlNodePtr raiz = xmlDocGetRootElement(doc.get());
  xmlNodePtr assinatura = xmlSecFindNode(raiz, xmlSecNodeSignature, xmlSecDSigNs);
  if (assinatura == nullptr) {
    motivo = "Assinatura ausente";
    return ResultadoAssinatura::Invalida;
  }
  // The certificate's validity first, so one expired or not valid yet gets its own answer.
  if (xmlNodePtr cert = xmlSecFindNode(assinatura, xmlSecNodeX509Certificate, xmlSecDSigNs)) {
    std::string der;
    // A certificate that cannot be decoded is not judged here; the verification below decides.
    if (dfe::Base64Decodificar(dfe::TextoDoNo(cert), der)) {
      const auto* p = reinterpret_cast<const unsigned char*>(der.data());
      dfe::X509Ptr x(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
      // Filled before anything is verified: the CNPJ is proven only when the result is Valida.
      if (x && cnpjAssinante) *cnpjAssinante = dfe::CnpjDoCertificado(x.get());
      // The comparison gives a negative number for a past time, a positive one for a future time
      // and 0 on error, so an unreadable date matches neither test.
      if (x && X509_cmp_current_time(X509_get0_notAfter(x.get())) < 0) {
        motivo = "Certificado vencido";
        return ResultadoAssinatura::CertificadoForaDaValidade;
      }
      if (x && X509_cmp_current_time(X509_get0_notBefore(x.get())) > 0) {
        motivo = "Certificado ainda não válido";
        return ResultadoAssinatura::CertificadoForaDaValidade;
      }
    }
  }
  const xmlChar* ids[] = {reinterpret_cast<const xmlChar*>("Id"), nullptr};
  // The signature's reference points to an element by its Id, and without a DTD libxml2 does not
  // know that this attribute is an identifier; unregistered, the reference would not be found.
  xmlSecAddIDs(doc.get(), raiz, ids);
  xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(Gerenciador(gerenciador_));
  // A result of 0 or more only says that the processing finished; status tells whether the
  // signature matched.
  const bool ok = ctx && xmlSecDSigCtxVerify(ctx, assinatura) >= 0 && ctx->status == xmlSecDSigStatusSucceeded;
  if (ctx) xmlSecDSigCtxDestroy(ctx);
  motivo = ok ? "" : "Assinatura não confere";
  return ok ? ResultadoAssinatura::Valida : ResultadoAssinatura::Invalida;
}

}  // namespace morvela::sefaz
