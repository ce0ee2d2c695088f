#pragma once
// TDFeSSL: the signing and transport layer of the fiscal-document component. It holds the certificate settings
// (A1 file, bytes, or a serial number looked up in the certificate folder), signs and checks XML, validates
// against schemas, computes the QR-code and CSRT hashes and posts SOAP envelopes over HTTPS with the
// certificate. The certificate is opened once and kept until a certificate setting changes.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dfe/CertificateStore.h"
#include "platform/dfe/DFeExceptions.h"
#include "platform/dfe/Hashes.h"
#include "platform/dfe/HttpTransport.h"

namespace morvela::dfe {

class TDFeSSL {
 public:
  using TAntesDeAssinar = std::function<void(std::string& ConteudoXML, const std::string& docElement,
                                             const std::string& infElement, const std::string& SignatureNode,
                                             const std::string& SelectionNamespaces, const std::string& IdSignature)>;

  TDFeSSL();
  ~TDFeSSL();
  TDFeSSL(const TDFeSSL&) = delete;
  TDFeSSL& operator=(const TDFeSSL&) = delete;

  // ---- certificate settings (a change closes the certificate; the next use opens it again)
  // Source order: DadosPFX, else ArquivoPFX, else NumeroSerie searched in PastaCertificados.
  void SetArquivoPFX(const std::string& v);
  const std::string& ArquivoPFX() const { return arquivoPFX_; }
  void SetDadosPFX(const std::string& v);
  const std::string& DadosPFX() const { return dadosPFX_; }
  // Loading from a URL is not offered; the value is kept for the settings.
  void SetURLPFX(const std::string& v) { urlPFX_ = v; }
  const std::string& URLPFX() const { return urlPFX_; }
  void SetNumeroSerie(const std::string& v);
  const std::string& NumeroSerie() const { return numeroSerie_; }
  // The password is kept only in memory and appears in no message or log.
  void SetSenha(const std::string& v);
  // Folder of *.pfx / *.p12 files searched by serial number; empty: "Certificados" under the program's base
  // folder (MORVELA_HOME, else the executable's folder).
  void SetPastaCertificados(const std::string& v);
  std::string PastaCertificados() const;
  void SetNameSpaceURI(const std::string& v) { nameSpaceURI_ = v; }
  const std::string& NameSpaceURI() const { return nameSpaceURI_; }

  // ---- transport settings
  void SetProxyHost(const std::string& v) { http_.proxyHost = v; }
  void SetProxyPort(const std::string& v) { http_.proxyPort = v; }
  void SetProxyUser(const std::string& v) { http_.proxyUser = v; }
  void SetProxyPass(const std::string& v) { http_.proxyPass = v; }
  const std::string& ProxyHost() const { return http_.proxyHost; }
  const std::string& ProxyPort() const { return http_.proxyPort; }
  const std::string& ProxyUser() const { return http_.proxyUser; }
  void SetTimeOut(int ms) { http_.timeOutMs = ms; }
  int TimeOut() const { return http_.timeOutMs; }
  // Kept for the settings; requests always run on the caller's thread with the HTTP library's time-out.
  void SetTimeOutPorThread(bool v) { timeOutPorThread_ = v; }
  bool TimeOutPorThread() const { return timeOutPorThread_; }
  // TLS 1.3 asks for TLS 1.3; every other value gives TLS 1.2 or newer (older protocols are not offered).
  void SetSSLType(TSSLType v) { http_.sslType = v; }
  TSSLType SSLType() const { return http_.sslType; }
  // Trusted authorities for the server's certificate: a PEM bundle and/or a hashed folder; empty: the system's.
  void SetArquivoCA(const std::string& v) { http_.arquivoCA = v; }
  const std::string& ArquivoCA() const { return http_.arquivoCA; }
  void SetPastaCA(const std::string& v) { http_.pastaCA = v; }
  // On by default; turning it off is for diagnosis only.
  void SetVerificarCertificadoServidor(bool v) { http_.verificarServidor = v; }
  bool VerificarCertificadoServidor() const { return http_.verificarServidor; }
  void SetUseCertificateHTTP(bool v) { useCertificateHTTP_ = v; }
  bool UseCertificateHTTP() const { return useCertificateHTTP_; }

  void SetOnAntesDeAssinar(TAntesDeAssinar f) { onAntesDeAssinar_ = std::move(f); }
  const TAntesDeAssinar& OnAntesDeAssinar() const { return onAntesDeAssinar_; }

