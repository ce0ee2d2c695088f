// One item per sale line: product data, barcode rules, CEST, the line's discount
// and addition, the approximate tax and the line's taxes; and what the ITENS
// row is rewritten with.
//
// The completion stores every row with its share of the order's discounts and
// additions (DESCONTO, ACRESCIMO) and what it charged; the build reads them as
// stored and spreads nothing of its own, so every build of an order (the first,
// a rebuild, a re-issue, a recovery) gives the same items and the same total.
// Only an order stored without them (RestoDoPedido) has what its rows lack
// spread once, and stored by the rewrite.
#include "fiscal/document/DocumentValidator.h"
#include "nfce/MontaNFCeInterno.h"

namespace morvela::nfce::detail {

using namespace fiscal;

namespace {

// The line's value before its discount and addition: price x quantity in cents.
Currency ValorBruto(const LinhaLida& l) { return TotalDaLinha(l.PRECO, l.QUANTIDADE); }

// An order stored before its completion spread the order's discount and fee on its rows (the rows carry
// less than the order's VL_DESCONTO_REAL and TX_SERVICO): what they lack, spread over the items by their value
// after their own discount, as the completion spreads it; the rewrite then stores it, so a rebuild reads it
// as stored. For an order the completion wrote nothing is missing. Discount and addition of each item, in turn.
std::vector<Currency> RestoDoPedido(const VendaLida& v, const std::vector<const LinhaLida*>& vendidas) {
  std::vector<Currency> pesos;
  Currency descontos, acrescimos;
  for (const LinhaLida* l : vendidas) {
    const Currency vale = Centavos(ValorBruto(*l) - l->DESCONTO);
    pesos.push_back(vale > Currency() ? vale : Currency());
    descontos += l->DESCONTO;
    acrescimos += l->ACRESCIMO;
  }
  const Currency faltaDesconto = Centavos(v.pedido.VL_DESCONTO_REAL - descontos);
  const Currency faltaAcrescimo = Centavos(v.pedido.TX_SERVICO - acrescimos);
  const std::vector<Currency> d = ReparteCentavos(pesos, faltaDesconto > Currency() ? faltaDesconto : Currency());
  const std::vector<Currency> a = ReparteCentavos(pesos, faltaAcrescimo > Currency() ? faltaAcrescimo : Currency());
  std::vector<Currency> r;
  for (std::size_t i = 0; i < vendidas.size(); ++i) {
    r.push_back(d[i]);
    r.push_back(a[i]);
  }
  return r;
}

}  // namespace

void PreencheItens(const VendaLida& v, const DadosVenda& /*dados*/, bool reforma, bool simples, TNFe& nfe, Somas& somas,
                   ResultadoNFCe& r, Relator& relator) {
  // Lines that become items: a line of quantity 0 is no item.
  std::vector<const LinhaLida*> vendidas;
  for (const LinhaLida& l : v.linhas)
    if (!l.QUANTIDADE.IsZero()) vendidas.push_back(&l);
  const std::vector<Currency> resto = RestoDoPedido(v, vendidas);

  int numItem = 0;
  for (const LinhaLida* lp : vendidas) {
    const LinhaLida& l = *lp;
    ++numItem;
    TDetCollectionItem& det = nfe.Det.Add();
    TProd& p = det.Prod;
    p.nItem = numItem;
    if (l.NCM.empty()) relator.Mensagem(l.DESCRICAO + " Código==> " + std::to_string(l.CODPRODUTO) + "  SEM NCM");
    p.CFOP = l.CFOP_SAIDA_DENTRO;
    p.EXTIPI.clear();
    if (l.CODPRODUTO != 0) {
      p.xProd = l.DESCRICAO;
      p.cProd = std::to_string(l.CODPRODUTO);
      p.NCM = l.NCM;
    } else {
      p.xProd = "PAGAMENTO BOLETO BANCARIO";
      p.cProd = "CFOP5949";
      p.cBenef = "RS052999";
      p.NCM = "00000000";
    }
    if (ValidarGTIN(l.CODBARRAS)) {
      if (l.CODBARRAS.rfind("789", 0) == 0 || l.CODBARRAS.rfind("790", 0) == 0) {
        p.cEAN = p.cEANTrib = l.CODBARRAS;
      } else {
        p.cBarra = p.cBarraTrib = l.CODBARRAS;
      }
    } else {
      p.cEAN = p.cEANTrib = "SEM GTIN";
      if (l.CODBARRAS.size() > 2) p.cBarra = p.cBarraTrib = l.CODBARRAS;
    }
    p.CEST = l.CEST;
    if (p.CEST.empty()) {
      auto it = v.cestPorNcm.find(l.NCM);
      if (it != v.cestPorNcm.end()) p.CEST = it->second;
    }

    // The line's discount and addition, as the completion stored them.
    p.vDesc = Centavos(l.DESCONTO + resto[2 * (numItem - 1)]);
    p.vOutro = Centavos(l.ACRESCIMO + resto[2 * (numItem - 1) + 1]);

    p.qCom = p.qTrib = l.QUANTIDADE;
    p.vUnCom = p.vUnTrib = l.PRECO.ToDouble();
    p.uCom = p.uTrib = l.UNIDADE;
    const Currency bruto = ValorBruto(l);
    p.vProd = bruto;
    det.infAdProd.clear();
    if (reforma) {
      p.indBemMovelUsado = TIndicadorEx::tieNenhum;
      det.vItem = Centavos(p.vProd - p.vDesc + p.vOutro + p.vFrete + p.vSeg);
    }
    somas.vProd += p.vProd;
    somas.vDesc += p.vDesc;
    somas.vOutro += p.vOutro;

    // Approximate tax of the item's value.
    auto ibpt = v.ibpt.find(l.NCM);
    if (ibpt != v.ibpt.end() && ibpt->second) {
      const TaxaIBPT& t = *ibpt->second;
      const Currency perc =
          (l.ORIGEM != 0 ? t.PERC_IMP_FEDERAL : t.PERC_NAC_FEDERAL) + t.PERC_ESTADUAL + t.PERC_MUNICIPAL;
      somas.tributos += Percentual(p.vProd - p.vDesc, perc);
    }

    // The taxes read the line's value as the sale wrote it, whatever an earlier build rewrote.
    LinhaLida comoVendida = l;
    comoVendida.VALOR_TOTAL = bruto;
    PreencheImpostos(comoVendida, p.vDesc, reforma, simples, det, somas, r, relator);

    ReescritaItem re{l.ID_ITENS, numItem, p.vDesc, p.vOutro, bruto - p.vDesc + p.vOutro};
    re.muda =
        re.SEQ != l.SEQ || re.DESCONTO != l.DESCONTO || re.ACRESCIMO != l.ACRESCIMO || re.VALOR_TOTAL != l.VALOR_TOTAL;
    r.reescritas.push_back(re);
  }
  r.totalTributos = somas.tributos;
  r.percentualTributos =
      v.pedido.VL_TOTAL.IsZero() ? Currency::Zero() : DivideArredonda(somas.tributos * 100, v.pedido.VL_TOTAL, 2);
}

}  // namespace morvela::nfce::detail
