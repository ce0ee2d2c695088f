#pragma once
// Representative NFC-e (model 65, layout 4.00) built in code, as the sale
// fills them: an issuer in São Paulo, items, totals that add up, payments.
// Shared by the writer and reader tests.

#include <string>

#include "fiscal/document/NFe.h"

namespace morvela::fiscal::test {

inline constexpr const char* kCNPJEmitente = "12345678000195";
inline constexpr const char* kCPFConsumidor = "12345678909";

// The issuer, identification and transport of a cash-register NFC-e; no items.
// `crt` chooses the regime (Simples Nacional or the regular one).
TNFe NovaNFCe(TdfCRT crt = TdfCRT::crtSimplesNacional, int numero = 101);

// An item of `quantidade` x `precoCentavos` with the ICMS of the regime: CSOSN
// for Simples Nacional, CST (with base and value at 18 %) otherwise.
TDetCollectionItem& AdicionarItem(TNFe& nfe, const std::string& descricao, int quantidade, long precoCentavos,
                                  TCSTIcms cst = TCSTIcms::cst00, TCSOSNIcms csosn = TCSOSNIcms::csosn102);

// ICMSTot from the items (vProd, vDesc, vBC, vICMS, vNF, ...).
void FecharTotais(TNFe& nfe);

// A payment of `centavos` with the given form.
TpagCollectionItem& AdicionarPagamento(TNFe& nfe, TdfFormaPagamento forma, long centavos);

// What the component does after the first generation: the QR code, the
// consultation address and a signature (syntactically valid dummy values, so
// the schema's mandatory Signature is present). The key is the one the first
// run stored, so a second run keeps it.
void CompletarComoAssinada(TNFe& nfe);

// A GTIN-13 with its check digit from 12 digits.
std::string Gtin13(const std::string& doze);

// The representative notes.
TNFe VendaDinheiroConsumidorAnonimo();
TNFe VendaCartaoComGrupoCard();
TNFe VendaConsumidorComCPF();
TNFe VendaComDescontoETroco();
TNFe VendaSimplesCSOSN102e500();
TNFe VendaRegimeNormalCST00_20_40_60();
TNFe VendaComItens(int quantidade);

}  // namespace morvela::fiscal::test
