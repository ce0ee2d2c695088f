#pragma once
// Helpers of the NF-e reader tests: small hand-written documents and a read
// that returns the filled note.

#include <string>

#include "fiscal/document/NFeXmlReader.h"

namespace morvela::fiscal::test {

inline constexpr const char* kChaveFixture = "35240312345678000195650010000001011234567893";

// An NFe document around the given content of infNFe.
inline std::string NotaXml(const std::string& corpo, const std::string& versao = "4.00",
                           const std::string& depoisInfNFe = "") {
  return std::string("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe") + kChaveFixture +
         "\" versao=\"" + versao + "\">" + corpo + "</infNFe>" + depoisInfNFe + "</NFe>";
}

// Reads `xml` into a new note (or into `nfe` when given) and returns it.
inline TNFe Ler(const std::string& xml, TNFe nfe = TNFe()) {
  TNFeXmlReader leitor(&nfe);
  leitor.Arquivo = xml;
  leitor.LerXml();
  return nfe;
}

// The message of the exception `LerXml` raises, "" when it returns.
template <class Excecao = EPdkException>
std::string ErroAoLer(const std::string& xml, TNFe* nfe = nullptr) {
  TNFe local;
  TNFeXmlReader leitor(nfe ? nfe : &local);
  leitor.Arquivo = xml;
  try {
    leitor.LerXml();
  } catch (const Excecao& e) {
    return e.what();
  }
  return "";
}

}  // namespace morvela::fiscal::test
