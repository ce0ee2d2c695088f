#pragma once
// The rows the sale's printouts read: company, order, items, customer, the
// order's receivables, cashback, open balance, delivery. Each reader runs its
// own query and throws db::DatabaseError; the printouts guard each one.
//
// Include as: #include "sale/printouts/DadosImpressos.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/db/tabelas/Clientes.h"
#include "platform/db/tabelas/Empresas.h"
#include "platform/db/tabelas/Pedidos.h"
#include "platform/types/Currency.h"

namespace morvela::sale::printouts {

using Empresa = db::tabelas::LinhaEmpresa;
using Pedido = db::tabelas::LinhaPedido;

struct ItemPedido {
  int SEQ = 0;
  int CODPRODUTO = 0;
  std::string DESCRICAO, UNIDADE;
  double QUANTIDADE = 0;
  double DESCONTO = 0;
  Currency PRECO, VALOR_TOTAL, PRECOVENDA;
};

using Cliente = db::tabelas::LinhaCliente;

// A receipt recorded against one of the order's receivables.
struct BaixaPedido {
  std::string ESPECIE;
  std::optional<db::Date> VENCIMENTO;
  Currency VL_LANCADO;
};

struct CashbackValido {
  Currency VALOR_CASHBACK, VALOR_CASHBACK_USADO;
  std::optional<db::Date> DT_VALIDADE;
  std::optional<int> NROPED, NRONOTA;
};

struct TeleEntrega {
  int ID_TELE = 0, PED_CODIGO = 0;
  std::string NOME_CLIENTE, TELEFONE, CELULAR, END_TELE, NUMERO, COMPL_TELE, BAIRRO_TELE, CIDADE, PONTOREF,
      NOME_MOTOBOY, ESPECIE;
  Currency VALOR_TELE, TROCO_TELE, VL_PROD, VL_DESCONTO, VL_TOTAL;
  std::optional<int> NRONOTA;
  std::vector<ItemPedido> itens;
};

std::optional<Empresa> LerEmpresa(db::Database& banco, int codigo);
std::optional<Pedido> LerPedido(db::Database& banco, int numero);
// Items with their product when there is one (LEFT JOIN), by SEQ: every row the order charged, a receipt of
// receivables (no product) included, so both layouts of the order receipt list what adds up to its total.
std::vector<ItemPedido> LerItensDoPedido(db::Database& banco, int numero);
std::optional<Cliente> LerCliente(db::Database& banco, int codigo);
std::vector<BaixaPedido> LerBaixasDoPedido(db::Database& banco, int numero);
std::vector<CashbackValido> LerCashbackValido(db::Database& banco, int codCliente, db::Date hoje);

// The order's amount on account: its receivable rows (0 when none).
Currency ValorAPrazoDoPedido(db::Database& banco, int numero);

std::optional<TeleEntrega> LerTeleEntrega(db::Database& banco, int numeroPedido);
// The order's total and note number written back on its delivery row.
void GravarTotaisTeleEntrega(db::Database& banco, int numeroPedido, Currency total, std::optional<int> nronota);

// What the order charged, as the completion stored it: its products at price x quantity, its
// service fee, less the discounts of its lines and of the order. Every order receipt prints it.
Currency TotalCobrado(Currency produtos, Currency desconto, Currency servico);
Currency TotalCobrado(const Pedido& pedido);  // VL_TOTAL: the sum of its rows as the completion stored them

// The summary every layout of the order receipt prints: the products at price x quantity, less the
// discounts, plus the service fee and what else the order charges on top of its rows (a quote line's
// own addition, the ICMS-ST its note adds), is the total charged. Discount and fee are never below zero.
struct ContaDoCupom {
  Currency produtos, desconto, servico, acrescimo, total;
};
// Of the stored order, `desconto` being the order's discount column the layout prints (VL_DESCONTO_REAL;
// a reprint's VL_DESCONTO): its total is TotalCobrado, the addition what the other lines leave of it.
ContaDoCupom ContaImpressa(const Pedido& pedido, Currency desconto);
// Of figures the order could not give (it was not read): nothing added besides the fee.
ContaDoCupom ContaImpressa(Currency produtos, Currency desconto, Currency servico);

// An item at its price x quantity, to the cent: what the line is worth before any discount, whether
// its stored total is that (NFC-e sales) or already the net amount ([F10]).
Currency BrutoDoItem(const ItemPedido& item);

// "Rua Tal, 12" style pieces: the CEP laid out, or empty when it does not have 8 digits.
std::string CepFormatadoOuVazio(const std::string& cep);

}  // namespace morvela::sale::printouts
