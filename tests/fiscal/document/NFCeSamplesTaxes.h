#pragma once
// Representative NFC-e with the item taxes beyond ICMS (PIS/COFINS by CST, a
// service item with ISSQN) and with the tax-reform groups (IBS, CBS, IS), as
// the sale fills them. Built on NFCeSamples.h.

#include "NFCeSamples.h"

namespace morvela::fiscal::test {

// PIS and COFINS of an item with the same CST code (01 ... 99) and, for the
// taxed codes, the base and the rates 1.65 % / 7.60 % of the item value.
void DefinirPisCofins(TDetCollectionItem& item, TCSTPis cstPis, TCSTCofins cstCofins, bool comValores);

// IBS (UF and municipality) and CBS of an item at the given rates on the item
// value, with the reform CST and classification; values rounded to cents.
// An exact decimal written as in the XML ("0.1", "2.5").
inline Currency Dec(std::string_view texto) { return Currency::ParsePlain(texto); }

void DefinirIBSCBS(TDetCollectionItem& item, TCSTIBSCBS cst, const std::string& cClassTrib, Currency pIBSUF,
                   Currency pIBSMun, Currency pCBS);

// IBSCBSTot, ISTot and vNFTot added up from the items' reform groups.
void FecharTotaisReforma(TNFe& nfe);

TNFe VendaPisCofinsPorCST();             // items with CST 01, 04, 06, 49, 99
TNFe VendaComServicoISSQN();             // a product and a service item (ISSQN)
TNFe VendaReformaAliquotaCheia();        // IBS/CBS CST 000
TNFe VendaReformaAliquotaReduzida();     // CST 200 with gRed
TNFe VendaReformaDiferimento();          // CST 510 with gDif
TNFe VendaReformaCompraGovernamental();  // gCompraGov, gRed and gTribCompraGov
TNFe VendaReformaSeletivoEmUmItem();     // IS on one item, ISTot

}  // namespace morvela::fiscal::test
