/*
 * Turns a note into the XML text the tests examine, then checks that text by its own arithmetic.
 * XmlDaNota completes the note and writes it out; ConfereSomasDoXml parses such text again and
 * compares totals with sums of the item fields. It works from the string alone, so a value lost or
 * altered in writing shows up as a difference.
 */
#include "NotaTeste.h"

#include "NFCeSamples.h"
#include "WriterTestSupport.h"
#include "fiscal/document/AccessKey.h"
#include "fiscal/document/NFeXmlWriter.h"
#include "fiscal/document/XmlElementRules.h"

namespace morvela::nfce::test {

fiscal::TDateTime AgoraTeste() { return fiscal::xmlregras::CodificarDataHora(2026, 3, 10, 10, 0, 0); }

// Changes the caller's note: it is completed in place, and an offline one also has its qrCode
// replaced.
std::string XmlDaNota(fiscal::TNFe& nfe) {
  fiscal::test::CompletarComoAssinada(nfe);
  if (nfe.Ide.tpEmis == fiscal::TPdkTipoEmissao::teOffLine) {
    // The QR code of a contingency note carries the day, the total and a signed digest.
    const std::string chave = fiscal::ExtrairChaveAcesso(nfe.infNFe.ID);
    // The fixed 10 is the day set in AgoraTeste, so the two must change together.
    nfe.infNFeSupl.qrCode = "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=" + chave + "|3|" +
                            (nfe.Ide.tpAmb == fiscal::TPdkTipoAmbiente::taProducao ? "1" : "2") + "|10|" +
                            nfe.Total.ICMSTot.vNF.FormatPlain(2) + "|||QUJDREVGMDEyMw==";
  }
  fiscal::TNFeXmlWriter w(nfe);
  w.GerarXml();
  return w.Document.Xml();
}

namespace {

Currency Soma(const fiscal::test::XmlLido& x, const std::string& xpath) {
  Currency s;
  for (const std::string& t : x.Todos(xpath)) s += Currency::ParsePlain(t);
  return s;
}
// Takes the first match only; an absent element counts as zero, so optional totals need no special
// case.
Currency Um(const fiscal::test::XmlLido& x, const std::string& xpath) {
  auto t = x.Todos(xpath);
  return t.empty() ? Currency::Zero() : Currency::ParsePlain(t.front());
}

}  // namespace

std::string ConfereSomasDoXml(const std::string& xml) {
  fiscal::test::XmlLido x(xml);
  std::string erros;
  auto confere = [&](const std::string& nome, Currency a, Currency b) {
    // Differences accumulate, one line each, so a single run reports every total that disagrees.
    if (a != b) erros += nome + ": " + a.FormatPlain(2) + " != " + b.FormatPlain(2) + "\n";
  };
  const std::string tot = "//n:total/n:ICMSTot/n:";
  for (const char* campo : {"vProd", "vDesc", "vOutro", "vFrete", "vSeg"})
    confere(campo, Um(x, tot + campo), Soma(x, std::string("//n:det/n:prod/n:") + campo));
  // The * step accepts whichever tax group the item carries under ICMS.
  confere("vBC", Um(x, tot + "vBC"), Soma(x, "//n:det/n:imposto/n:ICMS/*/n:vBC"));
  confere("vICMS", Um(x, tot + "vICMS"), Soma(x, "//n:det/n:imposto/n:ICMS/*/n:vICMS"));
  confere("vBCST", Um(x, tot + "vBCST"), Soma(x, "//n:det/n:imposto/n:ICMS/*/n:vBCST"));
  confere("vST", Um(x, tot + "vST"), Soma(x, "//n:det/n:imposto/n:ICMS/*/n:vICMSST"));
  confere("vPIS", Um(x, tot + "vPIS"), Soma(x, "//n:det/n:imposto/n:PIS/*/n:vPIS"));
  confere("vCOFINS", Um(x, tot + "vCOFINS"), Soma(x, "//n:det/n:imposto/n:COFINS/*/n:vCOFINS"));
  // Recomputed from the written totals: vProd 100.00, vDesc 10.00 and vOutro 10.00, the rest
  // absent, give 100.00.
  const Currency vNF = Um(x, tot + "vProd") - Um(x, tot + "vDesc") + Um(x, tot + "vOutro") + Um(x, tot + "vST") +
                       Um(x, tot + "vFCPST") + Um(x, tot + "vFrete") + Um(x, tot + "vSeg") + Um(x, tot + "vII") +
                       Um(x, tot + "vIPI") + Um(x, tot + "vIPIDevol") - Um(x, tot + "vICMSDeson");
  confere("vNF", Um(x, tot + "vNF"), vNF);
  // Payments of 110.00 with vTroco 10.00 match a vNF of 100.00.
  confere("pagamentos", Soma(x, "//n:pag/n:detPag/n:vPag") - Um(x, "//n:pag/n:vTroco"), Um(x, tot + "vNF"));
  // Without this group in the text, its totals are not compared.
  if (x.Quantos("//n:IBSCBSTot") > 0) {
    const std::string r = "//n:IBSCBSTot/";
    confere("vBCIBSCBS", Um(x, r + "n:vBCIBSCBS"), Soma(x, "//n:det/n:imposto/n:IBSCBS/n:gIBSCBS/n:vBC"));
    confere("vIBSUF", Um(x, r + "n:gIBS/n:gIBSUF/n:vIBSUF"), Soma(x, "//n:det//n:gIBSUF/n:vIBSUF"));
    confere("vIBSMun", Um(x, r + "n:gIBS/n:gIBSMun/n:vIBSMun"), Soma(x, "//n:det//n:gIBSMun/n:vIBSMun"));
    confere("vCBS", Um(x, r + "n:gCBS/n:vCBS"), Soma(x, "//n:det//n:gCBS/n:vCBS"));
  }
  return erros;
}

}  // namespace morvela::nfce::test
