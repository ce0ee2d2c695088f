#pragma once
// Protocol consultation of one access key (brings a loaded note up to date) and voiding of a number range.
//
// Include as: #include "fiscal/services/webservices/ConsultaInutilizacao.h"

#include <memory>
#include <string>
#include <vector>

#include "fiscal/services/webservices/ServiceReplies.h"
#include "fiscal/services/webservices/TDFeWebService.h"

namespace morvela::fiscal {

// dhRecbto and the status text come from the note's protocol (or its cancellation), not from the reply's head.
class TNFeConsulta : public TNFeWebService, public TCabecalhoResposta {
 public:
  explicit TNFeConsulta(IDonoServicos& dono);
  void Clear() override;

  // The key digits must form a valid access key, else EPdkNFeException "Chave "<value>" inválida.".
  void SetNFeChave(const std::string& v);
  const std::string& NFeChave() const { return fNFeChave; }
  bool ExtrairEventos = false;

  std::string Protocolo;
  std::string RetNFeDFe;
  TProtNFeLido protNFe;
  TRetCancNFe retCancNFe;
  std::vector<TProcEventoNFeLido> procEventoNFe;
  std::string TextoEventos;  // prepared, never shown
  // Set when the protocol's digest differs from the note's (logged; the protocol is kept all the same).
  std::string AvisoDigest;

 protected:
  const char* ClassName() const override { return "TNFeConsulta"; }
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string TextoStatus() override;
  std::string PrefixoArquivo() override;

 private:
  void SalvarEventos(const std::string& bloco);
  std::string fNFeChave;
};

class TNFeInutilizacao : public TNFeWebService, public TCabecalhoResposta {
 public:
  explicit TNFeInutilizacao(IDonoServicos& dono);
  void Clear() override;

  std::string CNPJ;
  int Modelo = 0, Serie = 0, Ano = 0, NumeroInicial = 0, NumeroFinal = 0;
  // Trimmed; empty or shorter than 15 characters is refused.
  void SetJustificativa(const std::string& v);
  const std::string& Justificativa() const { return fJustificativa; }

  std::string ID, Protocolo;
  std::string XML_ProcInutNFe;
  std::string NomeArquivo;

 protected:
  const char* ClassName() const override { return "TNFeInutilizacao"; }
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string TextoStatus() override;
  std::string PrefixoArquivo() override;

 private:
  std::string fJustificativa;
};

}  // namespace morvela::fiscal
