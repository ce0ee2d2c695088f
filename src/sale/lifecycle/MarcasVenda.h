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
  // The sale is being finished without NFC-e: set by [F10] for its one payment hand-over (SemNFCeDeUmPagamento),
  // so it never reaches a later payment.
  bool SemCupomNFCE = false;
};

// [F10]'s flag for one payment hand-over: held while the value lives, cleared when it ends however the hand-over
// ended (paid, left unpaid, refused, or never opened), whichever key, button or screen opened the payment.
class SemNFCeDeUmPagamento {
 public:
  SemNFCeDeUmPagamento(MarcasVenda& marcas, bool semCupomNFCE) : marcas_(marcas), semCupomNFCE_(semCupomNFCE) {
    marcas_.SemCupomNFCE = semCupomNFCE;
  }
  ~SemNFCeDeUmPagamento() { marcas_.SemCupomNFCE = false; }
  SemNFCeDeUmPagamento(const SemNFCeDeUmPagamento&) = delete;
  SemNFCeDeUmPagamento& operator=(const SemNFCeDeUmPagamento&) = delete;

  bool SemCupomNFCE() const noexcept { return semCupomNFCE_; }

 private:
  MarcasVenda& marcas_;
  bool semCupomNFCE_;
};

}  // namespace morvela::sale
