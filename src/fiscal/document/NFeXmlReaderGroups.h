#pragma once
// The group readers of TNFeXmlReader (not part of its interface). Each takes
// the group's element (possibly null: a missing group is skipped) and the
// model object it fills.
//
// Include as: #include "fiscal/document/NFeXmlReaderGroups.h"

#include "fiscal/document/NFe.h"
#include "fiscal/document/NFeXmlReaderValues.h"

namespace morvela::fiscal::nfeleitura {

// One read: the note being filled and the layout version of its infNFe.
struct Leitura {
  TNFe& nfe;
  double versao = 0;
};

// Identification, parties and references.
void LerIde(Leitura& l, No* ide);
void LerEmit(Leitura& l, No* emit);
void LerAvulsa(Leitura& l, No* avulsa);
void LerDest(Leitura& l, No* dest);
void LerLocal(No* local, TLocalNFe& destino);
void LerAutXML(Leitura& l, No* infNFe);

// Items, products and item taxes.
void LerDet(Leitura& l, No* infNFe);
void LerImposto(Leitura& l, No* imposto, TImposto& destino);
void LerICMS(No* icms, TICMS& destino);

// Totals, transport, billing, payments and closing groups.
void LerTotal(Leitura& l, No* total);
void LerTransp(Leitura& l, No* transp);
void LerCobrEPagamentos(Leitura& l, No* infNFe);
void LerInfIntermed(Leitura& l, No* infIntermed);
void LerInfAdic(Leitura& l, No* infAdic);
void LerExporta(Leitura& l, No* exporta);
void LerCompra(Leitura& l, No* compra);
void LerCana(Leitura& l, No* cana);
void LerInfRespTec(Leitura& l, No* infRespTec);
void LerAgropecuario(Leitura& l, No* agropecuario);

// Tax-reform groups (read whatever the layout version).
void LerGCompraGov(No* g, TgCompraGov& destino);
void LerGPagAntecipado(No* g, TgPagAntecipado& destino);
void LerTpCredPresIBSZFM(No* prod, TProd& destino);
void LerIS(No* is, TgIS& destino);
void LerIBSCBS(No* ibscbs, TIBSCBS& destino);
void LerISTot(No* isTot, TISTot& destino);
void LerIBSCBSTot(No* tot, TIBSCBSTot& destino);

}  // namespace morvela::fiscal::nfeleitura
