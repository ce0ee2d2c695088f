#pragma once
// One fiscal document of the component: its model (TNFe), its generated and signed XML texts and the
// bookkeeping around them (file name, writer alerts, validation messages).
//
// Life: created (model preset) -> generated (XMLOriginal) -> signed (XMLAssinado = XMLOriginal, signature
// fields of the model filled, NFC-e QR code added) -> processed (the services store the protocol and the nfeProc
// text).
#include <iosfwd>
#include <memory>
#include <string>

#include "fiscal/document/NFe.h"

namespace morvela::fiscal {

class TNFeXmlWriter;
class TNFeXmlReader;
class TNotasFiscais;
class TPdkNFe;
class TConfiguracoesNFe;

class NotaFiscal {
 public:
  explicit NotaFiscal(TNotasFiscais& colecao);
  ~NotaFiscal();
  NotaFiscal(const NotaFiscal&) = delete;
  NotaFiscal& operator=(const NotaFiscal&) = delete;

  TNFe& NFe() { return *fNFe; }
  const TNFe& NFe() const { return *fNFe; }

  // Always UTF-8 with the UTF-8 declaration; a text declared in another encoding is converted.
  const std::string& XMLOriginal() const { return fXMLOriginal; }
  void SetXMLOriginal(const std::string& AXML);
  const std::string& XML() const { return fXMLOriginal; }
  // Reading it while empty signs the note first.
  const std::string& XMLAssinado();
  void SetXMLAssinado(const std::string& v) { fXMLAssinado = v; }

  const std::string& NomeArq() const { return fNomeArq; }
  void SetNomeArq(const std::string& v) { fNomeArq = v; }
  const std::string& Alertas() const { return fAlertas; }
  const std::string& ErroValidacao() const { return fErroValidacao; }
  const std::string& ErroValidacaoCompleto() const { return fErroValidacaoCompleto; }

  int cStat() const;
  std::string Msg() const;
  bool Confirmada() const;
  bool Processada() const;
  bool Cancelada() const;
  // The 44-character access key of infNFe.ID.
  std::string NumID() const;
  // Position in the collection.
  int Index() const;

  std::string GerarXML();
  // Checks the certificate's CNPJ, signs infNFe, reads the signature back, adds the NFC-e QR code and
  // urlChave, regenerates and saves when the settings say so. Refuses (EPdkNFeException) when the regenerated
  // text's digest of infNFe does not match the signature's DigestValue.
  void Assinar();
  // Schema check; raises EPdkNFeException on failure.
  void Validar();
  bool VerificarAssinatura();
  // Whether the digest of infNFe in the stored signed text equals its Signature's DigestValue.
  bool DigestConfere() const;
  bool LerXML(const std::string& AXML);
  bool GravarXML(const std::string& NomeArquivo = {}, const std::string& PathArquivo = {});
  bool GravarStream(std::ostream& AStream);
  std::string CalcularNomeArquivoCompleto(std::string NomeArquivo = {}, std::string PathArquivo = {});
  std::string GerarTXT() const { return {}; }

  void Imprimir();
  void ImprimirPDF();
  bool ImprimirPDF(std::ostream& AStream);

  TNotasFiscais& Colecao() { return fColecao; }

 private:
  TPdkNFe& Componente();
  TConfiguracoesNFe& Configuracoes();
  void Presets();
  // XMLOriginal (and XMLAssinado when signed) and the alerts from the writer's present document.
  void TomarTextoDoEscritor();
  // The same from `texto`, the writer's present document with its declaration.
  void TomarTexto(std::string texto);

  TNotasFiscais& fColecao;
  std::unique_ptr<TNFe> fNFe;
  std::unique_ptr<TNFeXmlWriter> fWriter;
  std::unique_ptr<TNFeXmlReader> fReader;
  std::string fXMLOriginal, fXMLAssinado, fNomeArq, fAlertas, fErroValidacao, fErroValidacaoCompleto;
};

}  // namespace morvela::fiscal
