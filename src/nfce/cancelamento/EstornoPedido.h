#pragma once
// The cancellation of a sale on the terminal's books: the order's status and every reversal of
// what its completion wrote, in one unit of work, so a sale is reversed exactly once.
//
//   PEDIDOS   STATUS 'CANCELADA', OBSERVACAO, the authority's protocol (PROTOCOLO_CANC)
//   CAIXA     its rows "Cupom Cancelado", TIPO 'E', CX_ENVIADO 1 (the back-office sweep removes
//             their DEBITOSCAIXA rows)
//   TITULOS   the titles a receipt sale settled (titles mode) open again as before the receipt;
//             the order's other rows FLG_CANCELA 'S'; refused (Erro PDV 21146) while a title the sale left on
//             account is settled by a receipt, which is cancelled first
//   PRODUTOS  each stocked item back by a relative update, one stock-history header and line per
//             stocked item ('T'), the ingredients of kits back, and a negative movement queued for
//             the back office for every line of the order, as the sale queued one (USA_VOXA 'S');
//             items and ingredients together in the sale's one product order, all read first
//   CASHBACK  the order's row expires today; the customer gets back what the sale used and loses
//             what it earned (USA_CASHBACK 'S')
//   ORCAMENTO the quotes the sale invoiced (NROPED = the order) are open again: FATURADO 'N', no
//             NROPED, so a new sale can ring them
//
// After the order's status the rows are taken in the order a sale's completion takes them: the vouchers, the cash
// rows, the customer's cashback, the quotes, the products, the titles; a sale at another terminal and this never
// wait on each other in a circle.
//
// The status is set first and only when the order is still cancellable: a second call, a repeated
// [F12] or a retry after a crash finds it cancelled and reverses nothing. Any failure rolls all of
// it back and raises FalhaEstorno with the step's message; the steps' success lines go to the daily
// log only once the whole of it is committed.
//
// Include as: #include "nfce/cancelamento/EstornoPedido.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"

namespace morvela::nfce::cancelamento {

struct ContextoEstorno {
  std::string usuario;        // the operator's login (NomeUsuario)
  std::string codigoUsuario;  // USUARIOS.USU_CODIGO (CodigoUsuario)
  std::string computador;
  bool usaVoxa = false;         // TBCONFIGURACOES USA_VOXA 'S'
  bool usaCashback = false;     // USA_CASHBACK 'S'
  bool insumosNoCupom = false;  // INSUMOS_CUPOM 'S': the sale did not take the kits' ingredients
  // Called as each step starts ("pedido", "vales", "caixa", "cashback", "orcamentos", "estoque", "titulos",
  // "gravacao")
  // and once the work is committed ("gravado").
  std::function<void(const char* passo)> aoPassar;
};

struct PedidoACancelar {
  std::int32_t pedido = 0;
  // true: an NFC-e the authority registered as cancelled (the order must be 'ENVIADA');
  // false: an order without NFC-e ([F12]: neither NRONOTA nor CHAVEACESSO).
  bool comNota = true;
  // With comNota false: a sale whose note was never authorised ('DENEGADA', or 'NÃO ENVIADA' with or without
  // the number it kept). Its note's record (number, key, protocol, reason, journal) stays as it is.
  bool notaNaoAutorizada = false;
  std::string observacao;  // PEDIDOS.OBSERVACAO
  std::string protocolo;   // the cancellation's protocol (NFC-e only)
  std::string motivo;      // PEDIDOS.MOTIVO, the note's last word from the authority (NFC-e only; empty: kept)
};

enum class DesfechoEstorno {
  Estornado,      // status set and every reversal done
  JaCancelado,    // the order was already 'CANCELADA': nothing done
  NaoCancelavel,  // no such order, or not of the kind asked: nothing done
};

class FalhaEstorno : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

DesfechoEstorno CancelaEEstorna(db::Database& banco, const PedidoACancelar& pedido, const ContextoEstorno& contexto,
                                db::DateTime agora);

// "dd/mm/yyyy" and "hh:mm:ss" of a moment, as the observation texts carry them.
std::string DataCurta(db::DateTime t);
std::string HoraLonga(db::DateTime t);

}  // namespace morvela::nfce::cancelamento
