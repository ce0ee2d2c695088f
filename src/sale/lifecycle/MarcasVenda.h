#pragma once
// What the open sale carries and how it must be finished: where its lines came from (quotes, pet
// orders, promotions), the table it closes, a delivery, cashback, instalments, item discounts, paid
// receivables and the CPF asked on the PIN pad. The sale's model holds them; the completion reads them.

namespace morvela::sale {

struct MarcasVenda {
  bool Origem_Orcamento = false, Origem_Pet = false, Origem_Promocao = false, Promocao_OK = false;
  bool Fechar_Mesa = false, Fechar_Mesa_Total = false, Fechar_Mesa_Parcial = false;
  bool Tem_Tele_Entrega = false, Usa_CashBack = false;
  bool Controle_Parcelado = false, Controle_Desconto_Item = false, Pagamento_boleto = false, Obter_CPF = false;
  // The sale is being finished without NFC-e: set by [F10] on its way to the payment screen, cleared by [F1],
  // [F4] and by every return of the payment hand-over (paid or not), so it never reaches a later payment.
  bool SemCupomNFCE = false;
};

}  // namespace morvela::sale
