#pragma once
// The notes the fiscal-document component works on: generate, sign, validate, check, load and save them.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "fiscal/services/NotaFiscal.h"

namespace morvela::fiscal {

class TPdkNFe;

class TNotasFiscais {
 public:
  explicit TNotasFiscais(TPdkNFe& owner);
  ~TNotasFiscais();
  TNotasFiscais(const TNotasFiscais&) = delete;
  TNotasFiscais& operator=(const TNotasFiscais&) = delete;

  TPdkNFe& PdkNFe() { return fOwner; }

  NotaFiscal& Add();
  NotaFiscal& Insert(int Index);
  NotaFiscal& Items(int Index);
  NotaFiscal& operator[](int Index) { return Items(Index); }
  int Count() const { return static_cast<int>(fItems.size()); }
  void Clear() { fItems.clear(); }
  void Delete(int Index);
  int IndexOf(const NotaFiscal& nota) const;

  void GerarNFe();
  void Assinar();
  // Stops at the first note that fails.
  void Validar();
  bool VerificarAssinatura(std::string& Erros);

  // One note per document found (NFe, nfeProc or procNFe, one after another); true when the list is not empty.
  bool LoadFromFile(const std::string& CaminhoArquivo, bool AGerarNFe = true);
  bool LoadFromStream(std::istream& AStream, bool AGerarNFe = true);
  bool LoadFromString(const std::string& AXMLString, bool AGerarNFe = true);

  bool GravarXML(const std::string& APathNomeArquivo = {});

  void Imprimir();
  void ImprimirCancelado();
  void ImprimirResumido();
  void ImprimirPDF();
  void ImprimirPDF(std::ostream& AStream);
  void ImprimirResumidoPDF();
  void ImprimirResumidoPDF(std::ostream& AStream);

 private:
  TPdkNFe& fOwner;
  std::vector<std::unique_ptr<NotaFiscal>> fItems;
};

}  // namespace morvela::fiscal
