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
#include "sale/items/TitulosRecebidos.h"
#include "sale/lifecycle/DiarioVenda.h"
#include "sale/lifecycle/EstadoCaixa.h"
#include "sale/lifecycle/MarcasVenda.h"
#include "sale/lifecycle/MesaVenda.h"
#include "sale/lifecycle/OrcamentosVenda.h"
#include "sale/lifecycle/PedidosVenda.h"
#include "sale/lifecycle/SenhaVenda.h"
#include "sale/lifecycle/ValoresVenda.h"
#include "sale/lifecycle/VendedorVenda.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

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
  // The amounts beside the lines (fees, discounts, receivables, cashback); cleared as the next sale
  // opens (LimpaPagamento, LimpaParaNovaVenda).
  ValoresVenda Valores;
  // Where the lines came from and how the sale must be finished; cleared as the next sale opens.
  MarcasVenda Marcas;
  // The quotes rung into the open sale (AcrescentaOrcamento); the next sale starts without them.
  OrcamentosVenda Orcamentos;
  // The table or tab the open sale closes when paid (AplicaMesa); the next sale starts without one.
  MesaVenda Mesa;
  // The receivables the open sale pays (Marcas.Pagamento_boleto), for the completion's settlement.
  std::vector<TituloPago> Titulos;
  // The pick-up ticket and the kitchen note; they are not cleared when a sale opens.
  SenhaVenda Senha;
  // The CNPJ of the acquirer of the sale's card (the TEF approval gives it; the note's card group
  // carries it); the next sale starts without it.
  std::string CNPJCredenciadora;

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
  // The sale finished without NFC-e: STATUS 'PEDIDO', journal ended; the sale closes, also when
  // that write fails (the error then leaves).
  void ConcluiSemNFCe();
  // The sale finished and was handed on (payment, emission): its journal ends; the sale closes,
  // also when that write fails (the error then leaves).
  void Conclui();
  // The sale leaves the screen (after one of the above, or when the row is already gone).
  void Encerra();
  // [F9]: the register closes.
  void FechaCaixa();
  // Start-up: an interrupted sale is back with its lines, total and delivery.
  void Recupera(const VendaInterrompida& venda);

  // [F10]: the payment opened while the value lives finishes the sale without NFC-e; the flag is gone after it.
  SemNFCeDeUmPagamento PedeSemNFCe() { return SemNFCeDeUmPagamento(Marcas, true); }
  // [F4]: the payment it opens issues the note.
  void PedeComNFCe() { Marcas.SemCupomNFCE = false; }
  // The payment hand-over, whoever opened it: takes the flag as it stands, and clears it when the hand-over ends.
  SemNFCeDeUmPagamento EntregaAoPagamento() { return SemNFCeDeUmPagamento(Marcas, Marcas.SemCupomNFCE); }

  // Before the next order row is stored: no receivables, delivery, cashback or item-discount
  // control of the last sale, and the payment's amounts (discount, fees, limits, change, cashback) at zero.
  void LimpaPagamento();
  // Once the next sale has opened (or failed to): none of the last sale's quotes, table,
  // receivables, acquirer, customer, the flags of where its lines came from, nor the amounts they
  // brought (tab service and advance, delivery fee, service fee, discounts, receivables).
  void LimpaParaNovaVenda();
  // The receivables leave the sale (settled, or their line was cancelled): the flag, the titles and
  // their amount.
  void DescartaRecebimentos();

  // A quote rung into the sale (or back with a restored sale): kept once among its quotes as the
  // last one, its discount and service fee added to the sale's; `pet` marks a pet-shop sale with the
  // quote's pet code.
  void AcrescentaOrcamento(const OrcamentoDaVenda& orcamento, bool pet);
  // The item discount is under control (the payment screen offers no discount) once the sale has an
  // order discount or a line with a discount.
  void AtualizaControleDesconto();

  // A table or tab onto the sale (handed over, or back with a restored sale): its lines, its code, the
  // payments it is split into, and the sale closes it when paid.
  void AplicaMesa(const MesaDaVenda& mesa);
  // The table leaves the sale: the completion neither closes it nor charges its service.
  void SoltaMesa();
  // The table as the open-sale journal keeps it; none when the sale closes no table.
  std::optional<MesaDaVenda> MesaDoDiario() const;
  // Keeps MesaDoDiario() with the open sale's journal (nothing while no sale is open); joins the
  // caller's unit of work. Raises db::DatabaseError.
  void GuardaMesa();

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
