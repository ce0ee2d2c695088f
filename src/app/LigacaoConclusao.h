#pragma once
// Puts the completion of a sale behind the sale form's payment command ([F4] and the hand-over of
// [F10]): the payment screen is opened for the open sale; its [F4] writes every row of the sale
// in its own unit of work (GravaConclusao); once that committed, the back office, the NFC-e and
// the next sale follow.
//
//   auto conclusao = CriaConclusao(banco);                     // before the form
//   servicos = ServicosDaConclusao(conclusao, std::move(servicos));
//   auto form = sale::CriaTelaDeVenda(banco, ajustes, std::move(servicos));
//   LigaConclusao(*form, conclusao);
//   conclusao->Ganchos.Emissao = emissor;                      // the NFC-e emitter
//   conclusao->Ganchos.AtualizaSaldo_Deposito = ...;           // stock
//
// Include as: #include "app/LigacaoConclusao.h"

#include <functional>
#include <memory>

#include "payment/screen/TFrmFormaPagamento_API.h"
#include "platform/db/Database.h"
#include "sale/ServicosDaVenda.h"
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

  // [F4] / the [F10] hand-over (Chama_FormaPagamento_API) of the open sale of `form`.
  virtual void Chama_FormaPagamento_API(sale::VendaNaTela& form) = 0;
  // [F10] before its hand-over, and [F4]: the rewrite, the promotion test and the total of `form`'s sale.
  virtual void PreparaItens(sale::VendaNaTela& form) = 0;
};

// The completion over the terminal database, made before the sale form.
std::shared_ptr<ConclusaoDoFormulario> CriaConclusao(db::Database& banco);
// `servicos` with ReescreveItens over `conclusao`.
sale::ServicosDaVenda ServicosDaConclusao(std::shared_ptr<ConclusaoDoFormulario> conclusao,
                                          sale::ServicosDaVenda servicos = {});
// Connects form.Comandos().Pagamento to `conclusao`; the form's connection and its service share it, so it
// lives as long as the form.
void LigaConclusao(sale::VendaNaTela& form, std::shared_ptr<ConclusaoDoFormulario> conclusao);

}  // namespace morvela::app
