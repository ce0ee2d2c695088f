/*
 * Drives one sale at a time through opening, recovery, payment, cancellation and completion,
 * keeping the stored order and the screen state in step. Abre stores the order row first, then
 * moves the state; Cancela, ConcluiSemNFCe and Conclui write to the database and then meet in
 * Encerra, which drops the order number. The public amounts, flags, quotes and table are not
 * cleared by Encerra: LimpaPagamento and LimpaParaNovaVenda do that around the next opening. State
 * changes reach the form through OnChange, which mudou calls.
 */
#include "sale/lifecycle/VendaAberta.h"

#include <QString>

#include <utility>

namespace morvela::sale {

// Itens keeps a pointer to this object's own journal, so a copied sale would write through the
// other one's; the class is not copyable for that.
VendaAberta::VendaAberta(db::Database& banco) : banco_(banco), diario_(banco) { Itens.Diario = &diario_; }

std::string VendaAberta::TotalTexto() const { return Total().FormatBR(2); }

// When the state table refuses the move, the exception leaves before the assignment, so estado_ is
// unchanged and OnChange does not run.
void VendaAberta::Move(MovimentoCaixa movimento) {
  estado_ = sale::Move(estado_, movimento);
  mudou();
}

int VendaAberta::Abre(db::DateTime agora) {
  // Tested before anything is written: a move refused only after AbrePedido would leave a stored
  // order that no open sale refers to.
  if (!ProximoEstado(estado_, MovimentoCaixa::IniciaVenda))
    throw MovimentoInvalido(estado_, MovimentoCaixa::IniciaVenda);
  NovoPedido p;
  p.agora = agora;
  p.pdv = Terminal.pdv;
  p.serie = Terminal.serie;
  p.usuario = Operador.login;
  p.operador = Operador.codOperador;
  p.vendedor = vendedor_.codigo;
  p.padroes = LePadroesPedido(banco_);
  const int numero = AbrePedido(banco_, p);
  // Stored: now the sale is open.
  numero_ = numero;
  Entrega.reset();
  Move(MovimentoCaixa::IniciaVenda);
  return numero;
}

bool VendaAberta::Cancela(OrigemCancelamento origem, db::DateTime agora) {
  if (numero_ <= 0) return false;
  // Encerra keeps change that belongs to the current order, so a cancelled sale has to drop its
  // own here.
  troco_.reset();
  const bool mudouLinha =
      CancelaPedido(banco_, numero_, TextosDoCancelamento(origem, agora, TotalTexto()), Operador.login);
  Encerra();
  return mudouLinha;
}

bool VendaAberta::ExcluiSeVazia() {
  if (numero_ <= 0) return true;
  if (!ExcluiPedidoVazio(banco_, numero_)) return false;
  Encerra();
  return true;
}

// Both run after the completion's commit, which already stored the order as paid and ended its journal: a
// failure of their write still ends the sale on screen (and leaves the caller to report it), so the next [F1]
// opens a new order instead of finding the stored one still open.
void VendaAberta::ConcluiSemNFCe() {
  try {
    if (numero_ > 0) ConcluiPedidoSemNFCe(banco_, numero_);
  } catch (...) {
    Encerra();
    throw;
  }
  Encerra();
}

void VendaAberta::Conclui() {
  try {
    if (numero_ > 0) EncerraVendaConcluida(banco_, numero_);
  } catch (...) {
    Encerra();
    throw;
  }
  Encerra();
}

// Change given in order 57 survives the end of order 57, but is dropped when order 58 ends. The
// comparison needs the number still in place, so it comes before the reset to 0.
void VendaAberta::Encerra() {
  // Only the paid sale's change outlives its sale (into the next, still empty one).
  if (numero_ != pedidoDoTroco_) troco_.reset();
  numero_ = 0;
  Entrega.reset();
  // With no sale open there is no move to make, but the order number and delivery may have
  // changed, so the form is still told.
  if (Aberta())
    Move(MovimentoCaixa::EncerraVenda);
  else
    mudou();
}

void VendaAberta::FechaCaixa() {
  troco_.reset();
  numero_ = 0;
  Entrega.reset();
  Move(MovimentoCaixa::FechaCaixa);
}

void VendaAberta::Recupera(const VendaInterrompida& venda) {
  // Checked first so that a refused recovery leaves the current lines, number and delivery as they
  // were.
  if (!ProximoEstado(estado_, MovimentoCaixa::RecuperaVenda))
    throw MovimentoInvalido(estado_, MovimentoCaixa::RecuperaVenda);
  items::DiarioItens* diario = Itens.Diario;
  Itens.Diario = nullptr;  // the lines are in the journal already
  Itens.Restaura(venda.linhas);
  Itens.Diario = diario;
  numero_ = venda.numero;
  Entrega = venda.entrega;
  troco_.reset();
  Move(MovimentoCaixa::RecuperaVenda);
}

void VendaAberta::RegistraTroco(Currency troco) {
  if (troco > Currency())
    troco_ = troco;
  else
    troco_.reset();
  // Ties the change to the order number at this moment, so the call belongs before the sale ends
  // and the number returns to 0.
  pedidoDoTroco_ = numero_;
  mudou();
}

void VendaAberta::DescartaTroco() {
  if (!troco_) return;
  troco_.reset();
  mudou();
}

std::string VendaAberta::TextoTroco() const { return troco_ ? "Troco: " + troco_->FormatBR() : std::string(); }

void VendaAberta::ItensMudaram() {
  // With change from order 57, edits within order 57 and the emptying of the list afterwards keep
  // it; the first line under order 58 removes it.
  if (troco_ && numero_ != pedidoDoTroco_ && Itens.LbQuant() > 0) DescartaTroco();
}

void VendaAberta::DefineCliente(customers::ClienteVenda cliente) {
  cliente_ = std::move(cliente);
  if (OnClienteChange) OnClienteChange();
}

void VendaAberta::DefineVendedor(VendedorVenda vendedor) {
  vendedor_ = std::move(vendedor);
  if (OnVendedorChange) OnVendedorChange();
}

void VendaAberta::DefinePromotor(VendedorVenda promotor) {
  promotor_ = std::move(promotor);
  if (OnVendedorChange) OnVendedorChange();
}

void VendaAberta::LimpaPagamento() {
  // Also zeroes Vl_Contas_Receber, which is why the list below omits it.
  DescartaRecebimentos();
  Marcas.Tem_Tele_Entrega = Marcas.Controle_Desconto_Item = Marcas.Usa_CashBack = false;
  for (Currency* c : {&Valores.DescontoPedido, &Valores.Valor_Tele_Entrega, &Valores.Valor_Controle_Cliente,
                      &Valores.Limite_Cliente, &Valores.Total_Receber, &Valores.Taxa_Servico,
                      &Valores.Valor_Troco_Pedido, &Valores.Vl_CashBack_Usado, &Valores.Vl_CashBack_Gerado})
    *c = Currency();
}

void VendaAberta::LimpaParaNovaVenda() {
  DescartaRecebimentos();
  Marcas.Origem_Orcamento = Marcas.Origem_Pet = Marcas.Controle_Desconto_Item = Marcas.Origem_Promocao = false;
  Orcamentos = {};
  // A tab of the sale that ended does not reach the next one.
  Marcas.Fechar_Mesa = Marcas.Fechar_Mesa_Total = Marcas.Fechar_Mesa_Parcial = false;
  Mesa = {};
  CNPJCredenciadora.clear();
  for (Currency* c :
       {&Valores.Valor_Adicional_Comandas, &Valores.Valor_Pago_Antecipado, &Valores.Valor_Tele_Entrega,
        &Valores.Taxa_Servico, &Valores.DescontoPedido, &Valores.Total_Desc, &Valores.Total_Servico, &Valores.Desconto})
    *c = Currency();
  // Comes last, so OnClienteChange finds the other values already cleared.
  DefineCliente({});
}

void VendaAberta::DescartaRecebimentos() {
  Marcas.Pagamento_boleto = false;
  Titulos.clear();
  Valores.Vl_Contas_Receber = Currency();
}

void VendaAberta::AcrescentaOrcamento(const OrcamentoDaVenda& o, bool pet) {
  Orcamentos.numeros.push_back(o.id);
  Orcamentos.codigo = std::to_string(o.id);
  Marcas.Origem_Orcamento = true;
  // An ordinary quote added after a pet one leaves the pet mark and its code in place.
  if (pet) {
    Marcas.Origem_Pet = true;
    Orcamentos.codigoPet = o.codigoPet;
  }
  // Amounts accumulate: quotes with discounts of 5,00 and 3,00 leave 8,00 here, while codigo names
  // just the last quote.
  Valores.DescontoPedido += o.desconto;
  Valores.Taxa_Servico += o.acrescimo;
}

void VendaAberta::AtualizaControleDesconto() {
  // Sticky: removing the discounted line does not release the control; the two cleaning methods
  // do.
  Marcas.Controle_Desconto_Item =
      Marcas.Controle_Desconto_Item || Valores.DescontoPedido > Currency() || Itens.TemDesconto();
}

void VendaAberta::AplicaMesa(const MesaDaVenda& mesa) {
  Mesa.codigo = mesa.codigoMesa;
  Mesa.comanda = mesa.comanda;
  Mesa.qtdImpressoes = mesa.qtdImpressoes;
  Marcas.Fechar_Mesa = true;
  Marcas.Fechar_Mesa_Total = mesa.fecharTotal;
  Marcas.Fechar_Mesa_Parcial = mesa.fecharParcial;
}

void VendaAberta::SoltaMesa() {
  Mesa = {};
  Marcas.Fechar_Mesa = Marcas.Fechar_Mesa_Total = Marcas.Fechar_Mesa_Parcial = false;
  Valores.Valor_Adicional_Comandas = Valores.Valor_Pago_Antecipado = Currency();
}

std::optional<MesaDaVenda> VendaAberta::MesaDoDiario() const {
  if (!Marcas.Fechar_Mesa) return std::nullopt;
  MesaDaVenda mesa;
  // Trims just the returned copy; Mesa.codigo keeps its spaces.
  mesa.codigoMesa = QString::fromStdString(Mesa.codigo).trimmed().toStdString();
  mesa.fecharTotal = Marcas.Fechar_Mesa_Total;
  mesa.fecharParcial = Marcas.Fechar_Mesa_Parcial;
  mesa.qtdImpressoes = Mesa.qtdImpressoes;
  mesa.comanda = Mesa.comanda;
  return mesa;
}

void VendaAberta::GuardaMesa() {
  // After SoltaMesa this passes an empty optional instead of skipping the write.
  if (Aberta()) GravaMesaDaVenda(banco_, numero_, MesaDoDiario());
}

customers::ClienteVenda VendaAberta::ComDestinoDaEntrega(customers::ClienteVenda c) const {
  // Works on a by-value copy, so cliente_ is untouched. With a delivery, its empty fields replace
  // the customer's too.
  if (!Entrega) return c;
  const EntregaDaVenda& e = *Entrega;
  c.nome = e.nome;
  c.endereco = e.endereco;
  c.numero = e.numero;
  c.complemento = e.complemento;
  c.bairro = e.bairro;
  c.cidade = e.cidade;
  c.uf = e.uf;
  c.cep = e.cep;
  c.fone = e.telefone;
  c.celular = e.celular;
  return c;
}

void VendaAberta::mudou() {
  if (OnChange) OnChange();
}

}  // namespace morvela::sale
