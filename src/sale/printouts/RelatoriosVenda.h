#pragma once
// The sale's report layouts as report models (80 mm roll): the order receipt
// TFRMSEMNFCE2, the kitchen ticket TFRM_REL_SENHA, the cashback statement
// TFrm_Extrato_cashBack, the two copies of the debt confirmation
// TFRM_Confidivida_cliente / TFRM_Confidivida_Estab and the delivery note
// TFRM_Rel_tele_entrega. Plain data in, a Relatorio out.
//
// Include as: #include "sale/printouts/RelatoriosVenda.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/db/DateTypes.h"
#include "platform/print/report/Relatorio.h"
#include "platform/types/Currency.h"
#include "sale/printouts/DadosImpressos.h"

namespace morvela::sale::printouts {

struct DadosPedidoRelatorio {  // TFRMSEMNFCE2
  Empresa empresa;
  int numeroPedido = 0;
  std::optional<Cliente> cliente;
  std::optional<Pedido> pedido;
  std::vector<ItemPedido> itens;
  std::string senha;     // "SENHA: " + the ticket when CB_Emite_Senha is ticked, else empty
  std::string mensagem;  // Mensagens.ini MSG_PEDIDO_PDV
};
print::report::Relatorio RelatorioPedido(const DadosPedidoRelatorio& d);

struct DadosSenhaCozinha {  // TFRM_REL_SENHA
  Empresa empresa;
  db::DateTime agora{};
  std::string pdv, operador, senha, infoCozinha;
  int numeroPedido = 0;
  std::vector<ItemPedido> itens;
};
print::report::Relatorio RelatorioSenhaCozinha(const DadosSenhaCozinha& d);

struct DadosExtratoCashBack {  // TFrm_Extrato_cashBack
  Empresa empresa;
  std::optional<Cliente> cliente;
  Currency cashbackDaCompra;  // Vl_CashBack_Gerado
  db::DateTime agora{};
};
print::report::Relatorio RelatorioExtratoCashBack(const DadosExtratoCashBack& d);

enum class ViaDivida { Cliente, Estabelecimento };
struct DadosConfissaoDivida {
  Empresa empresa;
  std::string operador;
  int numeroPedido = 0;
  std::optional<int> nronota;
  std::string nomeCliente, cpf, cgc;
  Currency valor;  // the order's amount on account
  Currency saldo;  // open balance to date
  std::optional<Currency> limite;
  std::string mensagem;  // MSG_COMP_DIVIDA (customer's copy only)
  db::DateTime agora{};
};
print::report::Relatorio RelatorioConfissaoDivida(const DadosConfissaoDivida& d, ViaDivida via);

struct DadosTeleEntregaRelatorio {
  Empresa empresa;
  TeleEntrega tele;
  std::optional<db::DateTime> dataHoraPedido;
  Currency valorASerRecebido;
  std::optional<Currency> trocoTelaPagamento;  // the payment screen's change while it is open
  std::string via;                             // "Tele Entrega - Via Cliente" / "Tele Entrega - Via Empresa"
};
print::report::Relatorio RelatorioTeleEntrega(const DadosTeleEntregaRelatorio& d);

enum class ViaRecibo { Cliente, Empresa };
struct DadosReciboPagamento {  // TFRM_REL_RECIBOPAGTO
  Empresa empresa;
  std::string nomeCliente;  // empty when the receivable names no customer
  int numeroPedido = 0;
  Currency valor;  // Vl_Contas_Receber
  db::DateTime agora{};
};
print::report::Relatorio RelatorioReciboPagamento(const DadosReciboPagamento& d, ViaRecibo via);

// Money as "#0.00" (no grouping) and "#,0.00" (grouped).
std::string Valor(Currency v);
std::string ValorAgrupado(Currency v);

}  // namespace morvela::sale::printouts
