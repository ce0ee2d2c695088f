#pragma once
// The NF-e services of the authorisation road: service status, authorisation of a batch, the receipt query as
// a loop and as a single query.
//
// Include as: #include "fiscal/services/webservices/NFeServices.h"

#include <memory>
#include <string>

#include "fiscal/services/webservices/ServiceReplies.h"
#include "fiscal/services/webservices/TDFeWebService.h"

namespace morvela::fiscal {

class TNFeStatusServico : public TNFeWebService, public TCabecalhoResposta {
 public:
  explicit TNFeStatusServico(IDonoServicos& dono);
  void Clear() override;

  int TMed = 0;
  TDateTime dhRetorno = 0;
  std::string xObs;

  // Host of the shared virtual authority's endpoints, whose status time is corrected.
  static constexpr const char* kDominioSVRS = "svrs.rs.gov.br";

 protected:
  const char* ClassName() const override { return "TNFeStatusServico"; }
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string TextoStatus() override;
  std::string TextoErro(const std::exception&) override;
};

// The processed document of a note from its signed text and its protocol element (nfeProc), as XMLOriginal.
// `origem` is the text the note's part is taken from (its signed text when empty).
void AplicarProcessado(INotaServicos& nota, const std::string& xmlProt, const std::string& versao,
                       const std::string& origem = {});
// Saves a processed note as the settings say (over its file, and its default file when that name differs).
void SalvarNotaProcessada(TConfiguracoesNFe& configuracoes, IDonoServicos& dono, INotaServicos& nota);
// Index of the first note whose NumID is the key (digits), -1 when none.
int NotaDaChave(IDonoServicos& dono, const std::string& chave);

// Endpoint of the batch services: model and state of the first note, environment checked against it.
class TNFeLoteBase : public TNFeWebService {
 public:
  using TNFeWebService::TNFeWebService;

 protected:
  void DefinirURLLote(bool retorno);
  // Version of the batch: the first note's layout version, else the settings'.
  void LerVersaoLote();
  // The batch version, the NF-e preparation and the header rule of the batch services.
  void PrepararLote();
  std::string fVersaoLote = "4.00";
};

class TNFeRecepcao : public TNFeLoteBase, public TCabecalhoResposta {
 public:
  explicit TNFeRecepcao(IDonoServicos& dono);
  void Clear() override;

  void SetLote(const std::string& v);
  const std::string& Lote() const { return fLote; }
  bool Sincrono = false;
  bool Zipado = false;

  const std::string& Recibo() const { return fRecibo; }
  int TMed = 0;
  std::string Protocolo;
  // The protocol's digVal differed from the note's digest although the note was authorised: the authorisation
  // is kept (nfeProc built and saved) and the mismatch is reported here and in the log.
  std::string AvisoDigest;
  const TRetConsSitNFe& RetornoSincrono() const { return *fNFeRetornoSincrono; }
  const TretEnvDFe& Retorno() const { return *fNFeRetorno; }

  // Requests above this many characters are refused.
  static constexpr size_t kTamanhoMaximo = 512000;

 protected:
  const char* ClassName() const override { return "TNFeRecepcao"; }
  void PrepararServico() override;
  void DefinirURL() override { DefinirURLLote(false); }
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string TextoStatus() override;
  std::string PrefixoArquivo() override;

 private:
  bool Assincrono() const;
  std::string fLote, fRecibo;
  bool fRespostaAssincrona = false;
  std::unique_ptr<TRetConsSitNFe> fNFeRetornoSincrono;
  std::unique_ptr<TretEnvDFe> fNFeRetorno;
};

class TNFeRetRecepcao : public TNFeLoteBase, public TCabecalhoResposta {
 public:
  explicit TNFeRetRecepcao(IDonoServicos& dono);
  void Clear() override;
  // The whole loop: wait, query, pause, query again while the batch is in processing.
  bool Executar() override;

  void SetRecibo(const std::string& v);
  const std::string& Recibo() const { return fRecibo; }
  std::string Protocolo, ChaveNFe;
  int cMsg = 0;
  std::string xMsg;
  std::string AvisoDigest;
  const TRetConsReciDFe& NFeRetorno() const { return *fNFeRetorno; }
  int Consultas() const { return fConsultas; }

  // Sleep used between queries (tests can count the waits instead of sleeping).
  std::function<void(std::uint32_t ms)> Aguardar;

 protected:
  const char* ClassName() const override { return "TNFeRetRecepcao"; }
  void PrepararServico() override;
  void DefinirURL() override { DefinirURLLote(true); }
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  void ConcluirServico() override;
  std::string TextoStatus() override;
  std::string PrefixoArquivo() override;

 private:
  bool TratarProtocolos();
  std::string fRecibo;
  int fConsultas = 0;
  bool fNoLaco = false;
  std::unique_ptr<TRetConsReciDFe> fNFeRetorno;
};

class TNFeRecibo : public TNFeLoteBase, public TCabecalhoResposta {
 public:
  explicit TNFeRecibo(IDonoServicos& dono);
  void Clear() override;
  std::string Recibo;
  std::string xMsg;
  int cMsg = 0;
  const TRetConsReciDFe& NFeRetorno() const { return *fNFeRetorno; }

 protected:
  const char* ClassName() const override { return "TNFeRecibo"; }
  void PrepararServico() override;
  void DefinirURL() override { DefinirURLLote(true); }
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string TextoStatus() override;

 private:
  std::unique_ptr<TRetConsReciDFe> fNFeRetorno;
};

}  // namespace morvela::fiscal
