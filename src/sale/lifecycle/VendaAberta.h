#pragma once
// The open sale without a window: the register state (moved only through the state table), the
// order number, operator and terminal, the item list with its journal, and the totals. The sale
// form renders it and forwards its commands here; nothing here reads a widget.
//
//   VendaAberta venda(banco);
//   venda.Terminal.pdv = "001";
//   venda.Abre(agora);                 // PEDIDOS row stored, then "CAIXA LIVRE"
//   ... venda.Itens lines (each durable when it shows) ...
//   venda.Cancela(OrigemCancelamento::OperadorF5, agora);

#include "customers/identificacao/ClienteVenda.h"
#include "platform/db/Database.h"
#include "platform/db/DateTypes.h"
#include "platform/types/Currency.h"
#include "sale/items/ListaItens.h"
#include "sale/lifecycle/DiarioVenda.h"
#include "sale/lifecycle/EstadoCaixa.h"
#include "sale/lifecycle/MarcasVenda.h"
#include "sale/lifecycle/PedidosVenda.h"
#include "sale/lifecycle/ValoresVenda.h"
#include "sale/lifecycle/VendedorVenda.h"

#include <functional>
#include <optional>
#include <string>

namespace morvela::sale {

struct OperadorVenda {
  std::string codigoUsuario;  // USUARIOS.USU_CODIGO (CodigoUsuario)
  std::string login;          // USU_LOGIN (NomeUsuario)
  std::string administrador;  // "S" for an administrator
  std::string codOperador;    // COD_OPERADOR (EdtCod_Oper)
};

struct TerminalVenda {
  std::string pdv = "001";  // EdPDV (PDV.ini [Geral] NumPDV)
  std::string serie;        // EdtSerie_Cupom (PDV.ini [Geral] SerieCupom)
};

class VendaAberta {
 public:
  explicit VendaAberta(db::Database& banco);
  VendaAberta(const VendaAberta&) = delete;
  VendaAberta& operator=(const VendaAberta&) = delete;

  OperadorVenda Operador;
  TerminalVenda Terminal;
  // The delivery recorded for the open sale (its TELE_ENTREGA row goes in with the completion);
  // it leaves with the sale.
  std::optional<EntregaDaVenda> Entrega;
  items::ListaItens Itens;
  // The amounts beside the lines (fees, discounts, receivables, cashback); the form clears them as it
  // opens the next sale.
  ValoresVenda Valores;
  // Where the lines came from and how the sale must be finished; the form clears them as it opens
  // the next sale.
  MarcasVenda Marcas;

  // Called after every change of the state, the order or the lines (the form redraws).
  std::function<void()> OnChange;
  // Called after the customer changed (the form redraws the customer's document, code and name).
  std::function<void()> OnClienteChange;
  // Called after the salesperson or the promoter changed (the form redraws their codes and names).
  std::function<void()> OnVendedorChange;

  // The open sale's customer; it stays until the form replaces it (the next sale starts without one).
  const customers::ClienteVenda& Cliente() const noexcept { return cliente_; }
  void DefineCliente(customers::ClienteVenda cliente);
  // `cliente` with the recorded delivery's receiver and address in it (unchanged without a delivery):
  // the document, the code and the name on screen stay the customer's.
  customers::ClienteVenda ComDestinoDaEntrega(customers::ClienteVenda cliente) const;

  // The salesperson of the next order and of the open sale (its code goes into the PEDIDOS row and the
  // commission); it stays until the form replaces it (each sale start clears it).
  const VendedorVenda& Vendedor() const noexcept { return vendedor_; }
  void DefineVendedor(VendedorVenda vendedor);
  // The promoter of the open sale (PEDIDOS.COD_PROMOTOR); as the salesperson.
  const VendedorVenda& Promotor() const noexcept { return promotor_; }
  void DefinePromotor(VendedorVenda promotor);

  EstadoCaixa Estado() const noexcept { return estado_; }
  bool Aberta() const noexcept { return estado_ == EstadoCaixa::VendaAberta; }
  int NumeroPedido() const noexcept { return numero_; }
  Currency Total() const noexcept { return Itens.Totvenda(); }
  int QuantidadeItens() const noexcept { return Itens.LbQuant(); }
  // The total as the screen shows it ("###,##0.00").
  std::string TotalTexto() const;

  // Moves the register through the state table; MovimentoInvalido when the move is not allowed.
  void Move(MovimentoCaixa movimento);

  // [F1]: stores the next PEDIDOS row; only then is the sale open. On failure the error leaves
  // and the register stays as it was. Returns the order number.
  int Abre(db::DateTime agora);
  // Cancels the open order (STATUS 'CANCELADA' with the origin's texts, journal ended in the same
  // commit) and closes the sale. True when the row changed.
  bool Cancela(OrigemCancelamento origem, db::DateTime agora);
  // An order without lines is deleted instead (with its journal); false when it has lines.
  bool ExcluiSeVazia();
  // The sale finished without NFC-e: STATUS 'PEDIDO', journal ended; the sale closes.
  void ConcluiSemNFCe();
  // The sale finished and was handed on (payment, emission): its journal ends; the sale closes.
  void Conclui();
  // The sale leaves the screen (after one of the above, or when the row is already gone).
  void Encerra();
  // [F9]: the register closes.
  void FechaCaixa();
  // Start-up: an interrupted sale is back with its lines, total and delivery.
  void Recupera(const VendaInterrompida& venda);

  // The change of the sale paid last ("Troco: 7,00" on screen; empty when there is none). It stays while that
  // sale is handed on and while the next sale is still empty, so the cashier reads it once the payment screen
  // is gone; the next sale's first line (entered, or brought from a table, quote or delivery), an entry of a
  // code, a cancellation or the register's closing take it away: it never stands beside another sale's lines.
  void RegistraTroco(Currency troco);
  void DescartaTroco();
  std::string TextoTroco() const;
  // The item list changed (the form forwards Itens.OnChange here).
  void ItensMudaram();

 private:
  void mudou();

  db::Database& banco_;
  DiarioVendaDb diario_;
  customers::ClienteVenda cliente_;
  VendedorVenda vendedor_;
  VendedorVenda promotor_;
  EstadoCaixa estado_ = EstadoCaixa::Fechado;
  int numero_ = 0;
  std::optional<Currency> troco_;
  int pedidoDoTroco_ = 0;  // the sale the change was given in
};

}  // namespace morvela::sale
