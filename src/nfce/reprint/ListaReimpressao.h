#pragma once
// The list of the reprint screen: this terminal's and this emitter's orders of
// a date range with an NFC-e, newest first, under one of the screen's filters,
// each with the change of its cash rows (read for the whole list at once); and the locator that moves to the
// first listed order whose number begins with the typed text.
//
// Include as: #include "nfce/reprint/ListaReimpressao.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"

namespace morvela::nfce::reprint {

enum class FiltroPedidos { Todas, Enviadas, NaoEnviadas, OffLine, Pedidos, Pagamentos };

struct RegraFiltro {
  FiltroPedidos filtro;
  const char* texto;     // the radio item's text
  const char* condicao;  // SQL condition on PEDIDOS P; values are parameters
  const char* status;    // bound to :PSTATUS
  int erro;              // "Erro <n> - Falha Re-Impressão Cupom - Select Tabela Pedidos"
};
// The six filters in the radio group's order.
const std::vector<RegraFiltro>& RegrasFiltro();
const RegraFiltro& RegraDe(FiltroPedidos f);

struct LinhaReimpressao {
  std::int32_t NUMERO = 0;
  std::int64_t NRONOTA = 0;
  db::Date DATAPED{};
  std::string HORASAIDA;  // "hh:mm:ss"
  Currency VL_TOTAL, TROCO_CALC, VL_DESCONTO, VL_PROD, TX_SERVICO;
  std::string STATUS, CHAVEACESSO, MOTIVO, CPF_CNPJ, RECIBO, FINALIDADE_NOTA;
  std::int32_t PDV = 0, CFOP = 0, CODCLIENTE = 0;
};

struct ParametrosLista {
  std::int32_t pdv = 1;  // the sale form's terminal number ("001" -> 1)
  std::int32_t codigoEmpresa = 1;
  db::Date dataInicial{}, dataFinal{};
  FiltroPedidos filtro = FiltroPedidos::Todas;
};

// The list's "Chave Acesso" of a row: its key; a receipt of titles, which issues no note, says so instead.
std::string ChaveNaLista(const LinhaReimpressao& l);

// The terminal number typed as text ("001" -> 1; 0 when it is not a number).
std::int32_t NumeroTerminal(const std::string& EdPDV);

// Runs the list query. Throws std::runtime_error with the filter's message
// ("Erro 2396 - Falha Re-Impressão Cupom - Select Tabela Pedidos" + the text).
std::vector<LinhaReimpressao> ConsultaLista(db::Database& db, const ParametrosLista& p);
// The list's statement for one filter: the orders of a terminal and emitter between two days (the (DATAPED, PDV)
// index), newest first.
std::string ConsultaDaLista(const RegraFiltro& regra);

// Index of the first row whose NUMERO, as text, begins with `digitado`
// (nothing when the text is empty or no row matches).
std::optional<std::size_t> LocalizaPedido(const std::vector<LinhaReimpressao>& linhas, const std::string& digitado);

}  // namespace morvela::nfce::reprint
