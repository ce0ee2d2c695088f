#include "platform/tef/ProvedorTEF.h"
#include "platform/tef/TefTXT.h"

namespace morvela::tef {

std::unique_ptr<ProvedorTEF> CriaProvedor(TPdkTEFModelo modelo) {
  switch (modelo) {
    case TPdkTEFModelo::tefTXT: return std::make_unique<TefTXT>();
    case TPdkTEFModelo::tefApiNenhum: throw ErroTEF("Nenhum provedor TEF configurado");
    default:
      // Every other kind drives a vendor's closed client library, which this installation
      // does not have.
      throw ErroTEF(kProvedorIndisponivel);
  }
}

}  // namespace morvela::tef
