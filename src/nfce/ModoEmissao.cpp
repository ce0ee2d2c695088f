/*
 * Maps the authority's status code to the mode shown on screen: 107 alone gives online, and
 * everything else keeps the offline defaults of ModoEmissao.
 */
#include "nfce/ModoEmissao.h"

namespace morvela::nfce {

namespace {

ModoEmissao Modo(int cStat) {
  ModoEmissao m;
  if (cStat == 107) {
    m.LbStatus = kEmissaoOnline;
    m.PnStatus = CorPainel::Lime;
  }
  return m;
}

}  // namespace

ModoEmissao Modo_on_offline(const std::function<bool()>& conectadoInternet, ServicoStatus& status, Relator& relator) {
  if (conectadoInternet && !conectadoInternet()) return ModoEmissao{};
  std::string primeiroErro;
  try {
    // Any answer, even 108, ends here without a retry or message; only an exception leads to the
    // second request.
    return Modo(status.Executar());
  } catch (const std::exception& e) {
    primeiroErro = e.what();
  }
  int cStat = 0;
  try {
    cStat = status.Executar();
  } catch (const std::exception&) {
    cStat = 0;
  }
  if (cStat == 107) return Modo(cStat);
  relator.Mensagem("Observar Erro possível na pasta Schemas ou seu Caminho - " + primeiroErro);
  relator.Log("Procedure modo_on_offline  / " + primeiroErro);
  return ModoEmissao{};
}

}  // namespace morvela::nfce
