#pragma once
// TPdkNFe: the one fiscal-document component through which the rest of the program reaches the NF-e/NFC-e
// stack. It owns the settings, the signing layer, the notes, the event batch, the voiding document and the
// service container, and links the receipt printer object both ways.
//
// The service container, the event batch and the voiding document are built by the web-services code; this
// header only forward-declares them. Their construction and destruction and the service entry points live in
// TPdkNFeServicos.cpp.
#include <cstdint>
#include <memory>
#include <string>

#include "fiscal/document/Enumerations.h"
#include "fiscal/services/TConfiguracoesNFe.h"
#include "fiscal/services/TNotasFiscais.h"
#include "fiscal/services/TPdkDFe.h"

namespace morvela::fiscal {

class TNFe;
class TPdkDFeDANFeReport;
class TWebServices;
class TEventoNFe;
class TInutNFe;
class TCartaCorrecao;

// Deleters defined beside the service entry points, where the classes are complete.
struct TWebServicesDeleter {
  void operator()(TWebServices* p) const;
};
struct TEventoNFeDeleter {
  void operator()(TEventoNFe* p) const;
};
struct TInutNFeDeleter {
  void operator()(TInutNFe* p) const;
};
struct TCartaCorrecaoDeleter {
  void operator()(TCartaCorrecao* p) const;
};

class TPdkNFe : public TPdkDFe {
 public:
  TPdkNFe();
  ~TPdkNFe() override;

  TConfiguracoesNFe& Configuracoes() { return static_cast<TConfiguracoesNFe&>(TPdkDFe::Configuracoes()); }
  TNotasFiscais& NotasFiscais() { return *fNotasFiscais; }
  // Null until the web-services code creates them (CriarServicos).
  TEventoNFe* EventoNFe() { return fEventoNFe.get(); }
  // Holds CCe, the batch in which correction letters are prepared.
  TCartaCorrecao* CartaCorrecao() { return fCartaCorrecao.get(); }
  TInutNFe* InutNFe() { return fInutNFe.get(); }
  TWebServices* WebServices() { return fWebServices.get(); }
  // The service container, created on first use (for callers that send notes they signed themselves).
  TWebServices& Servicos();

  TStatusPdkNFe Status() const { return fStatus; }
  // Stores the value and tells OnStatusChange when it changed.
  void SetStatus(TStatusPdkNFe st);

  TPdkDFeDANFeReport* DANFE() const { return fDANFE; }
  // Links both ways; the previous object is unlinked.
  void SetDANFE(TPdkDFeDANFeReport* danfe);

  // ---- service entry points (TPdkNFeServicos.cpp)
  bool Enviar(const std::string& ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
  bool Enviar(std::int64_t ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
  bool EnviarEvento(std::int64_t idLote);
  bool Cancelamento(const std::string& AJustificativa, std::int64_t ALote = 0);
  bool EnviarCartaCorrecao(std::int64_t idLote);
  // Offered, never called by the program: CSC administration and the distribution of documents of interest.
  bool AdministrarCSC(const std::string& ARaizCNPJ, TdfIndOperacao AIndOP, int AIdCSC, const std::string& ACodigoCSC);
  bool DistribuicaoDFe(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU, const std::string& ANSU,
                       const std::string& AchNFe = {});
  bool DistribuicaoDFePorUltNSU(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU);
  bool DistribuicaoDFePorNSU(int AcUFAutor, const std::string& ACNPJCPF, const std::string& ANSU);
  bool DistribuicaoDFePorChaveNFe(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AchNFe);
  bool Consultar(const std::string& AChave = {}, bool AExtrairEventos = false);
  bool Inutilizar(const std::string& ACNPJ, const std::string& AJustificativa, int AAno, int ASerie, int ANumInicial,
                  int ANumFinal);
  // Runs the service-status service; returns its result (cStat 107 means online).
  bool StatusServico();

  // ---- printing of events and voidings through DANFE
  void ImprimirEvento();
  void ImprimirEventoPDF();
  void ImprimirInutilizacao();
  void ImprimirInutilizacaoPDF();

  // ---- status codes
  static bool CstatConfirmada(int AValue);
  static bool CstatProcessado(int AValue);
  static bool CstatCancelada(int AValue);
  static bool EhAutorizacao(TdfVersaoDF AVersao, TdfModeloDF AModelo, int AUFCodigo);

  // ---- schema files
  static TSchemaNFe IdentificaSchema(const std::string& AXML);
  std::string NomeSchemaDoServico(const std::string& NomeServico) const override;
  std::string GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico);
  std::string GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe, double VersaoServico);
  std::string GerarChaveContingencia(const TNFe& FNFe) const;

  std::string GetNomeModeloDFe() const override;
  // Now in the one time-zone setting, for the state of the settings (WebServices.UF).
  TDateTime AgoraNoFusoHorario();
  std::string GetNameSpaceURI() const override;

  // ---- endpoint lookup, NF-e forms (version from Geral.VersaoDF, contingency sections by FormaEmissao)
  using TPdkDFe::LerServicoDeParams;
  using TPdkDFe::LerVersaoDeParams;
  void LerServicoDeParams(TLayOut LayOutServico, double& Versao, std::string& SoapAction, std::string& Servico,
                          std::string& URL);
  std::string LerVersaoDeParams(TLayOut LayOutServico);

  // ---- NFC-e QR code and consultation address
  static TdfVersaoQrCode AjustarVersaoQRCode(TdfVersaoQrCode AVersaoQRCode, TdfVersaoDF AVersaoXML);
  std::string GetURLQRCode(const TNFe& FNFe);
  std::string GetURLQRCode(int CUF, TPdkTipoAmbiente TipoAmbiente, const std::string& AChaveNFe,
                           const std::string& Destinatario, TDateTime DataHoraEmissao, Currency ValorTotalNF,
                           Currency ValorTotalICMS, const std::string& DigestValue, double Versao);
  std::string GetURLConsultaNFCe(int CUF, TPdkTipoAmbiente TipoAmbiente, double Versao);

 private:
  friend class TPdkDFeDANFeReport;
  // Creates the service container, the event batch and the voiding document (TPdkNFeServicos.cpp).
  void CriarServicos();

  std::unique_ptr<TNotasFiscais> fNotasFiscais;
  std::unique_ptr<TEventoNFe, TEventoNFeDeleter> fEventoNFe;
  std::unique_ptr<TInutNFe, TInutNFeDeleter> fInutNFe;
  std::unique_ptr<TCartaCorrecao, TCartaCorrecaoDeleter> fCartaCorrecao;
  std::unique_ptr<TWebServices, TWebServicesDeleter> fWebServices;
  TStatusPdkNFe fStatus = TStatusPdkNFe::stIdle;
  TPdkDFeDANFeReport* fDANFE = nullptr;
};

}  // namespace morvela::fiscal
