/*
 * Holds the options that steer how documents are generated, checked and signed. Most are plain
 * stored values; the library choices are linked, so changing one can change the bundle and the
 * other way round. TGeralConfNFe adds the model, version, CSC and tag options of NF-e and NFC-e,
 * and its Assign copies them on top of the base ones.
 */
#pragma once
// General generation and signing options of the fiscal-document settings tree.
#include <string>

#include "fiscal/services/SettingsEnums.h"

namespace morvela::fiscal {

class TConfiguracoes;

class TGeralConf {
 public:
  // Serves both as the initial pattern and as the fallback of FormatoAlerta.
  static constexpr const char* kFormatoAlertaPadrao = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";

  explicit TGeralConf(TConfiguracoes& configuracoes) : fpConfiguracoes(configuracoes) {}
  // Must stay virtual: the tree holds the NF-e layer through a pointer to this base and deletes it
  // that way.
  virtual ~TGeralConf() = default;
  TGeralConf(const TGeralConf&) = delete;
  TGeralConf& operator=(const TGeralConf&) = delete;

  virtual void Assign(const TGeralConf& de);

  // Choosing a bundle sets the three libraries; setting one library recomputes the bundle.
  TSSLLib SSLLib() const { return fSSLLib; }
  // Stores the requested value last, after the libraries of its row, if it has one, have been set
  // and forwarded.
  void SetSSLLib(TSSLLib value);
  TSSLCryptLib SSLCryptLib() const { return fSSLCryptLib; }
  // Forwards to the attached signing layer even when the value is unchanged, as the two other
  // library setters do.
  void SetSSLCryptLib(TSSLCryptLib value);
  TSSLHttpLib SSLHttpLib() const { return fSSLHttpLib; }
  void SetSSLHttpLib(TSSLHttpLib value);
  TSSLXmlSignLib SSLXmlSignLib() const { return fSSLXmlSignLib; }
  void SetSSLXmlSignLib(TSSLXmlSignLib value);

  TPdkTipoEmissao FormaEmissao() const { return fFormaEmissao; }
  void SetFormaEmissao(TPdkTipoEmissao value) { fFormaEmissao = value; }
  // Worked out from the enum on each call, so there is no second value to keep in step.
  int FormaEmissaoCodigo() const { return TipoEmissaoCodigo(fFormaEmissao); }

  bool Salvar() const { return fSalvar; }
  void SetSalvar(bool value) { fSalvar = value; }
  bool ExibirErroSchema() const { return fExibirErroSchema; }
  void SetExibirErroSchema(bool value) { fExibirErroSchema = value; }
  // A stored pattern without any placeholder reads as the default pattern.
  std::string FormatoAlerta() const;
  // Accepts any text; the check for placeholders happens on reading, so the stored pattern is not
  // altered.
  void SetFormatoAlerta(const std::string& value) { fFormatoAlerta = value; }
  bool RetirarAcentos() const { return fRetirarAcentos; }
  void SetRetirarAcentos(bool value) { fRetirarAcentos = value; }
  bool RetirarEspacos() const { return fRetirarEspacos; }
  void SetRetirarEspacos(bool value) { fRetirarEspacos = value; }
  bool IdentarXML() const { return fIdentarXML; }
  void SetIdentarXML(bool value) { fIdentarXML = value; }
  bool ValidarDigest() const { return fValidarDigest; }
  void SetValidarDigest(bool value) { fValidarDigest = value; }

 protected:
  TConfiguracoes& fpConfiguracoes;

 private:
  // Called by the three library setters. It does nothing while SetSSLLib is replacing the whole
  // set.
  void RecalcularSSLLib();

  // These four start values form the libNone row of the bundle table; change them together, or the
  // bundle will not describe the libraries.
  TSSLLib fSSLLib = TSSLLib::libNone;
  TSSLCryptLib fSSLCryptLib = TSSLCryptLib::cryNone;
  TSSLHttpLib fSSLHttpLib = TSSLHttpLib::httpNone;
  TSSLXmlSignLib fSSLXmlSignLib = TSSLXmlSignLib::xsNone;
  // True only while SetSSLLib runs the three library setters.
  bool fTrocandoBundle = false;
  TPdkTipoEmissao fFormaEmissao = TPdkTipoEmissao::teNormal;
  bool fSalvar = true;
  bool fExibirErroSchema = true;
  std::string fFormatoAlerta = kFormatoAlertaPadrao;
  bool fRetirarAcentos = true;
  bool fRetirarEspacos = true;
  bool fIdentarXML = false;
  bool fValidarDigest = true;
};

// NF-e / NFC-e layer of the general options.
class TGeralConfNFe : public TGeralConf {
 public:
  using TGeralConf::TGeralConf;

  // Takes the base type so the tree can call it without knowing the layer; NF-e options are copied
  // only if the source has them.
  void Assign(const TGeralConf& de) override;

  TdfModeloDF ModeloDF() const { return fModeloDF; }
  void SetModeloDF(TdfModeloDF value) { fModeloDF = value; }
  // Any model other than moNFCe counts as 55, so a new enum value would need its own case here.
  int ModeloDFCodigo() const { return fModeloDF == TdfModeloDF::moNFCe ? 65 : 55; }
  TdfVersaoDF VersaoDF() const { return fVersaoDF; }
  void SetVersaoDF(TdfVersaoDF value) { fVersaoDF = value; }
  bool AtualizarXMLCancelado() const { return fAtualizarXMLCancelado; }
  void SetAtualizarXMLCancelado(bool value) { fAtualizarXMLCancelado = value; }
  // Kept as a six-digit zero-padded number ("000000" for a text that is not a number).
  const std::string& IdCSC() const { return fIdCSC; }
  // "12" is stored as "000012". Surrounding blanks and one leading plus sign are accepted.
  void SetIdCSC(const std::string& value);
  // Kept trimmed.
  const std::string& CSC() const { return fCSC; }
  void SetCSC(const std::string& value);
  TdfVersaoQrCode VersaoQRCode() const { return fVersaoQRCode; }
  void SetVersaoQRCode(TdfVersaoQrCode value) { fVersaoQRCode = value; }
  bool CamposFatObrigatorios() const { return fCamposFatObrigatorios; }
  void SetCamposFatObrigatorios(bool value) { fCamposFatObrigatorios = value; }
  TForcarGeracaoTag ForcarGerarTagRejeicao938() const { return fForcar938; }
  void SetForcarGerarTagRejeicao938(TForcarGeracaoTag value) { fForcar938 = value; }
  TForcarGeracaoTag ForcarGerarTagRejeicao906() const { return fForcar906; }
  void SetForcarGerarTagRejeicao906(TForcarGeracaoTag value) { fForcar906 = value; }

 private:
  TdfModeloDF fModeloDF = TdfModeloDF::moNFe;
  TdfVersaoDF fVersaoDF = TdfVersaoDF::ve400;
  bool fAtualizarXMLCancelado = false;
  // Starts empty, not "000000", and setting an empty text at that point leaves it so. Code that
  // reads it has to expect both forms.
  std::string fIdCSC;
  std::string fCSC;
  TdfVersaoQrCode fVersaoQRCode = TdfVersaoQrCode::veqr200;
  bool fCamposFatObrigatorios = true;
  TForcarGeracaoTag fForcar938 = TForcarGeracaoTag::fgtNunca;
  TForcarGeracaoTag fForcar906 = TForcarGeracaoTag::fgtNunca;
};

}  // namespace morvela::fiscal
