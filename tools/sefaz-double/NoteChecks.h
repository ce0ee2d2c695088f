#pragma once
// The authority's content checks of one note (the NFe element), each giving the real service's rejection code
// (0 when the note passes):
//   502  the access key of infNFe/@Id is not the composition of cUF, dhEmi (yymm), issuer, mod, serie, nNF,
//        tpEmis, cNF and cDV
//   213  the issuer's CNPJ root differs from the root of the signing certificate's CNPJ
//   394  an NFC-e without QR code; 464 a QR code whose hash differs from the one computed with the CSC
//   629  an item's vProd differs from qCom × vUnCom by more than one cent
//   564  the products total differs from the sum of the items; 610 vNF differs from the sum of its parts
//   778  an item's NCM the authority does not know
//   441  a payment "Outros" (tPag 99) without its description xPag
//   391  an NFC-e's card payment (tPag 03, 04) without the card group
//   865  the payments add up to less than vNF (no payment "Sem pagamento", tPag 90, in the note)
//   866  the payments exceed vNF and the note gives no change (vTroco); 869 vTroco is not Σ vPag − vNF

#include <libxml/tree.h>

#include <map>
#include <set>
#include <string>

namespace morvela::sefaz {

struct Rejeicao {
  int cStat = 0;
  std::string xMotivo;
  explicit operator bool() const { return cStat != 0; }
};

// The 44-character key composed from the note's fields (empty when a field is missing).
std::string ChaveComposta(xmlNodePtr nfe);
Rejeicao ConferirChave(xmlNodePtr nfe);
Rejeicao ConferirEmitente(xmlNodePtr nfe, const std::string& cnpjCertificado);
// `cscs`: CSC by its identifier as the QR code writes it (without leading zeros).
Rejeicao ConferirQrCode(xmlNodePtr nfe, const std::map<std::string, std::string>& cscs);
Rejeicao ConferirTotais(xmlNodePtr nfe);
// `inexistentes`: the NCM codes taken as unknown (the real table has them all; the tests name the ones it lacks).
Rejeicao ConferirNcm(xmlNodePtr nfe, const std::set<std::string>& inexistentes);
Rejeicao ConferirPagamentos(xmlNodePtr nfe);

// The hash of an online QR code of version 2: SHA-1 of "key|2|tpAmb|idCSC" + CSC in upper-case hexadecimal.
std::string HashQrCodeV2(const std::string& chave, const std::string& tpAmb, const std::string& idCsc,
                         const std::string& csc);

}  // namespace morvela::sefaz
