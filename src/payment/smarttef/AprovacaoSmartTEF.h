#pragma once
// What an approved SmartTEF payment leaves behind: the payment screen's kinds grid takes its
// amount on the row of its NF-e payment code, the TEF table gets its row (ITEM 1, CNF "SIM"), and
// the transaction joins those the sale's cash rows are written from.
//
// Include as: #include "payment/smarttef/AprovacaoSmartTEF.h"

#include <optional>
#include <string>

#include "payment/model/ModeloPagamento.h"
#include "payment/smarttef/DadosSmartTEF.h"
#include "payment/smarttef/TSmartTEFIntegracao.h"
#include "payment/tef/TransacoesTEF.h"

namespace morvela::payment {

// NF-e payment code of a SmartTEF payment type: CREDIT 3, DEBIT 4, PIX 17, VOUCHER 10, OTHERS 99;
// 0 for any other text.
int TPagSmartTEF(const std::string& tipoPagamento);

struct VendaSmartTEF {
  int NumeroPedido = 0;
  int PDV = 0;
  SmartPOS Terminal;
  std::string PaymentIdentifier;  // the dialog's EdtOrderId
};

// The TEF row of an approved payment worth `valor`.
LinhaTEF LinhaTEFSmartTEF(const TResultadoPagamento& r, Currency valor, const VendaSmartTEF& v);

// The grid's row of the payment's code (else the "TEF" row, else the current one) takes `valor`
// and the NSU; nothing changes for an unknown payment type. Returns the transaction for the cash
// rows (none for an unknown type).
std::optional<TransacaoCartao> LancaSmartTEFNaGrade(ModeloPagamento& grade, const TResultadoPagamento& r,
                                                    Currency valor);

}  // namespace morvela::payment
