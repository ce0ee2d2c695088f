/*
 * Runs the note's own tax routine over an order's stored rows to find how much ICMS-ST each adds
 * to the total, and discards everything else that routine computes. The rows are read once and
 * then answer for whatever discount is asked.
 */
#include "nfce/ImpostoSomado.h"

#include "nfce/LeituraVenda.h"
#include "nfce/MontaNFCeInterno.h"

namespace morvela::nfce {

namespace {

struct RelatorCalado : Relator {
  void Mensagem(const std::string&) override {}
  void Log(const std::string&) override {}
};

}  // namespace

ImpostoSomado ImpostoSomado::DoPedido(db::Database& banco, std::int32_t numeroPedido,
                                      const std::string& codigoEmpresa) {
  return ImpostoSomado(LeLinhasDoPedido(banco, numeroPedido, codigoEmpresa));
}

ImpostoSomado::ImpostoSomado(VendaLida venda) : venda_(std::move(venda)), simples_(venda_.empresa.CRT == "1") {
  for (const LinhaLida& l : venda_.linhas)
    if (!l.QUANTIDADE.IsZero() && !DaLinha(l.SEQ, Currency()).IsZero()) soma_ = true;
}

Currency ImpostoSomado::DaLinha(std::int32_t seq, Currency desconto) const {
  for (const LinhaLida& l : venda_.linhas) {
    // Where rows share a SEQ, the first with a quantity answers.
    if (l.SEQ != seq || l.QUANTIDADE.IsZero()) continue;
    // The item's value as the build reads it: price x quantity, the discount apart.
    LinhaLida comoVendida = l;
    comoVendida.VALOR_TOTAL = TotalDaLinha(l.PRECO, l.QUANTIDADE);
    fiscal::TDetCollectionItem det;
    detail::Somas somas;
    ResultadoNFCe r;
    RelatorCalado calado;
    // The reform flag is false because IBS/CBS never touch vST. An invalid ST mode throws ErroNFCe
    // through here.
    detail::PreencheImpostos(comoVendida, detail::Centavos(desconto), false, simples_, det, somas, r, calado);
    return somas.vST;
  }
  return Currency();
}

}  // namespace morvela::nfce
