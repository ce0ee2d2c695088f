#pragma once
// The DANFCe on the receipt printer: the full and summary receipts, the cancellation/event receipt, the
// number-voiding receipt, the "cupom verde" and free text, composed as tagged lines in the printer's buffer
// (the printer translates the tags into its own commands).
//
//   TPdkNFeDANFeESCPOS danfe;
//   danfe.PosPrinter = &impressora;      // configured: model, port, columns, code page
//   danfe.SetPdkNFe(&pdkNFe);            // or pass the document
//   danfe.ImprimirDANFE(&nota);
//
// Include as: #include "nfce/danfce/TPdkNFeDANFeESCPOS.h"

#include <string>
#include <vector>

#include "nfce/danfce/TPdkNFeDANFCEClass.h"

namespace morvela::print {
class PosPrinter;
}

namespace morvela::nfce::danfce {

class TPdkNFeDANFeESCPOS : public TPdkNFeDANFCEClass {
 public:
  std::string NomeClasse() const override { return "TPdkNFeDANFeESCPOS"; }

  print::PosPrinter* PosPrinter = nullptr;  // not owned
  bool SuportaCondensado = true;

  void ImprimirDANFE(fiscal::TNFe* ANFe = nullptr) override;
  void ImprimirDANFEResumido(fiscal::TNFe* ANFe = nullptr) override;
  void ImprimirDANFECancelado(fiscal::TNFe* ANFe = nullptr) override;
  void ImprimirEVENTO(fiscal::TNFe* ANFe = nullptr) override;
  void ImprimirINUTILIZACAO(fiscal::TNFe* ANFe = nullptr) override;
  void ImprimirCupomVerde(const std::string& AQRCode, const std::string& ARodape,
                          fiscal::TNFe* ANFe = nullptr) override;
  // Free text: a reset line (with the stored logo when asked), the lines, then a cut or a feed.
  void ImprimirRelatorio(const std::vector<std::string>& linhas, int copias = 1, bool cortar = true, bool logo = false);

  // The tagged lines of each receipt, as they go into the printer's buffer (tests, previews).
  std::vector<std::string> LinhasDANFE(fiscal::TNFe& n);
  std::vector<std::string> LinhasEvento(fiscal::TNFe& n);
  std::vector<std::string> LinhasInutilizacao(fiscal::TNFe* n);

 private:
  print::PosPrinter& Impressora();
  void Enviar(std::vector<std::string> linhas, int copias);
  int Colunas() const;
  bool ModoPagina() const;
  std::string C() const { return SuportaCondensado ? "<c>" : ""; }
  std::string MarcaLogo() const;
  std::string BlocoQRCode(const std::string& texto) const;

  void Cabecalho(const fiscal::TNFe& n, std::vector<std::string>& out) const;
  std::vector<std::string> MensagensFiscais(const fiscal::TNFe& n, char preencher, bool lateral) const;
  void Itens(const fiscal::TNFe& n, std::vector<std::string>& out);
  void Totais(const fiscal::TNFe& n, std::vector<std::string>& out) const;
  void Pagamentos(const fiscal::TNFe& n, std::vector<std::string>& out) const;
  void Consulta(const fiscal::TNFe& n, std::vector<std::string>& out);
  std::string TextoConsumidor(const fiscal::TNFe& n, int w) const;
  std::string TextoIdentificacao(const fiscal::TNFe& n, int w, bool lateral) const;
  std::vector<std::string> MensagemFisco(const fiscal::TNFe& n) const;
  void ConsumidorEQRCode(fiscal::TNFe& n, std::vector<std::string>& out);
  void InformacoesAdicionais(const fiscal::TNFe& n, std::vector<std::string>& out) const;
  void Tributos(const fiscal::TNFe& n, std::vector<std::string>& out) const;
  void Rodape(std::vector<std::string>& out) const;
};

}  // namespace morvela::nfce::danfce
