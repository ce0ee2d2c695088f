/*
 * Builds the text of a sample NFC-e by joining strings from one DadosNfceExemplo. The access key
 * is computed first, because it feeds the Id attribute, the check digit element and the QR code.
 * The items come next and add up their prices in cents, and that one sum fills the product,
 * invoice and payment totals. No signature is added. Caller fields go in without XML escaping, so
 * they must not contain markup characters.
 */
#include "dfe-test-support/SampleNfce.h"

#include <cstdio>

#include "platform/dfe/Hashes.h"
#include "platform/dfe/OpenSslSupport.h"

namespace morvela::testpki {
namespace {

// The width is a minimum, not a limit: 7 at width 3 gives "007", but 1000 at width 3 keeps its
// four digits and would lengthen the access key.
std::string ZeroEsquerda(long long valor, int largura) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%0*lld", largura, valor);
  return texto;
}

// Integer cents keep the arithmetic exact: 105 gives "1.05".
std::string Dinheiro(long long centavos) {
  char texto[32];
  std::snprintf(texto, sizeof texto, "%lld.%02lld", centavos / 100, centavos % 100);
  return texto;
}

// Modulo 11 check digit, with weights 2 to 9 repeating from the rightmost digit. For the short
// input "43" the sum is 3*2 + 4*3 = 18, the remainder is 7 and the digit is 4. Remainders 0 and 1
// give 0, since 11 minus them would not fit in one digit.
char DigitoChave(const std::string& chave43) {
  int soma = 0, peso = 2;
  for (auto it = chave43.rbegin(); it != chave43.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int resto = soma % 11;
  return static_cast<char>('0' + (resto < 2 ? 0 : 11 - resto));
}

}  // namespace

// The 43 digits are 2 + 4 + 14 + 2 + 3 + 9 + 1 + 8, which holds only if cnpj has 14 digits and cNF
// has 8, as both go in unpadded. The fixed 2403 is the year and month of the dhEmi written by
// NfceExemplo, so the two change together.
std::string ChaveNfceExemplo(const DadosNfceExemplo& d) {
  const std::string base = "43" + std::string("2403") + d.cnpj + "65" + ZeroEsquerda(d.serie, 3) +
                           ZeroEsquerda(d.numero, 9) + std::to_string(d.tpEmis) + d.cNF;
  return base + DigitoChave(base);
}

std::string NfceExemplo(const DadosNfceExemplo& d) {
  const std::string chave = ChaveNfceExemplo(d);
  std::string itens;
  long long total = 0;
  for (int i = 1; i <= d.itens; ++i) {
    // The product is taken before the remainder, so prices stay between 1.00 and 50.99: item 1
    // costs 1.37, item 2 costs 1.74 and item 136 wraps to 1.32.
    const long long preco = 100 + i * 37 % 5000;  // cents
    total += preco;
    itens += "<det nItem=\"" + std::to_string(i) + "\"><prod><cProd>" + std::to_string(1000 + i) +
             "</cProd><cEAN>SEM GTIN</cEAN><xProd>PRODUTO DE TESTE NUMERO " + std::to_string(i) +
             " - AÇÚCAR</xProd><NCM>21069090</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>" +
             Dinheiro(preco) + "</vUnCom><vProd>" + Dinheiro(preco) +
             "</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>1.0000</qTrib><vUnTrib>" + Dinheiro(preco) +
             "</vUnTrib><indTot>1</indTot></prod><imposto><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN>"
             "</ICMSSN102></ICMS><PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST>"
             "</COFINSNT></COFINS></imposto></det>";
  }
  const std::string vNF = Dinheiro(total);
  std::string supl;
  if (d.qrCode) {
    // The hash covers the CSC joined on without a separator, while the address carries only the
    // CSC's id.
    const std::string base = chave + "|2|2|" + d.idCsc;
    const std::string hash = dfe::HexMaiusculo(dfe::CalcularDigest(base + d.csc, dfe::TSSLDgst::dgstSHA1));
    supl = "<infNFeSupl><qrCode>https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=" + base + "|" + hash +
           "</qrCode><urlChave>www.sefaz.rs.gov.br/nfce/consulta</urlChave></infNFeSupl>";
  }
  // Series, number, tpEmis and cNF repeat here what the key encodes, and cDV is the key's last
  // character.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
         "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe" +
         chave + "\"><ide><cUF>43</cUF><cNF>" + d.cNF + "</cNF><natOp>VENDA AO CONSUMIDOR</natOp><mod>65</mod><serie>" +
         std::to_string(d.serie) + "</serie><nNF>" + std::to_string(d.numero) +
         "</nNF><dhEmi>2024-03-15T10:20:30-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>4314902</cMunFG>"
         "<tpImp>4</tpImp><tpEmis>" +
         std::to_string(d.tpEmis) + "</tpEmis><cDV>" + chave.substr(43) +
         "</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi>"
         "<verProc>Morvela 1.0</verProc></ide><emit><CNPJ>" +
         d.cnpj +
         "</CNPJ><xNome>EMPRESA TESTE LTDA</xNome><enderEmit><xLgr>RUA DAS FLORES</xLgr><nro>100</nro>"
         "<xBairro>CENTRO</xBairro><cMun>4314902</cMun><xMun>PORTO ALEGRE</xMun><UF>RS</UF><CEP>90010000</CEP>"
         "<cPais>1058</cPais><xPais>BRASIL</xPais></enderEmit><IE>0960000000</IE><CRT>1</CRT></emit>" +
         (d.cpfDestinatario.empty() ? std::string()
                                    : "<dest><CPF>" + d.cpfDestinatario + "</CPF><indIEDest>9</indIEDest></dest>") +
         itens +
         "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
         "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>" +
         vNF +
         "</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
         "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>" +
         vNF + "</vNF></ICMSTot></total><transp><modFrete>9</modFrete></transp><pag><detPag><tPag>01</tPag><vPag>" +
         vNF +
         "</vPag></detPag></pag><infAdic><infCpl>Documento de teste &amp; homologação</infCpl></infAdic>"
         "</infNFe>" +
         supl + "</NFe>";
}

}  // namespace morvela::testpki
