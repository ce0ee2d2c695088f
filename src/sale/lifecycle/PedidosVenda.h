#pragma once
// The PEDIDOS row of the open sale: its opening, cancellation, removal and the look-ups of the
// sale's start and end. Every value is a bound parameter; each write ends with commit-retaining.
// Errors are db::DatabaseError; the caller shows and logs them in its own words.

#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"

#include <optional>
#include <string>

namespace morvela::sale {

// Defaults of a new order (TBCONFIGURACOES CFOP_DEFAULT, FP_DEFAULT, CLIENTEDEFAULT); an empty CFOP or payment
// form stays null, an empty customer is the consumer (customers::kCodigoConsumidor).
struct PadroesPedido {
  std::string cfop, formaPagamento, cliente;
};
PadroesPedido LePadroesPedido(db::Database& banco);

struct NovoPedido {
  db::DateTime agora;
  std::string pdv;       // EdPDV, trimmed; empty is null
  std::string serie;     // EdtSerie_Cupom
  std::string usuario;   // NomeUsuario
  std::string operador;  // EdtCod_Oper; empty is null
  std::string vendedor;  // EdtCodVen; empty is null
  PadroesPedido padroes;
};

// Takes the next number of codigo_gen, inserts the order row as created, marks it as the
// terminal's open sale (DiarioVenda.h) and commits (retaining). Returns the order number.
// Nothing is left half-written on failure.
int AbrePedido(db::Database& banco, const NovoPedido& pedido);

// Who cancels and why.
enum class OrigemCancelamento {
  OperadorF5,   // [F5], [F7], Ctrl+R, the lost-connection reset
  SaidaF9,      // [F9]
  SaidaSistema  // the program ends with the sale open (Ctrl+F9, closing, "Fechar sistema")
};

struct TextosCancelamento {
  std::string observacao;
  std::string motivo;
};
// OBSERVACAO and MOTIVO of a cancellation at `quando` with the total edit's text `total`.
TextosCancelamento TextosDoCancelamento(OrigemCancelamento origem, db::DateTime quando, const std::string& total);

// Apagar_Pedidos: STATUS 'CANCELADA' with the texts and the user, only while the order has neither an
// NFC-e number nor an access key. Its open-sale journal goes in the same commit (retaining).
// True when the row was changed.
bool CancelaPedido(db::Database& banco, int numero, const TextosCancelamento& textos, const std::string& usuario);

// Deletes an empty open order (no NFC-e number, no access key, no ITENS rows) with its journal.
// Commits (retaining). True when the row was deleted.
bool ExcluiPedidoVazio(db::Database& banco, int numero);

// A sale finished without NFC-e: STATUS 'PEDIDO' and FATURADO 'S' (only while no NFC-e is attached),
// its journal ended in the same commit.
bool ConcluiPedidoSemNFCe(db::Database& banco, int numero);

// A sale finished otherwise (paid and handed to emission): its open-sale journal ends. The
// completion calls this in the commit that completes the order where it can.
void EncerraVendaConcluida(db::Database& banco, int numero);

// The offline notes the register closing offers to transmit: how many this terminal still holds (of any
// day) and what the operator is told of them (how old the oldest is, until when it may be sent).
struct PendenciaOffline {
  int quantidade = 0;
  std::string aviso;
};

struct Vendedor {
  std::string codigo, nome;
};
// The salesperson TBCONFIGURACOES VENDEDORDEFAULT names, when there is one.
std::optional<Vendedor> VendedorPadrao(db::Database& banco);

// STATUS of an order (empty when null); nullopt when the row does not exist.
std::optional<std::string> StatusDoPedido(db::Database& banco, int numero);

// Settings of TBCONFIGURACOES the sale screen reads on its own.
struct SwitchesVenda {
  bool usaCardapio = false, usaOrcamentos = false, usaPet = false, usaTeleEntrega = false, usaVoxa = false;
  int tipoTef = 0;
};
SwitchesVenda LeSwitchesVenda(db::Database& banco);

}  // namespace morvela::sale
