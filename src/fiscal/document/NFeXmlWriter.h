#pragma once
// Writer of the NF-e (model 55) and NFC-e (model 65) XML, layout 4.00 (the
// older layouts 2.00 to 3.10 behind version tests), from the document model.
//
// GerarXml rebuilds Document from the TNFe and leaves the alert lines in
// ListaDeAlertas; the serialised Document is the note's XML text. The writer
// never refuses a document: schema validation before sending is the gate.
// A run writes a few values back into the model (key Id, cDV, cNF, signature
// URI, homologation texts, "SEM GTIN"), so a second run gives the same key.
//
// Include as: #include "fiscal/document/NFeXmlWriter.h"

#include <string>
#include <string_view>

#include "fiscal/document/Enumerations.h"
#include "fiscal/document/NFe.h"
#include "fiscal/document/XmlElementRulesWriter.h"
#include "platform/xml/XmlDSig.h"

namespace morvela::fiscal {

inline constexpr std::string_view kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";
inline constexpr std::string_view kNamespaceXmlDSig = xml::dsig::kNamespace;

struct TNFeXmlWriterOptions : TPdkXmlWriterOptions {
  bool AjustarTagNro = false;
  bool GerarTagIPIparaNaoTributado = true;
  bool NormatizarMunicipios = false;
  TPdkTagAssinatura GerarTagAssinatura = TPdkTagAssinatura::taSomenteSeAssinada;
  std::string PathArquivoMunicipios;
  bool ValidarInscricoes = false;
  bool ValidarListaServicos = false;
  bool CamposFatObrigatorios = true;
  TForcarGeracaoTag ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtNunca;
  TForcarGeracaoTag ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtNunca;
};

// The enveloped XML-DSig skeleton of stored signature values, made in `doc` (not yet appended).
TPdkXmlNode* GerarSignature(TPdkXmlDocument& doc, const TSignature& assinatura);

class TNFeXmlWriter : public TPdkXmlWriter {
 public:
  // The writer reads and writes `nfe`; it does not own it.
  explicit TNFeXmlWriter(TNFe& nfe);
  ~TNFeXmlWriter() override;

  void GerarXml() override;
  // After a GerarXml whose document came out as a bare unsigned NFe (no infNFeSupl, no Signature, no protocol),
  // appends infNFeSupl and Signature from the model as a new GerarXml would place them, so the document is the one
  // a new run gives without infNFe being built again; `textoAdicionado` gets the added elements' text as the
  // whole document's text carries them, before the closing "</NFe>". False, and nothing done, for any other
  // document.
  bool CompletarSuplementoEAssinatura(std::string& textoAdicionado);
  // The key digits of infNFe.ID followed by "-nfe.xml".
  std::string ObterNomeArquivo() const override;

  TNFeXmlWriterOptions& Opcoes() noexcept { return static_cast<TNFeXmlWriterOptions&>(TPdkXmlWriter::Opcoes()); }
  const TNFeXmlWriterOptions& Opcoes() const noexcept {
    return static_cast<const TNFeXmlWriterOptions&>(TPdkXmlWriter::Opcoes());
  }

  TNFe& NFe;
  int IdCSRT = 0;    // identifier of the technical responsible's security code
  std::string CSRT;  // that code

  // Present for the callers that set them; the output reads the TNFe itself.
  TdfVersaoDF VersaoDF = TdfVersaoDF::ve400;
  TdfModeloDF ModeloDF = TdfModeloDF::moNFe;
  TPdkTipoAmbiente tpAmb = TPdkTipoAmbiente::taProducao;
  TPdkTipoEmissao tpEmis = TPdkTipoEmissao::teNormal;

  // Element builders of the document numbers.
  // CNPJ or CPF element from one document number (letters and digits).
  TPdkXmlNode* AddNodeCNPJCPF(std::string_view idCNPJ, std::string_view idCPF, std::string_view valor,
                              bool obrigatorio = true, bool preencherZeros = true);
  // CNPJ element (country 1058); another country gives an empty CNPJ.
  TPdkXmlNode* AddNodeCNPJ(std::string_view id, std::string_view valor, int codigoPais = 1058, bool obrigatorio = true);
  // The enveloped XML-DSig skeleton of the model's signature values.
  TPdkXmlNode* GerarSignature(const TSignature& assinatura);

  // Helpers of the ICMS group.
  bool ForcarTagRejeicao938() const;
  bool ForcarTagRejeicao906() const;

