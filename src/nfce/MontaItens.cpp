// One item per sale line: product data, barcode rules, CEST, the order's
// discount and service fee settled on the lines, the approximate tax and the
// line's taxes; and what the ITENS row is rewritten with.
//
// The build reads only what its own rewrite leaves as it found it, so a
// rebuild of the order gives the note of the first build: the item's value is
// price x quantity (the sale writes VALOR_TOTAL so; the rewrite makes it the
// net value), and an order discount or service fee already settled on the
// lines (their DESCONTO or ACRESCIMO adding up to the order's) is taken from
// the lines instead of being spread once more.
#include <map>
#include <optional>

#include "fiscal/document/DocumentValidator.h"
#include "nfce/MontaNFCeInterno.h"

namespace morvela::nfce::detail {

using namespace fiscal;

namespace {

// The line's value before its discount and fee: price x quantity in cents.
Currency ValorBruto(const LinhaLida& l) { return TotalDaLinha(l.PRECO, l.QUANTIDADE); }

// Spreads `valor` over the lines in proportion to their value, in cents, the
// remainder on the last line, so the shares add up to `valor` exactly.
std::map<std::int32_t, Currency> Rateio(const std::vector<const LinhaLida*>& linhas, Currency valor) {
  std::map<std::int32_t, Currency> partes;
  if (linhas.empty() || valor.IsZero()) return partes;
  Currency base;
  for (const LinhaLida* l : linhas) base += ValorBruto(*l);
  Currency distribuido;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    Currency parte;
    if (i + 1 == linhas.size())
      parte = valor - distribuido;
    else if (!base.IsZero())
      parte = DivideArredonda(valor.Multiply(ValorBruto(*linhas[i])), base, 2);
    partes[linhas[i]->ID_ITENS] = parte;
    distribuido += parte;
  }
  return partes;
}

std::optional<Currency> Parte(const std::map<std::int32_t, Currency>& partes, std::int32_t id) {
  auto it = partes.find(id);
  if (it == partes.end()) return std::nullopt;
  return it->second;
}

}  // namespace

void PreencheItens(const VendaLida& v, const DadosVenda& d, bool reforma, bool simples, TNFe& nfe, Somas& somas,
                   ResultadoNFCe& r, Relator& relator) {
  // Lines that become items: a line of quantity 0 is no item and takes no share.
  std::vector<const LinhaLida*> vendidas;
  std::vector<const LinhaLida*> semDesconto;
  for (const LinhaLida& l : v.linhas) {
    if (l.QUANTIDADE.IsZero()) continue;
    vendidas.push_back(&l);
    if (l.DESCONTO.IsZero()) semDesconto.push_back(&l);
  }
  const Currency totalDesc = v.pedido.VL_DESCONTO_REAL;
  // Settled by an earlier build (or given per line): the lines already carry the order's amount.
  Currency somaDescontos, somaAcrescimos;
  for (const LinhaLida* l : vendidas) {
    somaDescontos += l->DESCONTO;
    somaAcrescimos += l->ACRESCIMO;
  }
  const bool descontoNasLinhas = totalDesc > Currency::Zero() && somaDescontos == totalDesc;
  const bool taxaNasLinhas = d.Taxa_Servico > Currency::Zero() && somaAcrescimos == d.Taxa_Servico;
  std::map<std::int32_t, Currency> descontos;
  if (!d.Controle_Desconto_Item && !descontoNasLinhas && totalDesc > Currency::Zero())
    descontos = Rateio(semDesconto, totalDesc);
  std::map<std::int32_t, Currency> taxas;
  if (!taxaNasLinhas && d.Taxa_Servico > Currency::Zero()) taxas = Rateio(vendidas, d.Taxa_Servico);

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

    // Discount of this line.
    const auto parteDesc = Parte(descontos, l.ID_ITENS);
    Currency vDesc;
    if (descontoNasLinhas) {
      vDesc = l.DESCONTO;
    } else if (totalDesc >= Currency::Zero()) {
      const bool descontoDaLinha = d.Controle_Desconto_Item || (d.Origem_Orcamento && !d.Origem_Promocao);
      if (descontoDaLinha)
        vDesc = !l.DESCONTO.IsZero() ? l.DESCONTO : parteDesc.value_or(Currency::Zero());
      else
        vDesc = parteDesc.value_or(l.DESCONTO);
    }
    p.vDesc = Centavos(vDesc);
    // Service fee of this line.
    Currency vOutro;
    if (taxaNasLinhas)
      vOutro = l.ACRESCIMO;
    else if (d.Taxa_Servico >= Currency::Zero())
      vOutro = d.Origem_Orcamento ? l.ACRESCIMO : Parte(taxas, l.ID_ITENS).value_or(Currency::Zero());
    p.vOutro = Centavos(vOutro);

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
