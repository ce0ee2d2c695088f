#pragma once
// The non-fiscal order receipt on the ESC/POS printer: 48 columns of text in
// the system's 8-bit code page (Windows-1252), lines ended by CR LF, opened by
// the printer's style reset. Plain data in, bytes out.
//
// Include as: #include "sale/printouts/CupomPedido.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"
#include "sale/printouts/DadosImpressos.h"

namespace morvela::sale::printouts {

struct DadosCupomPedido {
  Empresa empresa;
  int numeroPedido = 0;
  std::vector<ItemPedido> itens;
  // The order's figures (PEDIDOS): its products at price x quantity (VL_PROD; the sum of the
  // lines' price x quantity when the order could not be read), its discounts (VL_DESCONTO_REAL)
  // and its service fee (TX_SERVICO). The total printed is products - discount + fee, what the
  // sale charged, however the lines store their totals.
  std::optional<Currency> produtos;
  Currency desconto;
  Currency servico;
  // What the order charged (VL_TOTAL): the total printed when the order was read. It holds what the lines
  // add besides the fee (a quote line's own addition), which products - discount + fee leaves out.
  std::optional<Currency> total;
  std::string nomeCliente;  // empty: no customer
  Currency recebido, troco;
  std::vector<BaixaPedido> baixas;
  db::DateTime agora{};
  int linhasAposCupom = 5;  // Linhas_Impressora
  // A reprint from the reprint screen: the received amount is the total, with no change line and
  // no two blank lines after the feed.
  bool reimpressao = false;
};

inline constexpr int kColunasCupomPedido = 48;

// The receipt as UTF-8 lines (without line ends), the style reset as the first line.
std::vector<std::string> LinhasCupomPedido(const DadosCupomPedido& dados);
// The bytes written to the printer's port.
std::string BytesCupomPedido(const DadosCupomPedido& dados);

}  // namespace morvela::sale::printouts
