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
  // The order's summary (ContaImpressa of its PEDIDOS row): subtotal, discount, fee, addition and the
  // total charged, however the lines store their totals. Unset when the order could not be read: the
  // lines at price x quantity, nothing taken off or added.
  std::optional<ContaDoCupom> conta;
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
