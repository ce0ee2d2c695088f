#pragma once
// The sale's cash movements: one CAIXA row per payment kind that carries an amount, in the
// payment grid's order, the change on the cash row (change is given in cash), each row pending
// for the back office (CX_ENVIADO 1).
//
// Include as: #include "sale/completion/LancamentosCaixa.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "payment/model/ModeloPagamento.h"
#include "payment/tef/TransacoesTEF.h"
#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::sale::completion {

// What the rows take besides the grid.
struct ContextoCaixa {
  std::int32_t numeroPedido = 0;
  std::int32_t codOperador = 0;        // EdtCod_Oper
  std::int32_t terminal = 0;           // EdPDV as a number
  db::Date data;                       // DATA_MOV
  std::string hora;                    // time of day in HISTORICO ("hh:mm:ss")
  std::string nomeComputador;          // HOST_NAME (cut to 20 characters)
  Currency troco;                      // the change (Edt_troco)
  bool transacaoTEF = false;           // a card payment was made on the screen
  int tipoPagamentoTEF = 0;            // NF-e payment code of the last card payment ("TEF" kind row)
  bool usaVoxa = false;                // TBCONFIGURACOES USA_VOXA 'S'
  std::string contaVista, contaPrazo;  // PDV.ini back-office accounts
  // The approved card transactions that stand. A kind's grid row holds what its cards settled
  // of the sale; its CAIXA rows are the cards' own movements instead (MovimentosCaixaTEF): each
  // card's whole charge with its NSU and, for a withdrawal, the cash handed out. What the row
  // holds beyond its cards (a card typed outside the integration) stays a row of its own.
  std::vector<payment::TransacaoCartao> transacoesTEF;
};

struct LinhaCaixa {
  std::int32_t COD_FORMA_PAG = 0;
  char TIPO = 'C';  // 'C' money in; 'S' the cash a card withdrawal handed out
  std::string DESC_TIPO;
  Currency VALOR;
  std::string HISTORICO;
  std::string HOST_NAME;
  std::optional<std::int32_t> CTA_CODIGO;  // empty: null
  Currency TROCO;
  std::string NUM_NSU;
  std::optional<std::string> TEF;  // empty: the "TEF" kind, whose row has no TEF column
  std::int32_t PLANO_CONTAS = 0;
};

// The rows for the grid. Pure. Throws std::runtime_error for change without a cash row to give it from.
std::vector<LinhaCaixa> MontaLinhasCaixa(const std::vector<payment::FormaPagamento>& formas, const ContextoCaixa& c);

// Inserts the rows (CX_ENVIADO 1, CTRL_FECHA 'A'). No commit: the caller's unit of work.
void GravaLinhasCaixa(db::Database& banco, const ContextoCaixa& c, const std::vector<LinhaCaixa>& linhas);

}  // namespace morvela::sale::completion
