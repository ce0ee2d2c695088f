#pragma once
// Rules of a card payment through the TEF library that the payment screen and the TEF set-up
// form's test operation share: what each payment type asks of the provider, how an approved
// response lands on the record's payment, the end-of-operation log, the payment a finished
// transaction confirms or cancels, and the pending-transaction menu.
//
// Include as: #include "payment/tef/RegrasTEF.h"

#include <array>
#include <functional>
#include <string>

#include "payment/record/VendaClass.h"
#include "platform/tef/TEFTipos.h"

namespace morvela::payment {

// What a card payment type asks of the provider and the NF-e payment code it becomes (0: none).
struct TipoCartaoTEF {
  const char* codigo;
  tef::TPdkTEFModalidadePagamento modalidade;
  tef::TPdkTEFCartoesAceitos cartoes;
  int tpag;
};
// The type of a code; null for one that does not go through the provider ("99").
const TipoCartaoTEF* TipoCartaoDe(const std::string& codigo);

// An approved response on its payment: NSU, network, acquirer; the withdrawal added to the
// payment; the provider's discount taken off it and added to the record's; an approval above
// the amount asked a surcharge of the record, below it a lower payment.
void LancaRespostaNoPagamento(TVenda& venda, TPagamento& p, const tef::TPdkTEFResp& r, Currency valorPedido);

// The log lines of an operation's end ("------ Fim da Operação ------" ...).
void LogFimOperacao(const std::function<void(const std::string&)>& log, const tef::TPdkTEFResp& r);
// The text to show for an operation that did not succeed (empty: nothing to show).
std::string TextoFalhaOperacao(const tef::TPdkTEFResp& r, tef::TPdkTEFTratamentoPendente tratamento);

// The payment of the record a finished transaction confirms (`confirma` true) or cancels; null
// when it touches none. A CRT undo the provider refused leaves the payment standing (null,
// `recusado` true).
TPagamento* PagamentoDaTransacaoFinalizada(TVenda& venda, const tef::TPdkTEFResp& r, tef::TPdkTEFStatusTransacao status,
                                           bool& confirma, bool& recusado);

// The menu offered for a transaction left pending, and the status each option resolves it with.
inline constexpr std::array<const char*, 5> kOpcoesTransacaoPendente = {
    "1 - Confirmação Manual", "2 - Estorno Manual", "3 - Estorno, Falta de Energia", "4 - Estorno, Erro na Impressão",
    "5 - Estorno, Erro no Dispensador"};
inline constexpr std::array<tef::TPdkTEFStatusTransacao, 5> kStatusTransacaoPendente = {
    tef::TPdkTEFStatusTransacao::tefstsSucessoManual, tef::TPdkTEFStatusTransacao::tefstsErroDiverso,
    tef::TPdkTEFStatusTransacao::tefstsErroEnergia, tef::TPdkTEFStatusTransacao::tefstsErroImpressao,
    tef::TPdkTEFStatusTransacao::tefstsErroDispesador};

}  // namespace morvela::payment
