/*
 * Reads one order row by its number. The constructor sets the query text once, and each lookup
 * sets the number, opens the query and copies the row out field by field, so the result outlives
 * the next lookup on the same reader.
 */
#include "platform/db/tabelas/Pedidos.h"

#include "platform/db/LeituraCampos.h"

namespace morvela::db::tabelas {

LeitorPedidos::LeitorPedidos(Database& banco) : q_(banco) {
  // The names here must cover those PorNumero reads below.
  q_.SQL.Add("select NUMERO, CODCLIENTE, DATAPED, DATASAIDA, HORASAIDA, VL_PROD, TX_SERVICO, VL_DESCONTO,");
  q_.SQL.Add("  VL_DESCONTO_REAL, VL_TOTAL, OBSERVACAO, STATUS, CPF_CNPJ, NRONOTA, CFOP, VL_SEGURO, VL_IPI,");
  q_.SQL.Add("  CHAVEACESSO, PROTOCOLO");
  q_.SQL.Add("from PEDIDOS where NUMERO = :PNUM");
}

std::optional<LinhaPedido> LeitorPedidos::PorNumero(std::int32_t numero) {
  q_.ParamByName("PNUM").AsInteger(numero);
  q_.Open();
  if (q_.IsEmpty()) return std::nullopt;
  LinhaPedido p;
  p.NUMERO = Inteiro(q_, "NUMERO");
  // Kept optional, so an order without a customer differs from one with customer code 0; NRONOTA
  // below is treated likewise.
  p.CODCLIENTE = InteiroAnulavel(q_, "CODCLIENTE");
  p.DATAPED = Data(q_, "DATAPED");
  p.DATASAIDA = Data(q_, "DATASAIDA");
  p.HORASAIDA = Hora(q_, "HORASAIDA");
  p.VL_PROD = Dinheiro(q_, "VL_PROD");
  p.TX_SERVICO = Dinheiro(q_, "TX_SERVICO");
  p.VL_DESCONTO = Dinheiro(q_, "VL_DESCONTO");
  p.VL_DESCONTO_REAL = Dinheiro(q_, "VL_DESCONTO_REAL");
  p.VL_TOTAL = Dinheiro(q_, "VL_TOTAL");
  p.OBSERVACAO = Texto(q_, "OBSERVACAO");
  p.STATUS = Texto(q_, "STATUS");
  p.CPF_CNPJ = Texto(q_, "CPF_CNPJ");
  p.NRONOTA = InteiroAnulavel(q_, "NRONOTA");
  // Not optional, unlike NRONOTA: a null here reads as 0.
  p.CFOP = Inteiro(q_, "CFOP");
  p.VL_SEGURO = Dinheiro(q_, "VL_SEGURO");
  p.VL_IPI = Dinheiro(q_, "VL_IPI");
  p.CHAVEACESSO = Texto(q_, "CHAVEACESSO");
  p.PROTOCOLO = Texto(q_, "PROTOCOLO");
  return p;
}

// Sets up a query for a single read; a loop over orders should keep one LeitorPedidos instead.
std::optional<LinhaPedido> LePedido(Database& banco, std::int32_t numero) {
  return LeitorPedidos(banco).PorNumero(numero);
}

}  // namespace morvela::db::tabelas
