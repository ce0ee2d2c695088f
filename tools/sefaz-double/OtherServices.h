#pragma once
// The services the program offers and never runs, answered by the double with state of its own:
//   CadConsultaCadastro4  ConsCad -> retConsCad: 111 one taxpayer, 112 several, 259 none; 215 malformed request
//   CscNFCe               admCscNFCe -> retAdmCscNFCe: 150 the codes of the CNPJ root, 151 a new code made,
//                         152 a code revoked (153 when none is left); 215 malformed, 252 environment,
//                         462 revoking a code that is not the root's
//   NFeDistribuicaoDFe    distDFeInt -> retDistDFeInt: 138 with docZip (gzip + Base64) of the documents added for
//                         the CNPJ/CPF after the asked NSU (or the one NSU / key), 137 none; 215 malformed
// Requests are checked field by field (the schema package holds none of these messages).

#include <map>
#include <string>
#include <vector>

#include "sefaz-double/SefazDouble.h"

namespace morvela::sefaz {

struct Contribuinte {
  std::string UF, IE, CNPJ, CPF, xNome;
  int cSit = 1;
};

class ServicosDiversos {
 public:
  static constexpr const char* kConsultaCadastro = "/ws/CadConsultaCadastro4";
  static constexpr const char* kCsc = "/ws/CscNFCe";
  static constexpr const char* kDistribuicao = "/ws/NFeDistribuicaoDFe";

  void RegistrarEm(SefazDuplo& duplo);
  void DefinirAmbiente(const std::string& tpAmb) { ambiente_ = tpAmb; }

  void AdicionarContribuinte(const Contribuinte& c) { contribuintes_.push_back(c); }
  void AdicionarCsc(const std::string& raizCNPJ, int idCsc, const std::string& codigo) {
    cscs_[raizCNPJ].push_back({idCsc, codigo});
  }
  // A document of interest for the CNPJ/CPF, under the next NSU; `schema` as the docZip attribute names it
  // ("resNFe_v1.01.xsd" ...). Returns the NSU given.
  std::string AdicionarDocumento(const std::string& interessado, const std::string& schema, const std::string& xml);

  std::string ConsultaCadastro(const PedidoServico& pedido);
  std::string AdministrarCsc(const PedidoServico& pedido);
  std::string Distribuicao(const PedidoServico& pedido);

 private:
  struct Csc {
    int id;
    std::string codigo;
  };
  struct Documento {
    long nsu;
    std::string interessado, schema, xml, chave;
  };
  std::string ambiente_ = "2";
  std::vector<Contribuinte> contribuintes_;
  std::map<std::string, std::vector<Csc>> cscs_;
  std::vector<Documento> documentos_;
  long nsu_ = 0;
  int proximoCsc_ = 100;
};

}  // namespace morvela::sefaz
