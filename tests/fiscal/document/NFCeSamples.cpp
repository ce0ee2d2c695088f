/*
 * Builds complete consumer sales in memory for tests. Each sale function runs the same chain:
 * NovaNFCe makes the header and issuer, AdicionarItem adds lines, FecharTotais sums them,
 * AdicionarPagamento adds payments and CompletarComoAssinada fills in the key-dependent and
 * signature fields. The order matters, since items read the tax regime set in the header, totals
 * read the finished items, and the last step runs the XML writer over the whole note. The inputs
 * are constants, and each sale is returned by value, so a test may change its copy freely.
 */
#include "NFCeSamples.h"

#include "fiscal/document/AccessKey.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/XmlElementRules.h"

namespace morvela::fiscal::test {
namespace {
Currency Centavos(long c) { return Currency::FromCents(c); }
}  // namespace

// Appends the check digit to twelve digits. The argument must hold at least twelve characters, all
// digits, since neither length nor content is checked. Weights are 1 and 3 from the left:
// 789100031550 gives 7+24+9+3+9+1+15+5 = 73.
std::string Gtin13(const std::string& doze) {
  int soma = 0;
  for (int i = 0; i < 12; ++i) soma += (doze[static_cast<std::size_t>(i)] - '0') * (i % 2 == 0 ? 1 : 3);
  // 73 leaves 3, so the digit is 7. The outer remainder turns 10 into 0 when the sum is a multiple
  // of ten; without it the character after '9' would be appended.
  return doze + static_cast<char>('0' + (10 - soma % 10) % 10);
}

// Leaves items, totals, payments and infNFe.ID unset. The crt given here decides later which tax
// code AdicionarItem stores.
TNFe NovaNFCe(TdfCRT crt, int numero) {
  TNFe nfe;
  nfe.infNFe.Versao = 4.00;
  TIde& ide = nfe.Ide;
  ide.cUF = 35;
  ide.cNF = 0;
  ide.natOp = "VENDA AO CONSUMIDOR";
  ide.modelo = 65;
  ide.serie = 1;
  ide.nNF = numero;
  // A fixed moment, so the issue date in the output does not depend on when the test runs.
  ide.dEmi = xmlregras::CodificarDataHora(2024, 3, 5, 14, 30, 15);
  ide.tpNF = TTipoNFe::tnSaida;
  ide.idDest = TdfDestinoOperacao::doInterna;
  ide.cMunFG = 3550308;
  ide.tpImp = TPdkTipoImpressao::tiNFCe;
  ide.tpEmis = TPdkTipoEmissao::teNormal;
  ide.tpAmb = TPdkTipoAmbiente::taProducao;
  ide.finNFe = TdfFinalidadeNFe::fnNormal;
  ide.indFinal = TdfConsumidorFinal::cfConsumidorFinal;
  ide.indPres = TdfPresencaComprador::pcPresencial;
  ide.procEmi = TPdkProcessoEmissao::peAplicativoContribuinte;
  ide.verProc = "Morvela PDV 1.0";

  TEmit& e = nfe.Emit;
  e.CNPJCPF = kCNPJEmitente;
  e.xNome = "MERCADINHO BOA VISTA LTDA";
  e.xFant = "MERCADINHO BOA VISTA";
  e.EnderEmit.xLgr = "RUA DAS FLORES";
  e.EnderEmit.nro = "123";
  e.EnderEmit.xBairro = "CENTRO";
  e.EnderEmit.cMun = 3550308;
  e.EnderEmit.xMun = "SAO PAULO";
  e.EnderEmit.UF = "SP";
  e.EnderEmit.CEP = 1001000;
  e.EnderEmit.fone = "(11) 3333-4444";
  e.IE = "111.222.333.444";
  e.CRT = crt;

  nfe.Transp.modFrete = TdfModalidadeFrete::mfSemFrete;
  return nfe;
}

// Stores cst or csosn according to the issuer's regime and ignores the other. The returned
// reference points into the note, so callers can adjust the line; here they finish with it before
// adding another item.
TDetCollectionItem& AdicionarItem(TNFe& nfe, const std::string& descricao, int quantidade, long precoCentavos,
                                  TCSTIcms cst, TCSOSNIcms csosn) {
  TDetCollectionItem& det = nfe.Det.Add();
  TProd& p = det.Prod;
  // Count is read after Add, so the first item is number 1 and gets product code 1001.
  p.nItem = nfe.Det.Count();
  p.cProd = std::to_string(1000 + p.nItem);
  p.xProd = descricao;
  p.NCM = "22021000";
  p.CFOP = "5.102";
  p.uCom = "UN";
  p.qCom = Currency::FromUnits(quantidade);
  p.vUnCom = static_cast<double>(precoCentavos) / 100.0;
  // Multiplied in whole cents, so the line total has no floating-point error: 899 * 2 = 1798, or
  // 17.98. The double above serves just for the unit price.
  p.vProd = Centavos(precoCentavos * quantidade);
  p.uTrib = "UN";
  p.qTrib = p.qCom;
  p.vUnTrib = p.vUnCom;
  p.IndTot = TdfIndicadorTotal::itSomaTotalNFe;

  TICMS& icms = det.Imposto.ICMS;
  icms.orig = TOrigemMercadoria::oeNacional;
  if (nfe.Emit.CRT == TdfCRT::crtSimplesNacional || nfe.Emit.CRT == TdfCRT::crtMEI) {
    icms.CSOSN = csosn;
  } else {
    icms.CST = cst;
    // Other codes, such as cst40 and cst60, keep their default base and tax, so they add nothing
    // to those totals.
    if (cst == TCSTIcms::cst00 || cst == TCSTIcms::cst20) {
      icms.modBC = TdfDeterminacaoBaseIcms::dbiValorOperacao;
      icms.vBC = p.vProd;
      if (cst == TCSTIcms::cst20) {
        icms.pRedBC = Currency::FromUnits(10);
        // A 10% reduction leaves nine tenths: 90.00 * 9 / 10 = 81.00. This must come before the
        // tax line, which reads vBC.
        icms.vBC = p.vProd.Multiply(Currency::FromUnits(9)).DivideBy(10).RoundTo(2, Rounding::HalfAwayFromZero);
      }
      icms.pICMS = Currency::FromUnits(18);
      // FromScaled(1800) is 0.18, the 18% above as a factor. 39.90 * 0.18 = 7.182, rounded to
      // 7.18.
      icms.vICMS = icms.vBC.Multiply(Currency::FromScaled(1800)).RoundTo(2, Rounding::HalfAwayFromZero);
    }
  }
  return det;
}

// Run it after the last change to an item; later edits are not picked up.
void FecharTotais(TNFe& nfe) {
  TICMSTot& t = nfe.Total.ICMSTot;
  // Starts from an empty total so that a second call does not count the items twice. It also
  // clears any ICMSTot field set by hand.
  t = TICMSTot{};
  for (const auto& d : nfe.Det) {
    t.vProd += d.Prod.vProd;
    t.vDesc += d.Prod.vDesc;
    t.vOutro += d.Prod.vOutro;
    t.vBC += d.Imposto.ICMS.vBC;
    t.vICMS += d.Imposto.ICMS.vICMS;
  }
  t.vNF = t.vProd - t.vDesc + t.vOutro;
}

// Adds one payment and returns it for card details. It neither compares the amount with the total
// nor sets the change, which is left to the caller.
TpagCollectionItem& AdicionarPagamento(TNFe& nfe, TdfFormaPagamento forma, long centavos) {
  TpagCollectionItem& p = nfe.pag.Add();
  p.tPag = forma;
  p.vPag = Centavos(centavos);
  return p;
}

// Must come last: the key is taken once, so later edits to the note would leave the QR text
// behind. The signature values are constants, not calculated from the note.
void CompletarComoAssinada(TNFe& nfe) {
  TNFeXmlWriter primeira(nfe);
  // The returned XML is not used. The call is needed because the next line reads infNFe.ID, which
  // no function here sets.
  primeira.GerarXml();
  const std::string chave = ExtrairChaveAcesso(nfe.infNFe.ID);
  const char* amb = nfe.Ide.tpAmb == TPdkTipoAmbiente::taProducao ? "1" : "2";
  nfe.infNFeSupl.qrCode =
      "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx?p=" + chave + "|2|" + amb +
      "|1|" + "0123456789abcdef0123456789abcdef01234567";
  nfe.infNFeSupl.urlChave = "https://www.nfce.fazenda.sp.gov.br/consulta";
  nfe.signature.DigestValue = "q7jY8r4Hd6yEwzv0m8k1o4x2Z9A=";
  nfe.signature.SignatureValue = "U2lnbmF0dXJlVmFsdWVEZVRlc3Rl";
  nfe.signature.X509Certificate = "Q2VydGlmaWNhZG9EZVRlc3Rl";
}

TNFe VendaDinheiroConsumidorAnonimo() {
  TNFe nfe = NovaNFCe(TdfCRT::crtSimplesNacional, 101);
  AdicionarItem(nfe, "REFRIGERANTE COLA 2L", 2, 899);
  // 2 * 8.99 + 12.50 = 30.48, the exact cash amount paid below. Gtin13 completes this barcode with
  // 7.
  AdicionarItem(nfe, "PAO FRANCES KG", 1, 1250).Prod.cEAN = Gtin13("789100031550");
  nfe.Det[1].Prod.cEANTrib = nfe.Det[1].Prod.cEAN;
  FecharTotais(nfe);
  AdicionarPagamento(nfe, TdfFormaPagamento::fpDinheiro, 3048);
  CompletarComoAssinada(nfe);
  return nfe;
}

TNFe VendaCartaoComGrupoCard() {
  TNFe nfe = NovaNFCe(TdfCRT::crtSimplesNacional, 102);
  AdicionarItem(nfe, "CAFE TORRADO 500G", 1, 1890);
  FecharTotais(nfe);
  TpagCollectionItem& p = AdicionarPagamento(nfe, TdfFormaPagamento::fpCartaoCredito, 1890);
  p.tpIntegra = TtpIntegra::tiPagNaoIntegrado;
  p.CNPJ = "01027058000191";
  p.tBand = TdfBandeiraCartao::bcMasterCard;
  p.cAut = "123456";
  CompletarComoAssinada(nfe);
  return nfe;
}

TNFe VendaConsumidorComCPF() {
  TNFe nfe = NovaNFCe(TdfCRT::crtSimplesNacional, 103);
  // Given with punctuation, so the code that reads it has to cope with the separators.
  nfe.Dest.CNPJCPF = "123.456.789-09";
  nfe.Dest.xNome = "JOSÉ DA CONCEIÇÃO";
  nfe.Dest.indIEDest = TindIEDest::inNaoContribuinte;
  AdicionarItem(nfe, "ARROZ TIPO 1 5KG", 1, 2599);
  FecharTotais(nfe);
  AdicionarPagamento(nfe, TdfFormaPagamento::fpPagamentoInstantaneo, 2599);
  CompletarComoAssinada(nfe);
  return nfe;
}

TNFe VendaComDescontoETroco() {
  TNFe nfe = NovaNFCe(TdfCRT::crtSimplesNacional, 104);
  // The discount is set after the line is built, so vProd stays at the gross 30.00 and
  // FecharTotais subtracts the 1.50 separately.
  AdicionarItem(nfe, "SABAO EM PO 1KG", 3, 1000).Prod.vDesc = Currency::FromCents(150);
  AdicionarItem(nfe, "DETERGENTE 500ML", 2, 299);
  FecharTotais(nfe);  // 30.00 + 5.98 - 1.50 = 34.48
  AdicionarPagamento(nfe, TdfFormaPagamento::fpDinheiro, 5000);
  // 15.52, the same amount that the message below spells out; change both together.
  nfe.pag.vTroco = Currency::FromCents(5000 - 3448);
  nfe.InfAdic.infCpl = "Troco: R$ 15,52\r\nObrigado pela preferência";
  CompletarComoAssinada(nfe);
  return nfe;
}

TNFe VendaSimplesCSOSN102e500() {
  TNFe nfe = NovaNFCe(TdfCRT::crtSimplesNacional, 105);
  AdicionarItem(nfe, "BISCOITO RECHEADO", 4, 350, TCSTIcms::cstVazio, TCSOSNIcms::csosn102);
  // 4 * 3.50 + 6 * 4.59 = 41.54, the card amount below. The cstVazio argument has no effect under
  // this regime.
  TDetCollectionItem& st = AdicionarItem(nfe, "CERVEJA LATA 350ML", 6, 459, TCSTIcms::cstVazio, TCSOSNIcms::csosn500);
  st.Prod.CEST = "03.021.00";
  st.Prod.CFOP = "5405";
  TICMS& i = st.Imposto.ICMS;
  i.vBCSTRet = Currency::FromCents(2500);
  i.pST = Currency::FromUnits(18);
  // 1.80 and the 2.70 below add up to 4.50, which is 18% of the 25.00 base. FecharTotais does not
  // sum these fields.
  i.vICMSSubstituto = Currency::FromCents(180);
  i.vICMSSTRet = Currency::FromCents(270);
  FecharTotais(nfe);
  AdicionarPagamento(nfe, TdfFormaPagamento::fpCartaoDebito, 4154).tpIntegra = TtpIntegra::tiPagIntegrado;
  CompletarComoAssinada(nfe);
  return nfe;
}

// Lines of 39.90, 90.00, 29.90 and 30.00 make 189.80. Only the first two are taxed: bases 39.90 +
// 81.00 = 120.90 and tax 7.18 + 14.58 = 21.76.
TNFe VendaRegimeNormalCST00_20_40_60() {
  TNFe nfe = NovaNFCe(TdfCRT::crtRegimeNormal, 106);
  AdicionarItem(nfe, "AZEITE EXTRA VIRGEM", 1, 3990, TCSTIcms::cst00);
  AdicionarItem(nfe, "CARNE BOVINA KG", 2, 4500, TCSTIcms::cst20);
  TDetCollectionItem& isento = AdicionarItem(nfe, "LIVRO INFANTIL", 1, 2990, TCSTIcms::cst40);
  isento.Prod.NCM = "49019900";
  TDetCollectionItem& st = AdicionarItem(nfe, "AGUA MINERAL 500ML", 12, 250, TCSTIcms::cst60);
  st.Prod.CEST = "0300400";
  st.Prod.CFOP = "5405";
  st.Imposto.ICMS.vBCSTRet = Currency::FromCents(3200);
  st.Imposto.ICMS.pST = Currency::FromUnits(18);
  st.Imposto.ICMS.vICMSSubstituto = Currency::FromCents(300);
  st.Imposto.ICMS.vICMSSTRet = Currency::FromCents(276);
  FecharTotais(nfe);
  AdicionarPagamento(nfe, TdfFormaPagamento::fpDinheiro, 10000);
  // Scaled has four decimals, so dividing by 100 gives cents: 18980 - 10000 = 8980, and the card
  // pays the remaining 89.80.
  AdicionarPagamento(nfe, TdfFormaPagamento::fpCartaoDebito, nfe.Total.ICMSTot.vNF.Scaled() / 100 - 10000).tpIntegra =
      TtpIntegra::tiPagNaoIntegrado;
  CompletarComoAssinada(nfe);
  return nfe;
}

// Makes a note of any length with varied lines: quantities run 2, 3, 1 and repeat, and the price
// rises by a cent. Three items give 2.02 + 3.06 + 1.03 = 6.11. A count of zero gives no items and
// a zero payment.
TNFe VendaComItens(int quantidade) {
  TNFe nfe = NovaNFCe(TdfCRT::crtSimplesNacional, 107);
  for (int i = 1; i <= quantidade; ++i)
    AdicionarItem(nfe, "PRODUTO DE GONDOLA NUMERO " + std::to_string(i), 1 + i % 3, 100 + i);
  FecharTotais(nfe);
  AdicionarPagamento(nfe, TdfFormaPagamento::fpDinheiro, nfe.Total.ICMSTot.vNF.Scaled() / 100);
  CompletarComoAssinada(nfe);
  return nfe;
}

}  // namespace morvela::fiscal::test
