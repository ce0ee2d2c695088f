#include "sale/lifecycle/VendaAberta.h"

#include <utility>

namespace morvela::sale {

VendaAberta::VendaAberta(db::Database& banco) : banco_(banco), diario_(banco) { Itens.Diario = &diario_; }

std::string VendaAberta::TotalTexto() const { return Total().FormatBR(2); }

void VendaAberta::Move(MovimentoCaixa movimento) {
  estado_ = sale::Move(estado_, movimento);
  mudou();
}

int VendaAberta::Abre(db::DateTime agora) {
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

void VendaAberta::ConcluiSemNFCe() {
  if (numero_ > 0) ConcluiPedidoSemNFCe(banco_, numero_);
  Encerra();
}

void VendaAberta::Conclui() {
  if (numero_ > 0) EncerraVendaConcluida(banco_, numero_);
  Encerra();
}

void VendaAberta::Encerra() {
  // Only the paid sale's change outlives its sale (into the next, still empty one).
  if (numero_ != pedidoDoTroco_) troco_.reset();
  numero_ = 0;
  Entrega.reset();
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

customers::ClienteVenda VendaAberta::ComDestinoDaEntrega(customers::ClienteVenda c) const {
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
