#include "fiscal/document/NFeXmlWriterMunicipios.h"

namespace morvela::fiscal::nfexml {

// No municipality table is installed on this system: the look-ups find
// nothing, which leaves the address as the caller filled it.
int CodigoDoMunicipio(std::string_view, std::string_view, const std::string&) { return 0; }

std::string MunicipioDoCodigo(int, std::string& uf, const std::string&) {
  uf.clear();
  return {};
}

// No state-registration rules are installed: nothing is refused.
bool InscricaoEstadualDaUFValida(std::string_view, std::string_view) { return true; }

}  // namespace morvela::fiscal::nfexml