  // Adjusted municipality code, name and state of an address (a foreign
  // country gives 9999999, "EXTERIOR", "EX").
  void AjustarLocalidade(int& cMun, std::string& xMun, std::string& UF, int cPais) const;

 private:
  // ---- skeleton ----
  TPdkXmlNode* GerarInfNFe();
  TPdkXmlNode* GerarInfNFeSupl();
  bool DeveGerarSignature() const;

  // ---- identification, parties, references ----
  TPdkXmlNode* GerarIde();
  void GerarNFref(TPdkXmlNode* ide);
  TPdkXmlNode* GerarRefNFe(const TNFrefCollectionItem& ref);
  TPdkXmlNode* GerarRefNF(const TRefNF& ref);
  TPdkXmlNode* GerarRefNFP(const TRefNFP& ref);
  TPdkXmlNode* GerarRefCTe(const TNFrefCollectionItem& ref);
  TPdkXmlNode* GerarRefECF(const TRefECF& ref);
  TPdkXmlNode* GerarEmit();
  TPdkXmlNode* GerarEnderEmit();
  TPdkXmlNode* GerarAvulsa();
  TPdkXmlNode* GerarDest();
  TPdkXmlNode* GerarEnderDest(std::string& ufAjustada);
  TPdkXmlNode* GerarLocal(const TLocalNFe& local, std::string_view tagGrupo, char letra, bool verificarAjustado);
  void GerarAutXML(TPdkXmlNode* infNFe);
  TPdkXmlNode* GerarAgropecuario();
  TPdkXmlNode* GerarNro(std::string_view id, std::string_view nro);

  // ---- items ----
  void GerarDet(TPdkXmlNode* infNFe);
  TPdkXmlNode* GerarProd(int index);
  void GerarDI(TPdkXmlNode* prod, const TProd& p);
  void GerarAdi(TPdkXmlNode* di, const TDICollectionItem& d);
  void GerarNVE(TPdkXmlNode* prod, const TProd& p);
  void GerarDetExport(TPdkXmlNode* prod, const TProd& p);
  void GerarRastro(TPdkXmlNode* prod, const TProd& p);
  TPdkXmlNode* GerarVeicProd(const TveicProd& v);
  void GerarMed(TPdkXmlNode* prod, const TProd& p);
  void GerarArma(TPdkXmlNode* prod, const TProd& p);
  TPdkXmlNode* GerarComb(const TComb& c);
  TPdkXmlNode* GerarCIDE(const TCIDE& c);
  TPdkXmlNode* GerarEncerrante(const Tencerrante& e);
  TPdkXmlNode* GerarICMSComb(const TICMSComb& c);
  TPdkXmlNode* GerarICMSInter(const TICMSInter& c);
  TPdkXmlNode* GerarICMSCons(const TICMSCons& c);
  void GerarOrigComb(TPdkXmlNode* comb, const TComb& c);
  TPdkXmlNode* GerarImposto(int index);

  // ---- ICMS ----
  TPdkXmlNode* GerarICMS(int index);

  // ---- other item taxes and item annotations (IPI, II, PIS, COFINS,
  //      ISSQN, ICMSUFDest, impostoDevol, gCred, obsItem) ----
  TPdkXmlNode* GerarIPI(int index);
  TPdkXmlNode* GerarII(int index);
  TPdkXmlNode* GerarPIS(int index);
  TPdkXmlNode* GerarPISST(int index);
  TPdkXmlNode* GerarCOFINS(int index);
  TPdkXmlNode* GerarCOFINSST(int index);
  TPdkXmlNode* GerarISSQN(int index);
  TPdkXmlNode* GerarICMSUFDest(int index);
  TPdkXmlNode* GerarImpostoDevol(int index);
  void GerarGCred(TPdkXmlNode* prod, int index);
  TPdkXmlNode* GerarObsItem(int index);

