#pragma once
// Puts the completion of a sale behind the sale form's payment hook ([F4] and the hand-over of
// [F10]): the payment screen is opened for the open sale; its [F4] writes every row of the sale
// in its own unit of work (GravaConclusao); once that committed, the back office, the NFC-e and
// the next sale follow.
//
//   auto conclusao = LigaConclusao(*form, banco);
//   conclusao->Ganchos.Emissao = emissor;                      // the NFC-e emitter
//   conclusao->Ganchos.AtualizaSaldo_Deposito = ...;           // stock
//
// Include as: #include "app/LigacaoConclusao.h"

#include <functional>
#include <memory>

#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/db/Database.h"
#include "sale/completion/ConclusaoVenda.h"
#include "sale/completion/GanchosConclusao.h"

namespace morvela::sale {
class VendaNaTela;
}

namespace morvela::app {

class ConclusaoDoFormulario {
 public:
  virtual ~ConclusaoDoFormulario() = default;
  // Set by the program's wiring (see GanchosConclusao.h).
  sale::completion::GanchosConclusao Ganchos;
  // Other parts add what the payment screen is given when it is made (card payment, sale on account,
  // the customer ...): each one gets the services built so far and adds or wraps its own.
  std::function<void(payment::ServicosPagamento&)> ServicosDoPagamento;
  // Other parts prepare the screen just made, before it is shown (the TEF settings and receipts).
  std::function<void(payment::TFrmFormaPagamento_API&)> PreparaPagamento;
  // After a completed sale, before the next one opens (side printouts).
  std::function<void(const sale::completion::VendaParaConcluir&, const sale::completion::PagamentoConcluido&)>
      AposConcluir;
  // The payment screen closed unpaid with a customer other than the sale's (its [F12], its sale on
  // account): the form's customer fields hold it and the open sale keeps it; this shows it on the
  // sale screen.
  std::function<void()> ClienteDevolvido;

  // [F4] / the [F10] hand-over (Chama_FormaPagamento_API).
  virtual void Chama_FormaPagamento_API() = 0;
};

// Connects form.Comandos().Pagamento and fills form.Ganchos.ReescreveItens; the object lives as long as
// the connection and the hook (they share it).
std::shared_ptr<ConclusaoDoFormulario> LigaConclusao(sale::VendaNaTela& form, db::Database& banco);

}  // namespace morvela::app
