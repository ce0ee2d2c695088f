#pragma once
// The statements AtualizaSaldo_Deposito runs on the terminal database, by what they do. Each is
// prepared once per call of the routine and only bound again for every item.

namespace morvela::stock::comandos {

// The stock history's header of the order (one per sale), dated by the program's clock (the shop's day, as the
// sale's own rows), never the engine's.
inline constexpr const char* kCabecalhoHistorico =
    "INSERT INTO HISTORICO_ESTOQUE (DATAHORA, USUARIO, COD_USUARIO, COMPUTADOR, TIPO_REGISTRO, OBSERVACAO)\n"
    "VALUES (:PDATAHORA, :PUSUARIO, :PCODUSU, :PCOMPUTADOR, 'V', :POBS)\n"
    "RETURNING ID_HIST_ESTOQUE";

// The order's items, in the order they were sold.
inline constexpr const char* kItensDoPedido =
    "Select CODPRODUTO, QUANTIDADE FROM itens \n"
    "Where NROPED =:PCOD ORDER BY SEQ, ID_ITENS";

// A stocked product's balance lowered by the quantity sold.
inline constexpr const char* kBaixaSaldo =
    "UPDATE PRODUTOS SET SALDO = COALESCE(SALDO, 0) - :PQTD,\n"
    "  SALDO_LOJA = COALESCE(SALDO, 0) - :PQTD - COALESCE(QTD_PROD_PED, 0)\n"
    "WHERE CODIGO = :PCOD AND TIPOPRODUTO = 'P'\n"
    "RETURNING SALDO, QTD_PROD_PED";

// The balance of a product that is not stocked (the history records what it would be).
inline constexpr const char* kLeSaldo = "SELECT SALDO, QTD_PROD_PED FROM PRODUTOS WHERE CODIGO = :PCOD";

// A product's expiry batches, earliest expiry first.
inline constexpr const char* kLotesDoProduto =
    "SELECT ID_VALIDADE, QTD_LOTE FROM VALIDADE WHERE COD_PRODUTO = :PCOD\n"
    "ORDER BY VALIDADE, ID_VALIDADE";

// One batch lowered by what it gives.
inline constexpr const char* kBaixaLote =
    "UPDATE VALIDADE SET QTD_LOTE = COALESCE(QTD_LOTE, 1) - :PQTD\n"
    "WHERE ID_VALIDADE = :PVAL RETURNING QTD_LOTE";

// The product's exhausted batches: only the product sold, so a sale never holds another product's batches
// (and so another terminal selling it) until it ends.
inline constexpr const char* kApagaLotesVaziosDoProduto =
    "DELETE FROM VALIDADE WHERE COD_PRODUTO = :PCOD AND QTD_LOTE <= 0";

// The item's line of the stock history.
inline constexpr const char* kLinhaHistorico =
    "INSERT INTO ITENS_HISTORICO_ESTOQUE (ID_HISTORICO, COD_PRODUTO, SALDO_ESTOQUE, SALDO_EST_DIGITADO,\n"
    "  EST_MINIMO, EST_MIN_DIGITADO, ENTRADA_ESTOQUE, QTD_PEDIDOS, SALDO_LOJA, SAIDA_ESTOQUE, SALDO_ANTERIOR)\n"
    "VALUES (:PHIST, :PCOD, :PSALDO, 0, 0, 0, 0, :PPEDIDOS, :PLOJA, :PSAIDA, :PANTERIOR)";

// The item's quantity queued for the back office.
inline constexpr const char* kFilaRetaguarda =
    "INSERT INTO QTD_VENDIDA (COD_PROD, QTD, QTD_ENVIADO) VALUES (:PCOD, :PQTD, 1)";

// The ingredients of the order's kits.
inline constexpr const char* kInsumosDoPedido =
    "SELECT COD_PRODUTO, QTD_PRODUTO FROM ITENS_INSUMOS WHERE COD_PEDIDO = :PCOD";

// An ingredient's balance lowered (whatever its type).
inline constexpr const char* kBaixaInsumo =
    "UPDATE PRODUTOS SET SALDO = COALESCE(SALDO, 0) - :PQTD,\n"
    "  SALDO_LOJA = COALESCE(SALDO, 0) - :PQTD - COALESCE(QTD_PROD_PED, 0)\n"
    "WHERE CODIGO = :PCODIGO";

}  // namespace morvela::stock::comandos