  // ---- tax-reform groups (IBS, CBS, IS) ----
  TPdkXmlNode* GerarGCompraGov();
  TPdkXmlNode* GerarGPagAntecipado();
  TPdkXmlNode* GerarIS(int index);
  TPdkXmlNode* GerarIBSCBS(int index);
  TPdkXmlNode* GerarDFeReferenciado(int index);
  TPdkXmlNode* GerarISTot();
  TPdkXmlNode* GerarIBSCBSTot();
  // sub-groups of IBSCBS
  bool CompraGovernamental() const;  // gCompraGov with both its kinds set
  TPdkXmlNode* GerarGIBSCBS(const TgIBSCBS& g);
  TPdkXmlNode* GerarGIBSUF(const TgIBSUF& g);
  TPdkXmlNode* GerarGIBSMun(const TgIBSMun& g);
  TPdkXmlNode* GerarGCBS(const TgCBS& g);
  TPdkXmlNode* GerarGTribRegular(const TgTribRegular& g);
  TPdkXmlNode* GerarGTribCompraGov(const TgTribCompraGov& g);
  TPdkXmlNode* GerarGDif(const TgDif& g);
  TPdkXmlNode* GerarGDevTrib(const TgDevTrib& g);
  TPdkXmlNode* GerarGRed(const TgRed& g);
  TPdkXmlNode* GerarGALCZFMCBS(const TgALCZFMCBS& g);
  TPdkXmlNode* GerarGIBSCBSMono(const TgIBSCBSMono& g);
  TPdkXmlNode* GerarGMonoPadrao(const TgMonoPadrao& g);
  TPdkXmlNode* GerarGMonoReten(const TgMonoReten& g);
  TPdkXmlNode* GerarGMonoRet(const TgMonoRet& g);
  TPdkXmlNode* GerarGMonoDif(const TgMonoDif& g);
  TPdkXmlNode* GerarGTransfCred(const TgTransfCred& g);
  TPdkXmlNode* GerarGAjusteCompet(const TgAjusteCompet& g);
  TPdkXmlNode* GerarGEstornoCred(const TgEstornoCred& g);
  TPdkXmlNode* GerarGCredPresOper(const TgCredPresOper& g);
  TPdkXmlNode* GerarGCredPres(const TgIBSCBSCredPres& g, std::string_view tag);
  TPdkXmlNode* GerarGCredPresIBSZFM(const TCredPresIBSZFM& g);
  // sub-groups of IBSCBSTot
  TPdkXmlNode* GerarGIBSTot(const TgIBSTot& g);
  TPdkXmlNode* GerarGIBSUFTot(const TgIBSUFTot& g);
  TPdkXmlNode* GerarGIBSMunTot(const TgIBSMunTot& g);
  TPdkXmlNode* GerarGCBSTot(const TgCBSTot& g);
  TPdkXmlNode* GerarGMono(const TgMono& g);
  TPdkXmlNode* GerarGEstornoCredTot(const TgEstornoCred& g);

  // ---- totals ----
  TPdkXmlNode* GerarTotal();
  TPdkXmlNode* GerarICMSTot();
  TPdkXmlNode* GerarISSQNtot();
  TPdkXmlNode* GerarRetTrib();

  // ---- closing groups ----
  TPdkXmlNode* GerarTransp();
  TPdkXmlNode* GerarTransporta();
  TPdkXmlNode* GerarRetTransp();
  TPdkXmlNode* GerarVeicTransp();
  void GerarReboque(TPdkXmlNode* transp);
  void GerarVol(TPdkXmlNode* transp);
  TPdkXmlNode* GerarCobr();
  TPdkXmlNode* GerarFat();
  void GerarDup(TPdkXmlNode* cobr);
  void GerarPag(TPdkXmlNode* infNFe);
  void GerarDetPagConteudo(TPdkXmlNode* destino, const TpagCollectionItem& pag);
  TPdkXmlNode* GerarInfIntermed();
  TPdkXmlNode* GerarInfAdic();
  TPdkXmlNode* GerarExporta();
  TPdkXmlNode* GerarCompra();
  TPdkXmlNode* GerarCana();
  TPdkXmlNode* GerarInfRespTec();
  TPdkXmlNode* GerarProtNFe();

  // Element with a text of its own, outside the element rules (protNFe).
  TPdkXmlNode* NoTexto(std::string_view tag, std::string_view texto);

  // State of one run.
  std::string FpChaveNFe;
  bool FpUsar_tcDe4 = false;
  TPdkTipoCampo FormatoValor4ou2 = TPdkTipoCampo::tcDe2;
  TPdkTipoCampo FormatoValor10ou4 = TPdkTipoCampo::tcDe4;
  TPdkTipoCampo FormatoAliq4ou2 = TPdkTipoCampo::tcDe4;
  bool FpGerarGrupoIBSCBSTot = false;
  TPdkXmlNamespace* nsNFe_ = nullptr;
  // The NFe element of the last GerarXml while it may still be completed (CompletarSuplementoEAssinatura).
  TPdkXmlNode* nfeCompletavel_ = nullptr;
};

}  // namespace morvela::fiscal
