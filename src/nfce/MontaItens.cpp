// One item per sale line: product data, barcode rules, CEST, the line's discount
// and addition, the approximate tax and the line's taxes.
//
// The completion stores every row with its share of the order's discounts and
// additions (DESCONTO, ACRESCIMO) and what it charged; the build reads them as
// stored, spreads nothing and writes nothing, so every build of an order (the
// first, a rebuild, a re-issue, a recovery) gives the same items and the same
// total. An order whose rows do not carry the order's discount or fee (stored
// before the completion spread them) makes no note.
#include "fiscal/document/DocumentValidator.h"
#include "nfce/MontaNFCeInterno.h"

namespace morvela::nfce::detail {

using namespace fiscal;

namespace {

// The line's value before its discount and addition: price x quantity in cents.
Currency ValorBruto(const LinhaLida& l) { return TotalDaLinha(l.PRECO, l.QUANTIDADE); }

// The rows must carry the whole of the order's discount (VL_DESCONTO_REAL) and fee (TX_SERVICO), as the
// completion stores them: otherwise the items would add up to another total than the order charged, and
// spreading it here would give each build its own figures. Such an order is refused, its rows untouched.
void ConfereRateioDoPedido(const VendaLida& v) {
  Currency descontos, acrescimos;
  for (const LinhaLida& l : v.linhas) {
    descontos += l.DESCONTO;
    acrescimos += l.ACRESCIMO;
  }
  const Currency faltaDesconto = Centavos(v.pedido.VL_DESCONTO_REAL - descontos);
  const Currency faltaAcrescimo = Centavos(v.pedido.TX_SERVICO - acrescimos);
  if (faltaDesconto <= Currency() && faltaAcrescimo <= Currency()) return;
  const std::string pedido = std::to_string(v.pedido.NUMERO);
  const std::string falta =
      faltaDesconto > Currency()
          ? "desconto do pedido R$ " + v.pedido.VL_DESCONTO_REAL.FormatBR(2) + ", nos itens R$ " + descontos.FormatBR(2)
          : "taxa do pedido R$ " + v.pedido.TX_SERVICO.FormatBR(2) + ", nos itens R$ " + acrescimos.FormatBR(2);
  throw ErroNFCe("Erro PDV 20324 - O pedido " + pedido +
                     " foi gravado por uma versão anterior e seus itens não somam o total do pedido (" + falta +
                     "): a NFC-e não foi montada e o pedido ficou como estava.",
                 "Erro PDV 20324 - Procedure EnviarNFCe - pedido " + pedido + " sem o rateio nos itens: " + falta);
}

}  // namespace

void PreencheItens(const VendaLida& v, const DadosVenda& /*dados*/, bool reforma, bool simples, TNFe& nfe, Somas& somas,
                   ResultadoNFCe& r, Relator& relator) {
  // Lines that become items: a line of quantity 0 is no item.
  std::vector<const LinhaLida*> vendidas;
  for (const LinhaLida& l : v.linhas)
    if (!l.QUANTIDADE.IsZero()) vendidas.push_back(&l);
  ConfereRateioDoPedido(v);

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
    p.vDesc = Centavos(l.DESCONTO);
    p.vOutro = Centavos(l.ACRESCIMO);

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

    // The taxes read the line's value before its discount and addition (price x quantity), as the note shows it.
    LinhaLida comoVendida = l;
    comoVendida.VALOR_TOTAL = bruto;
    PreencheImpostos(comoVendida, p.vDesc, reforma, simples, det, somas, r, relator);
  }
  r.totalTributos = somas.tributos;
  r.percentualTributos =
      v.pedido.VL_TOTAL.IsZero() ? Currency::Zero() : DivideArredonda(somas.tributos * 100, v.pedido.VL_TOTAL, 2);
}

}  // namespace morvela::nfce::detail
