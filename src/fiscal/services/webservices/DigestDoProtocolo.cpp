/*
 * Returns before anything is logged when there is nothing to report; otherwise the log gets the
 * notice with a prefix, and the caller gets it whether or not a hook took it.
 */
#include "fiscal/services/webservices/DigestDoProtocolo.h"

namespace morvela::fiscal {

std::string ConfereDigestDoProtocolo(IDonoServicos& dono, INotaServicos& nota, const std::string& digVal) {
  const std::string& digestNota = nota.NFe().signature.DigestValue;
  if (!dono.Configuracoes().Geral().ValidarDigest() || digVal.empty() || digestNota.empty() || digVal == digestNota)
    return {};
  std::string aviso = "DigestValue do documento " + nota.NumID() + " não confere.";
  bool tratado = false;
  dono.FazerLog("ERRO: " + aviso, tratado);
  return aviso;
}

}  // namespace morvela::fiscal