  // ---- certificate
  void CarregarCertificado();
  void DescarregarCertificado();
  bool CertificadoCarregado() const;
  // The open certificate (opened first when needed); raises when it cannot be opened.
  std::shared_ptr<const Certificado> CertificadoAtual();
  std::chrono::system_clock::time_point CertDataVenc();
  std::chrono::system_clock::time_point CertDataInicio();
  std::string CertNumeroSerie();
  std::string CertSubjectName();
  std::string CertRazaoSocial();
  std::string CertCNPJ();
  std::string CertIssuerName();
  // Throws EPdkDFeExceptionCertificadoForaDaValidade: "Data de Validade do Certificado já expirou: DD/MM/YYYY" when
  // the certificate has expired, "Certificado Digital ainda não é válido: válido a partir de DD/MM/YYYY" before it
  // starts.
  void VerificarValidadeCertificado();
  // Raises when the document's CNPJ is invalid or its root differs from the certificate's.
  void ValidarCNPJCertificado(const std::string& CNPJDocumento);
  // The certificates of the certificate folder that open with the password (for choosing one by serial).
  std::vector<TDFeCertificadoInfo> LerCertificadosStore();

  // ---- XML
  // Enveloped signature of `infElement` inside `docElement` (every one of them in the document); returns the
  // whole signed text. SignatureNode and SelectionNamespaces locate the signature for other signing libraries;
  // here the XML-DSig namespace is always used. IdSignature, when given, becomes the Id of the Signature.
  // IdAttr names the referenced attribute ("Id" when empty).
  std::string Assinar(const std::string& ConteudoXML, const std::string& docElement, const std::string& infElement,
                      const std::string& SignatureNode = "", const std::string& SelectionNamespaces = "",
                      const std::string& IdSignature = "", const std::string& IdAttr = "");
  // True when every signature holds; otherwise false with the reason in MsgErro.
  bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro, const std::string& infElement = "",
                           const std::string& SignatureNode = "", const std::string& SelectionNamespaces = "",
                           const std::string& IdSignature = "", const std::string& IdAttr = "");
  // Schema check; the compiled schema is kept per file path. False with the validator's message in MsgErro.
  bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema, std::string& MsgErro);

  // Digest of the bytes (Assina false) or the certificate key's signature over their digest (Assina true),
  // as binary, upper-case hexadecimal or Base64.
  std::string CalcHash(const std::string& AValue, TSSLDgst Digest, TSSLHashOutput Saida = TSSLHashOutput::outHexa,
                       bool Assina = false);

  // ---- transport
  // HTTPS POST of the envelope (UTF-8 bytes, left unchanged); returns the answer's body. Failures raise
  // EPdkDFeException "Erro Interno: <code>\r\nErro HTTP: <code>\r\nURL: <url>\r\n<description>\r\n<answer>";
  // a time-out raises EPdkDFeExceptionTimeOut with internal code 10060. With AValidateReturnCode an HTTP code
  // outside 200..202 is a failure. One request at a time; the connection is kept between requests.
  std::string Enviar(std::string& ConteudoXML, const std::string& AURL, const std::string& ASoapAction,
                     const std::string& AMimeType = "", const std::string& AAuthorizationHeader = "",
                     bool AValidateReturnCode = true);
  int HTTPResultCode() const { return httpResultCode_; }
  int InternalErrorCode() const { return internalErrorCode_; }
  // Connections opened by the last request (0: the kept one was reused).
  long ConexoesNovasUltimoEnvio() const { return conexoesNovas_; }

  static constexpr int kErroTimeOut = 10060;  // the socket layer's connection time-out code

 private:
  void Invalidar();

  std::string arquivoPFX_, dadosPFX_, urlPFX_, numeroSerie_, senha_, pastaCertificados_, nameSpaceURI_;
  ConfiguracaoHttp http_;
  bool timeOutPorThread_ = false;
  bool useCertificateHTTP_ = true;
  TAntesDeAssinar onAntesDeAssinar_;

  mutable std::mutex mutexCert_;
  std::shared_ptr<const Certificado> certificado_;

  TransporteHttp transporte_;
  int httpResultCode_ = 0;
  int internalErrorCode_ = 0;
  long conexoesNovas_ = 0;
};

}  // namespace morvela::dfe
